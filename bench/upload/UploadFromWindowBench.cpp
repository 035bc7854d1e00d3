// UploadFile from the main window (offscreen, status window and all) beside
// its floors on the same 10 KB page and the same local FTP server: the
// transfer control alone (CD, then SEND) with one repaint of a Qt main
// window of the same controls as it is disabled and enabled again, as the
// program's is for the upload; the transfer control alone; and libcurl
// called directly in this process doing the same (DirectLibcurlUpload). Each repetition ends
// with the events the work left behind (the windows' paints), so an
// upload's paints count in its own time, not in the next floor's wait.
#include "DirectLibcurlUpload.h"
#include "Figures.h"
#include "FloorMainWindow.h"
#include "app/MainWindowWiring.h"
#include "diary/windows/frmMain.h"
#include "support/FtpServer.h"
#include "support/RequestDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "upload/TransferControl.h"
#include "upload/UploadSequence.h"
#include "upload/Uploader.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vorendel;

namespace {

// One name for the page in the set folder, for uploadPage and for the remote name in SEND, so the
// window and the control alone send the same file.
const QString PageName = QStringLiteral("200501.html");

// Appends whole lines until the size is reached, then cuts to exactly 10240 bytes. With the
// literal in UTF-8 a line is 41 bytes: 250 lines make 10250, and the cut takes 10, ending inside a
// character. The uploads need the size, not a well-formed last line.
QByteArray pageBytes()
{
    const QByteArray line = "<p>2005年1月の日記、晴れ。</p>\r\n";
    QByteArray bytes;
    while (bytes.size() < 10 * 1024)
        bytes += line;
    bytes.truncate(10 * 1024);
    return bytes;
}

// Makes one operation blocking: execute only starts it, and lastOutcome is read after waitForEnd.
// A CD is therefore over before the SEND that depends on its directory begins.
void runToTheEnd(tests::RequestDriver &control, const QString &operation)
{
    if (!control.execute(control.URL(), operation))
        throw std::runtime_error("the request did not start");
    control.waitForEnd();
    if (!control.lastOutcome())
        throw std::runtime_error(control.lastOutcome().failure().peerText.toStdString());
}

void BM_FigureUploadFileFromWindow(benchmark::State &state)
{
    // Locals are destroyed in reverse order, so the windows and the control go before the server
    // and the folder they work with. Keep these two declared first.
    tests::TempFolder folder;
    tests::FtpServer server;
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    workspace::ProgramState program;
    program.ProgramFolder = folder.path();
    program.SetName = QStringLiteral("bench");
    program.SetFolder = folder / "bench";
    std::filesystem::create_directory(program.SetFolder);
    tests::writeFileBytes(program.SetFolder / PageName.toStdString(), pageBytes());
    program.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), true};

    tests::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    auto *wiring = new app::MainWindowWiring(window, program, prompts);
    upload::Uploader &fromWindow = wiring->transferControl();
    fromWindow.setURL(server.url());
    fromWindow.setUserName(server.user());
    fromWindow.setPassword(server.password());
    tests::RequestDriver alone;
    alone.setURL(server.url());
    alone.setUserName(server.user());
    alone.setPassword(server.password());
    // An empty beep keeps the sound out of the measured time.
    wiring->uploadCommand().setBeep([] {});
    window.show();
    // Lets the first paints happen now, so that they don't count in the first repetition.
    QCoreApplication::processEvents();
    const bench::DirectLibcurlUpload direct(server.url(), server.user(), server.password(), QStringLiteral("www"),
                                            program.SetFolder / PageName.toStdString());
    // Waits on the window's own control after uploadPage. An upload that doesn't end throws, so it
    // never counts as a time.
    const auto uploadFromWindow = [&] {
        wiring->uploadCommand().uploadPage(PageName);
        if (!tests::waitForUploadEnd(fromWindow))
            throw std::runtime_error("the upload did not end");
        QCoreApplication::processEvents();
    };
    const auto controlAlone = [&] {
        runToTheEnd(alone, QStringLiteral("CD www"));
        runToTheEnd(alone, QStringLiteral("SEND ") + QString::fromStdString((program.SetFolder / PageName.toStdString()).string()) +
                               QLatin1Char(' ') + PageName);
        QCoreApplication::processEvents();
    };
    QMainWindow floorWindow;
    bench::buildFloorMainWindow(floorWindow, bench::FloorWindowKind::SameControls);
    floorWindow.show();
    QCoreApplication::processEvents();
    // Events are processed right after each change, so the disabled window is painted before the
    // transfer starts and the enabled one within the same repetition.
    const auto controlWithRepaint = [&] {
        floorWindow.setEnabled(false);
        QCoreApplication::processEvents();
        controlAlone();
        floorWindow.setEnabled(true);
        QCoreApplication::processEvents();
    };
    // The repetitions are inside measureInTurn: its first callable comes back as work, its second
    // as floor. Medians of 12 ms and 10 ms would give 1.2, just within the limit.
    for (auto _ : state) {
        const bench::Medians againstFloor =
            bench::measureInTurn(21, bench::Clock::Wall, uploadFromWindow, controlWithRepaint);
        bench::printFigure("UploadFile from the main window / the transfer control alone + a Qt main window of the "
                           "same controls repainted disabled and enabled",
                           againstFloor.work, againstFloor.floor, "≤ 1.2×");
        // The window upload is measured afresh beside each floor, so both medians of a figure come
        // from the same stretch of time.
        const bench::Medians againstControl = bench::measureInTurn(21, bench::Clock::Wall, uploadFromWindow, controlAlone);
        bench::printFigure("UploadFile from the main window / the transfer control alone", againstControl.work,
                           againstControl.floor, "(information)");
        const bench::Medians againstCurl =
            bench::measureInTurn(21, bench::Clock::Wall, uploadFromWindow, [&] { direct.store(); });
        bench::printFigure("UploadFile from the main window / libcurl directly", againstCurl.work, againstCurl.floor,
                           "(information)");
        // Here the control takes the place of the work, which shows its own cost over libcurl
        // without the window's.
        const bench::Medians controlOverCurl = bench::measureInTurn(21, bench::Clock::Wall, controlAlone, [&] { direct.store(); });
        bench::printFigure("the transfer control alone / libcurl directly", controlOverCurl.work, controlOverCurl.floor,
                           "(information)");
    }
    // The window is disabled for an upload, so one still disabled here means an upload was not
    // finished properly, and the benchmark reports an error.
    if (!window.isEnabled())
        state.SkipWithError("the main window stayed disabled");
}
// One iteration prints each figure once. Real time is used because an upload mostly waits, which
// CPU time would leave out.
BENCHMARK(BM_FigureUploadFileFromWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
