// Moving between two days that have entries in the main window, and the
// entry files of a month folder holding an entry for each of its 31 days.
#include "workspace/ProgramState.h"
#include "diary/EntryDays.h"
#include "diary/EntryFiles.h"
#include "diary/windows/SameDayList.h"
#include "diary/windows/frmMain.h"
#include "Figures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QListWidget>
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

// The centre of the day's cell in a calendar showing its month.
QPoint dayCell(QCalendarWidget &calendar, int day)
{
    auto *grid = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QAbstractItemModel *model = grid->model();
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data(Qt::DisplayRole).toInt() == day)
                return grid->visualRect(model->index(row, column)).center();
    return {};
}

// A click on a day, as the person makes it, and the events it leaves behind
// (the repaint among them), on the calendar's day grid.
void clickDay(QCalendarWidget &calendar, int day)
{
    QTest::mouseClick(calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))->viewport(),
                      Qt::LeftButton, {}, dayCell(calendar, day));
    QCoreApplication::processEvents();
}

// A day clicked on the main window's calendar (the entry shown, the marks,
// the same-day list, the count, whatever a click runs) beside a plain
// QCalendarWidget of the same look whose click loads the same 2 KB entry
// file into a QPlainTextEdit. Both clicks go between days 5 and 20, both
// with entries, and nothing is edited, so no save is part of it.
void BM_FigureDayClickedOnTheCalendar(benchmark::State &state)
{
    BenchSet set;
    workspace::ProgramState &program = set.program;
    const QString text = repeatedLine(QString::fromUtf8("今日は朝から晴れ。川沿いを歩いて、昼は蕎麦を食べた。\r\n"), 2048);
    for (int day = 1; day <= 31; ++day)
        (void)diary::SaveEntry(program.SetFolder, QDate(Year, Month, day), {QStringLiteral("%1日の日記").arg(day), text});
    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    window.show();
    auto *calendar = window.findChild<QCalendarWidget *>(QStringLiteral("mvDate"));
    window.editor().SelectDate(QDate(Year, Month, 5));
    QCoreApplication::processEvents();

    QWidget plain;
    plain.resize(window.size());
    QCalendarWidget plainCalendar(&plain);
    plainCalendar.setGeometry(calendar->geometry());
    plainCalendar.setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    plainCalendar.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    plainCalendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    plainCalendar.setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    plainCalendar.setSelectedDate(QDate(Year, Month, 5));
    QPlainTextEdit plainBody(&plain);
    auto *body = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    plainBody.setGeometry(body->geometry());
    plainBody.setFont(body->font());
    QObject::connect(&plainCalendar, &QCalendarWidget::clicked, &plainBody, [&](QDate date) {
        const Result<QByteArray> bytes = text::readBytes(diary::EntryPath(program.SetFolder, date));
        plainBody.setPlainText(text::decode(bytes.value()));
    });
    plain.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        int next = 0;
        const int days[] = {20, 5};
        const bench::Medians m = bench::measureInTurn(
            41, bench::Clock::ThreadCpu, [&] { clickDay(*calendar, days[next]); },
            [&] {
                clickDay(plainCalendar, days[next]);
                next = 1 - next;
            });
        if (window.editor().CurrentDate() != QDate(Year, Month, days[1 - next]))
            state.SkipWithError("the click did not select the day");
        bench::printFigure("a day clicked on the calendar (2 KB entries), CPU / a QCalendarWidget whose click loads "
                           "the same 2 KB text into a QPlainTextEdit",
                           m.work, m.floor, "≤ 1.2×");
    }
}
BENCHMARK(BM_FigureDayClickedOnTheCalendar)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same-day list (連用日記) filled for a day of a set of 100 years, each
// with an entry of 4 KB on that day, beside what SelectDate does on its own
// for a click between two days of a set that has no earlier years: the
// list must add no more than a millisecond to the click.
void BM_FigureSameDayListOf100Years(benchmark::State &state)
{
    BenchSet hundredYears;
    const QString body = bodyOfFourKilobytes();
    const int lastYear = 2099;
    for (int year = lastYear - 99; year <= lastYear; ++year)
        for (int day : {5, 20})
            (void)diary::SaveEntry(hundredYears.program.SetFolder, QDate(year, Month, day),
                                   {QStringLiteral("%1年の日記").arg(year), body});
    const QDate days[] = {QDate(lastYear, Month, 5), QDate(lastYear, Month, 20)};
    QListWidget list;
    diary::SameDayList sameDay(&list, hundredYears.program.SetFolder);

    BenchSet oneMonth;
    fillMonth(oneMonth.program.SetFolder);
    tests::ScriptedPrompts prompts;
    diary::frmMain window(oneMonth.program, prompts);
    window.show();
    QCoreApplication::processEvents();
    const QDate shown[] = {QDate(Year, Month, 5), QDate(Year, Month, 20)};
    for (auto _ : state) {
        int next = 0;
        const bench::Medians m = bench::measureInTurn(
            41, bench::Clock::ThreadCpu, [&] { sameDay.show(days[next], false); },
            [&] {
                if (!window.editor().SelectDate(shown[next]).ok())
                    state.SkipWithError("SelectDate failed");
                next = 1 - next;
            });
        if (list.count() != 99)
            state.SkipWithError("the same-day list does not hold the 99 earlier years");
        bench::printFigure("the same-day list filled on a 100-year set (99 entries of 4 KB), CPU / SelectDate's own "
                           "work (a click between two entries, no earlier years)",
                           m.work, m.floor, "≤ 1 ms beside it");
    }
}
BENCHMARK(BM_FigureSameDayListOf100Years)->Iterations(1)->Unit(benchmark::kMillisecond);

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
