// Searching a set of 100 years (36,525 entries of about 2 KB each): the
// search core alone, and the search window from a keystroke to its first
// hits and to its last; the set's tags, and the search window opening with
// them. The floor is reading the same files' bytes.
#include "base/UsableCores.h"
#include "diary/EntryDays.h"
#include "diary/EntryEditor.h"
#include "diary/EntryFiles.h"
#include "diary/EntrySearch.h"
#include "diary/EntryTags.h"
#include "diary/windows/frmSearch.h"
#include "settings/FormatSettings.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include "Figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace vorendel;

namespace {

const QDate FirstDay(1905, 1, 1);
const QDate LastDay(2004, 12, 31);

// About 2 KB once encoded, as an ordinary day's entry, with the full-width
// signs a Japanese diary holds; every tenth day mentions glass, and only
// the very first day of the set holds "灯台守". Tags: every seventh day
// "#旅行 #写真", every third "#読書".
QByteArray entryBytes(QDate day)
{
    QString text = QStringLiteral("%1月%2日の日記\r\n").arg(day.month()).arg(day.day());
    const QString line = QString::fromUtf8("今日は朝から晴れ（風は弱い）。川沿いを散歩して、昼は蕎麦を食べた！ Walked 3 km.\r\n");
    if (day.day() % 10 == 0)
        text += QString::fromUtf8("窓のｶﾞﾗｽを拭いた。\r\n");
    if (day == FirstDay)
        text += QString::fromUtf8("灯台守の話を聞いた。\r\n");
    if (day.day() % 7 == 0)
        text += QString::fromUtf8("#旅行 #写真\r\n");
    if (day.day() % 3 == 0)
        text += QString::fromUtf8("今日の一冊。#読書\r\n");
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

// Every entry's bytes read by as many threads as the tags are gathered by,
// each taking the next month: the floor of the tag list.
void readEveryEntryOnThreads(const std::filesystem::path &set)
{
    const std::vector<QDate> months = diary::monthsNewestFirst(set);
    std::atomic<size_t> next = 0;
    std::atomic<qint64> bytes = 0;
    const auto read = [&] {
        for (size_t index; (index = next++) < months.size();)
            for (int day : diary::entryDaysInMonth(set, months[index].year(), months[index].month()))
                bytes += text::readBytes(diary::EntryPath(set, months[index].addDays(day - 1))).value().size();
    };
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < std::min(usableCores(), 8u); ++n)
        threads.emplace_back(read);
    for (std::thread &thread : threads)
        thread.join();
    benchmark::DoNotOptimize(bytes.load());
}

// The search of 100 years to its last hit, for each query, beside reading
// every entry's bytes on as many threads as the search uses.
void BM_FigureSearchSet(benchmark::State &state)
{
    const auto &set = hundredYears();
    for (auto _ : state) {
        for (const char *query : Queries) {
            const QStringList words = diary::searchWords(QString::fromUtf8(query));
            const bench::Medians medians = bench::measureInTurn(
                7, bench::Clock::Wall,
                [&] {
                    std::atomic<bool> cancelled = false;
                    diary::searchSet(set, words, std::nullopt, cancelled, [](std::vector<diary::SearchHit> hits) {
                        benchmark::DoNotOptimize(hits.size());
                    });
                },
                [&] { readEveryEntryOnThreads(set); });
            bench::printFigure(std::string("search of 100 years, \"") + query + "\" / reading every entry", medians.work,
                               medians.floor, "≤ 1.5×");
        }
    }
}
BENCHMARK(BM_FigureSearchSet)->Iterations(1)->Unit(benchmark::kMillisecond);

// The set's tags with their days, beside reading every entry's bytes on as
// many threads.
void BM_FigureSetTags(benchmark::State &state)
{
    const auto &set = hundredYears();
    size_t tagCount = 0;
    for (auto _ : state) {
        const bench::Medians medians = bench::measureInTurn(
            5, bench::Clock::Wall,
            [&] {
                std::atomic<bool> cancelled = false;
                tagCount = diary::setTags(set, std::nullopt, cancelled).value().size();
            },
            [&] { readEveryEntryOnThreads(set); });
        bench::printFigure("tags of a 100-year set with their days / reading every entry", medians.work, medians.floor,
                           "≤ 2×");
    }
    state.counters["tags"] = static_cast<double>(tagCount);
}
BENCHMARK(BM_FigureSetTags)->Iterations(1)->Unit(benchmark::kMillisecond);

// The search window on 100 years: from its making to its first paint
// (openMs: the tag list never holds it up), and to its tag list filled (the
// measured time), beside reading every entry.
void BM_FigureSearchWindowOpensWithItsTags(benchmark::State &state)
{
    const auto &set = hundredYears();
    settings::FormatSettings format;
    diary::EntryEditor editor(set, format);
    std::vector<double> opened;
    std::vector<double> listed;
    std::vector<double> floor;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            diary::frmSearch window(set, editor);
            bool tagsListed = false;
            QObject::connect(&window, &diary::frmSearch::tagsListed, [&] { tagsListed = true; });
            window.show();
            QCoreApplication::processEvents();
            opened.push_back(timer.nsecsElapsed() / 1e6);
            while (!tagsListed)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            listed.push_back(timer.nsecsElapsed() / 1e6);
            timer.start();
            readEveryEntryOnThreads(set);
            floor.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    state.counters["openMs"] = bench::median(opened);
    bench::printFigure("search window on 100 years to its first paint, tags still coming / reading every entry",
                       bench::median(opened), bench::median(floor), "≤ 0.1×");
    bench::printFigure("search window on 100 years to its tag list / reading every entry", bench::median(listed),
                       bench::median(floor), "≤ 2×");
}
BENCHMARK(BM_FigureSearchWindowOpensWithItsTags)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
