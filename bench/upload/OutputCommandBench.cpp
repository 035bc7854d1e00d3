// The output command as the person runs it on a month with an entry for
// each of its 31 days: the Ctrl+H item of the main window (offscreen), the
// report box answered Cancel, the upload question OK, the page sent to a
// local FTP server. The counters split each run into the part before the
// report box (saving and rendering) and the part after the question (the
// transfer). The figure puts the whole command, to the end of the upload and
// the paints it left, beside its floor measured in turn: the 31 entry files
// read and decoded from CP932, the page's text encoded and written with the
// same fsync (the decoding and the encoding are part of every render), then
// the page stored by libcurl called directly (DirectLibcurlUpload), while a
// Qt main window of the same controls is disabled and enabled again with
// its repaints, as the program's is. The boxes are answered by the script
// on the program's side and show nothing, so the floor shows none either.
#include "DirectLibcurlUpload.h"
#include "Figures.h"
#include "FloorMainWindow.h"
#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "output/windows/OutputCommand.h"
#include "support/FtpServer.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"
#include "upload/Uploader.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

using namespace vorendel;

namespace {

const QDate Shown(2005, 1, 15);

// Answers the two boxes of the output command and notes when each was asked.
class TimedPrompts final : public ui::Prompts {
public:
    QMessageBox::StandardButton message(QWidget *, const ui::Message &content) override
    {
        const bool report = content.icon == QMessageBox::Information;
        (report ? reportAsked : questionAsked) = clock.nsecsElapsed();
        return report ? QMessageBox::Cancel : QMessageBox::Ok;
    }
    QString inputText(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

    QElapsedTimer clock;
    qint64 reportAsked = 0;
    qint64 questionAsked = 0;
};

settings::FormatSettings pageTemplates()
{
    settings::FormatSettings format;
    format.Header = QString::fromUtf8(
        "<html><head><meta charset=\"Shift_JIS\"><title>%Y年%M月の日記</title></head>\r\n"
        "<body><h1>%Y年%M月</h1><a href=\"%B\">前の月</a> | <a href=\"%N\">次の月</a>\r\n");
    format.Loop = QString::fromUtf8("<h2>%M月%D日(%W) %T</h2>\r\n<p>%S</p>\r\n<hr>\r\n");
    format.Footer = QString::fromUtf8("<a href=\"%B\">前の月</a> | <a href=\"%N\">次の月</a></body></html>\r\n");
    format.ReturnToBR = true;
    return format;
}

// About 1 KB of text per day, in lines.
void fillMonth(const std::filesystem::path &setFolder)
{
    const QString line = QString::fromUtf8("今日は朝から晴れ。川沿いを歩いて、昼は蕎麦を食べた。\r\n");
    QString body;
    for (int lines = 0; lines < 18; ++lines)
        body += line;
    body.chop(2);
    for (int day = 1; day <= 31; ++day)
        (void)diary::SaveEntry(setFolder, QDate(Shown.year(), Shown.month(), day),
                               {QString::fromUtf8("%M月%D日(%W)の日記"), body});
}

// A set with the month filled, its main window wired to a local FTP server,
// the boxes answered and the page opener and beep left out.
struct OutputSetting {
    OutputSetting()
    {
        QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
        program.ProgramFolder = folder.path();
        program.SetName = QStringLiteral("bench");
        program.SetFolder = folder / "bench";
        std::filesystem::create_directory(program.SetFolder);
        program.FormatSettings = pageTemplates();
        fillMonth(program.SetFolder);
        wiring = new app::MainWindowWiring(window, program, prompts);
        program.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), true};
        wiring->transferControl().setURL(server.url());
        wiring->transferControl().setUserName(server.user());
        wiring->transferControl().setPassword(server.password());
        wiring->outputCommand().setPageOpener([](const std::filesystem::path &) {});
        wiring->uploadCommand().setBeep([] {});
        window.show();
        window.editor().SelectDate(Shown);
        QCoreApplication::processEvents();
        output = window.findChild<QAction *>(QStringLiteral("mnuFileOutput"));
    }

    tests::TempFolder folder;
    tests::FtpServer server;
    workspace::ProgramState program;
    TimedPrompts prompts;
    diary::frmMain window{program, prompts};
    app::MainWindowWiring *wiring = nullptr;
    QAction *output = nullptr;
    std::filesystem::path page() const { return program.SetFolder / "200501.html"; }
    const std::filesystem::path uploaded = server.root() / "www" / "200501.html";
};

void BM_FigureOutputCommandToUploadEnd(benchmark::State &state)
{
    OutputSetting setting;
    setting.output->trigger();
    static_cast<void>(tests::waitForUploadEnd(setting.wiring->transferControl()));
    QCoreApplication::processEvents();
    if (!std::filesystem::exists(setting.uploaded)) {
        state.SkipWithError("the page did not reach the server");
        return;
    }
    const QString pageText = text::decode(text::readBytes(setting.page()).value());
    QMainWindow floorWindow;
    bench::buildFloorMainWindow(floorWindow, bench::FloorWindowKind::SameControls);
    floorWindow.show();
    QCoreApplication::processEvents();
    const std::filesystem::path month = setting.program.SetFolder / "200501";
    const bench::DirectLibcurlUpload transfer(setting.server.url(), setting.server.user(), setting.server.password(),
                                              QStringLiteral("www"), setting.page());
    const auto command = [&] {
        setting.output->trigger();
        if (!tests::waitForUploadEnd(setting.wiring->transferControl()))
            throw std::runtime_error("the upload did not end");
        QCoreApplication::processEvents();
    };
    const auto floor = [&] {
        floorWindow.setEnabled(false);
        QCoreApplication::processEvents();
        for (int day = 1; day <= 31; ++day) {
            Result<QByteArray> bytes = text::readBytes(month / (std::to_string(day) + ".qhs"));
            benchmark::DoNotOptimize(text::decode(bytes.value()).constData());
        }
        if (!text::writeBytes(setting.program.SetFolder / "floor.html", text::encode(pageText)))
            throw std::runtime_error("writing failed");
        transfer.store();
        floorWindow.setEnabled(true);
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        try {
            const bench::Medians medians = bench::measureInTurn(21, bench::Clock::Wall, command, floor);
            bench::printFigure("Ctrl+H → upload end / rendering floor + bare transfer + the Qt main window of the "
                               "same controls repainted disabled and enabled",
                               medians.work, medians.floor, "≤ 1.3×");
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    if (!setting.window.isEnabled())
        state.SkipWithError("the main window stayed disabled");
}
BENCHMARK(BM_FigureOutputCommandToUploadEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutputCommandWithUpload(benchmark::State &state)
{
    OutputSetting setting;
    TimedPrompts &prompts = setting.prompts;
    const std::filesystem::path &uploaded = setting.uploaded;

    double beforeReport = 0;
    double afterQuestion = 0;
    for (auto _ : state) {
        prompts.clock.start();
        setting.output->trigger();
        static_cast<void>(tests::waitForUploadEnd(setting.wiring->transferControl()));
        const qint64 end = prompts.clock.nsecsElapsed();
        beforeReport += static_cast<double>(prompts.reportAsked) / 1e6;
        afterQuestion += static_cast<double>(end - prompts.questionAsked) / 1e6;
    }
    if (!std::filesystem::exists(uploaded) || !setting.window.isEnabled()) {
        state.SkipWithError("the page did not reach the server");
        return;
    }
    state.counters["save_render_ms"] = benchmark::Counter(beforeReport, benchmark::Counter::kAvgIterations);
    state.counters["transfer_ms"] = benchmark::Counter(afterQuestion, benchmark::Counter::kAvgIterations);
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(uploaded));
}
BENCHMARK(BM_OutputCommandWithUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
