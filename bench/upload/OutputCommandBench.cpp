// The output command as the person runs it on a month with an entry for
// each of its 31 days: the Ctrl+H item of the main window (offscreen), the
// report box answered Cancel, the upload question OK, the page sent to a
// local FTP server. The counters split each run into the part before the
// report box (saving and rendering) and the part after the question (the
// transfer).
#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "output/windows/OutputCommand.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"
#include "ui/Prompts.h"
#include "upload/FtpClient.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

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

void BM_OutputCommandWithUpload(benchmark::State &state)
{
    testing::TempFolder folder;
    testing::FtpServer server;
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    workspace::ProgramState program;
    program.ProgramFolder = folder.path();
    program.SetName = QStringLiteral("bench");
    program.SetFolder = folder / "bench";
    std::filesystem::create_directory(program.SetFolder);
    program.FormatSettings = pageTemplates();
    fillMonth(program.SetFolder);

    TimedPrompts prompts;
    diary::frmMain window(program, prompts);
    auto *wiring = new app::MainWindowWiring(window, program, prompts);
    program.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), true};
    wiring->transferControl().setURL(server.url());
    wiring->transferControl().setUserName(server.user());
    wiring->transferControl().setPassword(server.password());
    wiring->outputCommand().setPageOpener([](const std::filesystem::path &) {});
    wiring->uploadCommand().setBeep([] {});
    window.show();
    window.editor().SelectDate(Shown);
    QCoreApplication::processEvents();
    QAction *output = window.findChild<QAction *>(QStringLiteral("mnuFileOutput"));
    const auto uploaded = server.root() / "www" / "200501.html";

    double beforeReport = 0;
    double afterQuestion = 0;
    for (auto _ : state) {
        prompts.clock.start();
        output->trigger();
        const qint64 end = prompts.clock.nsecsElapsed();
        beforeReport += static_cast<double>(prompts.reportAsked) / 1e6;
        afterQuestion += static_cast<double>(end - prompts.questionAsked) / 1e6;
    }
    if (!std::filesystem::exists(uploaded) || !window.isEnabled()) {
        state.SkipWithError("the page did not reach the server");
        return;
    }
    state.counters["save_render_ms"] = benchmark::Counter(beforeReport, benchmark::Counter::kAvgIterations);
    state.counters["transfer_ms"] = benchmark::Counter(afterQuestion, benchmark::Counter::kAvgIterations);
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(uploaded));
}
BENCHMARK(BM_OutputCommandWithUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
