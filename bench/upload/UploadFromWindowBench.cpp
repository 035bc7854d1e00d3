// UploadFile from the main window (offscreen, status window and all) beside
// its floors on the same 10 KB page and the same local FTP server: the
// transfer control alone (CD, then SEND), and libcurl called directly in
// this process storing the page in one request.
#include "app/MainWindowWiring.h"
#include "diary/windows/frmMain.h"
#include "Figures.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "upload/FtpClient.h"
#include "upload/TransferControl.h"
#include "upload/UploadSequence.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <stdexcept>

using namespace vorendel;

namespace {

const QString PageName = QStringLiteral("200501.html");

QByteArray pageBytes()
{
    const QByteArray line = "<p>2005年1月の日記、晴れ。</p>\r\n";
    QByteArray bytes;
    while (bytes.size() < 10 * 1024)
        bytes += line;
    bytes.truncate(10 * 1024);
    return bytes;
}

void runToTheEnd(upload::FtpClient &client, const QString &operation)
{
    if (!client.Execute(client.URL(), operation))
        throw std::runtime_error("the request did not start");
    client.waitWhileExecuting();
    if (!client.lastOutcome())
        throw std::runtime_error(client.lastOutcome().reason().toStdString());
}

// One STOR of the page through libcurl's easy interface, as a program that
// uses libcurl alone would do it; the connection is kept between uploads,
// as the transfer control keeps its own.
class DirectCurl {
public:
    DirectCurl(const testing::FtpServer &server, const std::filesystem::path &page)
        : m_easy(curl_easy_init()), m_page(page),
          m_url((server.url() + QStringLiteral("/www/") + PageName).toStdString()),
          m_user(server.user().toStdString()), m_password(server.password().toStdString())
    {
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &std::fread);
    }
    ~DirectCurl() { curl_easy_cleanup(m_easy); }
    DirectCurl(const DirectCurl &) = delete;
    DirectCurl &operator=(const DirectCurl &) = delete;

    void store()
    {
        FILE *file = std::fopen(m_page.c_str(), "rb");
        if (file == nullptr)
            throw std::runtime_error("the page cannot be opened");
        curl_easy_setopt(m_easy, CURLOPT_READDATA, file);
        const CURLcode code = curl_easy_perform(m_easy);
        std::fclose(file);
        if (code != CURLE_OK)
            throw std::runtime_error(curl_easy_strerror(code));
    }

private:
    CURL *m_easy;
    std::filesystem::path m_page;
    std::string m_url;
    std::string m_user;
    std::string m_password;
};

void BM_FigureUploadFileFromWindow(benchmark::State &state)
{
    testing::TempFolder folder;
    testing::FtpServer server;
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    workspace::ProgramState program;
    program.ProgramFolder = folder.path();
    program.SetName = QStringLiteral("bench");
    program.SetFolder = folder / "bench";
    std::filesystem::create_directory(program.SetFolder);
    testing::writeFileBytes(program.SetFolder / PageName.toStdString(), pageBytes());
    program.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), true};

    testing::ScriptedPrompts prompts;
    diary::frmMain window(program, prompts);
    auto *wiring = new app::MainWindowWiring(window, program, prompts);
    upload::FtpClient &fromWindow = wiring->transferControl();
    upload::TransferControl alone;
    for (upload::FtpClient *client : {&fromWindow, static_cast<upload::FtpClient *>(&alone)}) {
        client->setURL(server.url());
        client->setUserName(server.user());
        client->setPassword(server.password());
    }
    wiring->uploadCommand().setBeep([] {});
    window.show();
    QCoreApplication::processEvents();
    DirectCurl direct(server, program.SetFolder / PageName.toStdString());
    const auto uploadFromWindow = [&] { wiring->uploadCommand().uploadPage(PageName); };
    const auto controlAlone = [&] {
        runToTheEnd(alone, upload::ChangeDirectoryOperation(QStringLiteral("www")));
        runToTheEnd(alone, upload::SendOperation(program.SetFolder, PageName));
    };
    for (auto _ : state) {
        const bench::Medians againstControl = bench::measureInTurn(21, bench::Clock::Wall, uploadFromWindow, controlAlone);
        bench::printFigure("UploadFile from the main window / the transfer control alone", againstControl.work,
                           againstControl.floor, "≤ 1.3×");
        const bench::Medians againstCurl =
            bench::measureInTurn(21, bench::Clock::Wall, uploadFromWindow, [&] { direct.store(); });
        bench::printFigure("UploadFile from the main window / libcurl directly", againstCurl.work, againstCurl.floor,
                           "(information)");
        const bench::Medians controlOverCurl = bench::measureInTurn(21, bench::Clock::Wall, controlAlone, [&] { direct.store(); });
        bench::printFigure("the transfer control alone / libcurl directly", controlOverCurl.work, controlOverCurl.floor,
                           "(information)");
    }
    if (!window.isEnabled())
        state.SkipWithError("the main window stayed disabled");
}
BENCHMARK(BM_FigureUploadFileFromWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
