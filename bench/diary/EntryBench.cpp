// Moving between two days that have entries in the main window, and the
// entry files of a month folder holding an entry for each of its 31 days.
#include "workspace/ProgramState.h"
#include "diary/EntryDays.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "Figures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

using namespace vorendel;

namespace {

const int Year = 2005;
const int Month = 1;

// The line repeated until it holds at least that many bytes once encoded.
QString repeatedLine(const QString &line, qsizetype bytes)
{
    const qsizetype lineBytes = text::encode(line).size();
    QString body;
    for (qsizetype encoded = 0; encoded < bytes; encoded += lineBytes)
        body += line;
    return body;
}

// About 4 KB once encoded, as a long day's entry.
QString bodyOfFourKilobytes()
{
    return repeatedLine(QString::fromUtf8("今日は朝から晴れ。川沿いを歩いて、昼は蕎麦を食べた。Walked by the river.\r\n"), 4096);
}

// A set folder in a program folder of its own, as the main window opens it.
struct BenchSet {
    BenchSet()
    {
        program.ProgramFolder = folder.path();
        program.SetName = QStringLiteral("bench");
        program.SetFolder = folder / "bench";
        std::filesystem::create_directory(program.SetFolder);
    }
    tests::TempFolder folder;
    workspace::ProgramState program;
};

void fillMonth(const std::filesystem::path &setFolder)
{
    const QString body = bodyOfFourKilobytes();
    for (int day = 1; day <= 31; ++day)
        (void)diary::SaveEntry(setFolder, QDate(Year, Month, day),
                               {QStringLiteral("%1日の日記").arg(day), body});
}

void BM_SelectDateBetweenEntries(benchmark::State &state)
{
    BenchSet set;
    workspace::ProgramState &program = set.program;
    fillMonth(program.SetFolder);
    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    window.show();
    QCoreApplication::processEvents();
    auto *body = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    const QDate days[] = {QDate(Year, Month, 5), QDate(Year, Month, 20)};
    window.editor().SelectDate(days[0]);
    int next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        body->moveCursor(QTextCursor::End);
        body->insertPlainText(QStringLiteral("!"));  // an edit, so the shown entry is saved
        state.ResumeTiming();
        // Saves the 4 KB entry, loads the other one, refreshes the bold days.
        if (!window.editor().SelectDate(days[next]).ok())
            state.SkipWithError("SelectDate failed");
        next = 1 - next;
    }
    state.counters["entryBytes"] = static_cast<double>(text::encode(body->toPlainText()).size());
}
BENCHMARK(BM_SelectDateBetweenEntries)->Unit(benchmark::kMicrosecond);

// The CPU time of SelectDate (the wait for the disk in fsync is not work),
// beside a floor that writes the shown entry's bytes and reads the other's.
void BM_FigureSelectDateCpu(benchmark::State &state)
{
    BenchSet set;
    workspace::ProgramState &program = set.program;
    fillMonth(program.SetFolder);
    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    window.show();
    QCoreApplication::processEvents();
    auto *body = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    const QDate days[] = {QDate(Year, Month, 5), QDate(Year, Month, 20)};
    window.editor().SelectDate(days[0]);
    const auto entryFile = [&](int day) { return program.SetFolder / "200501" / (std::to_string(day) + ".qhs"); };
    const QByteArray entry = tests::readFileBytes(entryFile(5));
    std::vector<double> work;
    std::vector<double> floor;
    int next = 1;
    for (auto _ : state) {
        for (int i = 0; i < 41; ++i) {
            body->moveCursor(QTextCursor::End);
            body->insertPlainText(QStringLiteral("!"));  // an edit, so the shown entry is saved
            const double start = bench::nowMilliseconds(bench::Clock::ThreadCpu);
            if (!window.editor().SelectDate(days[next]).ok())
                state.SkipWithError("SelectDate failed");
            const double between = bench::nowMilliseconds(bench::Clock::ThreadCpu);
            (void)text::writeBytes(set.folder / "floor.qhs", entry);
            benchmark::DoNotOptimize(text::readBytes(entryFile(next ? 20 : 5)).ok());
            const double end = bench::nowMilliseconds(bench::Clock::ThreadCpu);
            work.push_back(between - start);
            floor.push_back(end - between);
            next = 1 - next;
        }
    }
    bench::printFigure("SelectDate between two 4 KB entries, CPU / writing and reading the bytes",
                       bench::median(work), bench::median(floor), "≤ 1 ms");
}
BENCHMARK(BM_FigureSelectDateCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// One keystroke at the end of a long entry: every change hands the body's
// text to the entry editor, so the cost grows with the body.
void BM_TypeIntoAnEntry(benchmark::State &state)
{
    BenchSet set;
    workspace::ProgramState &program = set.program;
    const QString body =
        repeatedLine(QString::fromUtf8("今日は朝から晴れ。川沿いを歩いて、昼は蕎麦を食べた。\r\n"), state.range(0) * 1024);
    const QDate day(Year, Month, 5);
    (void)diary::SaveEntry(program.SetFolder, day, {QStringLiteral("long"), body});
    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    window.show();
    QCoreApplication::processEvents();
    window.editor().SelectDate(day);
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    box->moveCursor(QTextCursor::End);
    for (auto _ : state)
        box->insertPlainText(QStringLiteral("x"));
    if (!window.editor().EntryChanged())
        state.SkipWithError("the edits did not reach the editor");
}
BENCHMARK(BM_TypeIntoAnEntry)->Arg(4)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// A key typed at the end of a body of 2 KB, 100 KB and 1 MB in the main
// window (the kept line breaks, the count under the box, the editor's
// record) beside a plain QPlainTextEdit of the same size holding the same
// text, typed into the same way: the work beyond the box's own must not
// grow with the body.
void BM_FigureKeyTypedIntoALongBody(benchmark::State &state)
{
    BenchSet set;
    workspace::ProgramState &program = set.program;
    const QDate day(Year, Month, 5);
    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    window.show();
    QCoreApplication::processEvents();
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    QPlainTextEdit plain;
    plain.resize(box->size());
    plain.setFont(box->font());
    plain.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (const auto &[kilobytes, label] : {std::pair{2, "2 KB"}, {100, "100 KB"}, {1024, "1 MB"}}) {
            const QString body = repeatedLine(
                QString::fromUtf8("今日は朝から晴れ。川沿いを歩いて、昼は蕎麦を食べた。\r\n"), kilobytes * 1024);
            (void)diary::SaveEntry(program.SetFolder, day, {QStringLiteral("long"), body});
            window.editor().SelectDate(day.addDays(1));
            window.editor().SelectDate(day);
            box->moveCursor(QTextCursor::End);
            plain.setPlainText(box->toPlainText());
            plain.moveCursor(QTextCursor::End);
            QCoreApplication::processEvents();
            const bench::Medians medians = bench::measureInTurn(
                201, bench::Clock::ThreadCpu, [&] { box->insertPlainText(QStringLiteral("x")); },
                [&] { plain.insertPlainText(QStringLiteral("x")); });
            if (!window.editor().EntryChanged())
                state.SkipWithError("the edits did not reach the editor");
            bench::printFigure(std::string("a key typed into a ") + label +
                                   " body, CPU / a plain QPlainTextEdit with the same text",
                               medians.work, medians.floor, "≤ 1.2×");
        }
    }
}
BENCHMARK(BM_FigureKeyTypedIntoALongBody)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadMonthOf31Entries(benchmark::State &state)
{
    tests::TempFolder set;
    fillMonth(set.path());
    for (auto _ : state) {
        for (int day = 1; day <= 31; ++day)
            benchmark::DoNotOptimize(diary::LoadEntry(set.path(), QDate(Year, Month, day)).ok());
    }
    state.SetItemsProcessed(state.iterations() * 31);
}
BENCHMARK(BM_LoadMonthOf31Entries)->Unit(benchmark::kMicrosecond);

void BM_SaveMonthOf31Entries(benchmark::State &state)
{
    tests::TempFolder set;
    fillMonth(set.path());
    const diary::Entry entry{QStringLiteral("title"), bodyOfFourKilobytes()};
    for (auto _ : state) {
        for (int day = 1; day <= 31; ++day)
            benchmark::DoNotOptimize(diary::SaveEntry(set.path(), QDate(Year, Month, day), entry).ok());
    }
    state.SetItemsProcessed(state.iterations() * 31);
}
BENCHMARK(BM_SaveMonthOf31Entries)->Unit(benchmark::kMillisecond);

void BM_DaysWithEntriesOf31(benchmark::State &state)
{
    tests::TempFolder set;
    fillMonth(set.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(diary::entryDaysInMonth(set.path(), Year, Month).size());
}
BENCHMARK(BM_DaysWithEntriesOf31)->Unit(benchmark::kMicrosecond);

}  // namespace
