// Searching a set of 100 years (36,525 entries of about 2 KB each): the
// search core alone, and the search window from a keystroke to its first
// hits and to its last. The floor is reading the same files' bytes.
#include "diary/EntryDays.h"
#include "diary/EntryEditor.h"
#include "diary/EntryFiles.h"
#include "diary/EntrySearch.h"
#include "diary/windows/frmSearch.h"
#include "settings/FormatSettings.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorendel;

namespace {

const QDate FirstDay(1905, 1, 1);
const QDate LastDay(2004, 12, 31);

// About 2 KB once encoded, as an ordinary day's entry, with the full-width
// signs a Japanese diary holds; every tenth day mentions glass, and only
// the very first day of the set holds "灯台守".
QByteArray entryBytes(QDate day)
{
    QString text = QStringLiteral("%1月%2日の日記\r\n").arg(day.month()).arg(day.day());
    const QString line = QString::fromUtf8("今日は朝から晴れ（風は弱い）。川沿いを散歩して、昼は蕎麦を食べた！ Walked 3 km.\r\n");
    if (day.day() % 10 == 0)
        text += QString::fromUtf8("窓のｶﾞﾗｽを拭いた。\r\n");
    if (day == FirstDay)
        text += QString::fromUtf8("灯台守の話を聞いた。\r\n");
    QByteArray bytes = text::encode(text);
    const QByteArray lineBytes = text::encode(line);
    while (bytes.size() + lineBytes.size() <= 2048)
        bytes += lineBytes;
    return bytes;
}

const std::filesystem::path &hundredYears()
{
    static tests::TempFolder folder;
    static const bool filled = [] {
        for (QDate day = FirstDay; day <= LastDay; day = day.addDays(1)) {
            const std::filesystem::path path = diary::EntryPath(folder.path(), day);
            if (day.day() == 1)
                std::filesystem::create_directory(path.parent_path());
            tests::writeFileBytes(path, entryBytes(day));
        }
        return true;
    }();
    (void)filled;
    static const std::filesystem::path path = folder.path();
    return path;
}

const char *const Queries[] = {"ガラス 散歩", "灯台守", "見つからない"};

void setQueryLabel(benchmark::State &state)
{
    state.SetLabel(Queries[state.range(0)]);
}

// The floor: the bytes of every entry, found as the search finds them.
void BM_ReadEveryEntrysBytes(benchmark::State &state)
{
    const auto &set = hundredYears();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QDate &month : diary::monthsNewestFirst(set))
            for (int day : diary::entryDaysInMonth(set, month.year(), month.month()))
                bytes += text::readBytes(diary::EntryPath(set, QDate(month.year(), month.month(), day))).value().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadEveryEntrysBytes)->Unit(benchmark::kMillisecond);

// The core from the words to the last hit, and the time of its first hits.
void BM_SearchSetCore(benchmark::State &state)
{
    const auto &set = hundredYears();
    const QStringList words = diary::searchWords(QString::fromUtf8(Queries[state.range(0)]));
    double firstHits = 0;
    size_t hitCount = 0;
    for (auto _ : state) {
        std::atomic<bool> cancelled = false;
        QElapsedTimer timer;
        timer.start();
        hitCount = 0;
        double first = -1;
        diary::searchSet(set, words, std::nullopt, cancelled, [&](std::vector<diary::SearchHit> hits) {
            if (first < 0)
                first = timer.nsecsElapsed() / 1e6;
            hitCount += hits.size();
        });
        // Without a hit, the first hits are the end of the search.
        firstHits += first < 0 ? timer.nsecsElapsed() / 1e6 : first;
    }
    state.counters["firstHitsMs"] = firstHits / static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(hitCount);
    setQueryLabel(state);
}
BENCHMARK(BM_SearchSetCore)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The window: from the keystroke that completes the words to the first
// hit in the list, and to the search's end (the measured time). The words
// before it are searched already, so the keystroke cancels a running search;
// keystrokeMs is the longest the window was busy with a keystroke.
void BM_SearchWindowFromKeystroke(benchmark::State &state)
{
    const auto &set = hundredYears();
    settings::FormatSettings format;
    diary::EntryEditor editor(set, format);
    diary::frmSearch window(set, editor);
    window.show();
    QCoreApplication::processEvents();
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    auto *hits = window.findChild<QListWidget *>(QStringLiteral("lstHits"));
    bool ended = false;
    QObject::connect(&window, &diary::frmSearch::searchEnded, [&] { ended = true; });
    const QString query = QString::fromUtf8(Queries[state.range(0)]);
    double firstHits = 0;
    double longestKeystroke = 0;
    for (auto _ : state) {
        box->setText(query.chopped(1));
        QElapsedTimer timer;
        timer.start();
        ended = false;
        box->insert(query.right(1));
        longestKeystroke = std::max(longestKeystroke, timer.nsecsElapsed() / 1e6);
        double first = -1;
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (first < 0 && hits->count() > 0)
                first = timer.nsecsElapsed() / 1e6;
        }
        firstHits += first < 0 ? timer.nsecsElapsed() / 1e6 : first;
    }
    state.counters["firstHitsMs"] = firstHits / static_cast<double>(state.iterations());
    state.counters["keystrokeMs"] = longestKeystroke;
    state.counters["hits"] = hits->count();
    setQueryLabel(state);
}
BENCHMARK(BM_SearchWindowFromKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
