// An upload by ftpes:// (CD, then SEND: the page under a temporary name,
// then renamed over the old one) of a 10 KB and of a 1 MB page to a local
// vsftpd, through the transfer control and through libcurl called directly
// in this process doing the same (TLS demanded, the same STOR, RNFR and
// RNTO). The certificate comes from the test authority. Each is repeated;
// the ratios of the medians are printed last.
#include "SamplePages.h"
#include "support/VsftpdServer.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"
#include "upload/TransferControl.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <iostream>
#include <map>

using namespace vorendel;

namespace {

struct Setting {
    testing::VsftpdServer server{testing::VsftpdServer::Tls::Explicit,
                                 testing::VsftpdServer::Certificate::FromTestAuthority};
    bench::SamplePages pages;
};
Setting *setting = nullptr;

void BM_FtpesThroughTransferControl(benchmark::State &state)
{
    const QString page = setting->pages.path(state.range(0));
    upload::TransferControl control;
    control.setURL(setting->server.url());
    control.setUserName(setting->server.user());
    control.setPassword(setting->server.password());
    for (auto _ : state) {
        for (const QString &operation : {QStringLiteral("CD www"), QStringLiteral("SEND ") + page + QLatin1Char(' ') + bench::SamplePages::fileName(page)}) {
            if (Status started = control.Execute(control.URL(), operation); !started) {
                state.SkipWithError(started.reason().toStdString().c_str());
                return;
            }
            control.waitWhileExecuting();
            if (Status outcome = control.lastOutcome(); !outcome) {
                state.SkipWithError(outcome.reason().toStdString().c_str());
                return;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FtpesThroughTransferControl)
    ->Arg(10 * 1024)->Arg(1024 * 1024)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t readFile(char *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
}

void BM_FtpesWithLibcurlDirectly(benchmark::State &state)
{
    const QString page = setting->pages.path(state.range(0));
    const QString name = bench::SamplePages::fileName(page);
    const auto server = upload::parseServer(setting->server.url());
    const QByteArray url = upload::resourceUrl(server.value(), QStringLiteral("www"), upload::TemporaryPageName(name));
    const QByteArray ca = setting->server.caFile().toUtf8();
    const QByteArray user = setting->server.user().toUtf8();
    const QByteArray password = setting->server.password().toUtf8();
    curl_slist *rename = nullptr;
    for (const QByteArray &command : upload::PageReplacementCommands(server.value(), QStringLiteral("www"), name))
        rename = curl_slist_append(rename, command.constData());
    for (auto _ : state) {
        std::FILE *file = std::fopen(page.toLocal8Bit().constData(), "rb");
        CURL *easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, rename);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (result != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(result));
            break;
        }
    }
    curl_slist_free_all(rename);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FtpesWithLibcurlDirectly)
    ->Arg(10 * 1024)->Arg(1024 * 1024)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and keeps each benchmark's median for the ratios.
class MedianRatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        const auto control = medians.find("BM_FtpesThroughTransferControl");
        const auto direct = medians.find("BM_FtpesWithLibcurlDirectly");
        if (control == medians.end() || direct == medians.end())
            return;
        for (const auto &[size, controlTime] : control->second)
            if (const auto directTime = direct->second.find(size); directTime != direct->second.end())
                std::cout << "ftpes:// upload of " << size << " bytes: transfer control / libcurl directly (medians) = "
                          << controlTime / directTime->second << '\n';
    }

private:
    std::map<std::string, std::map<std::string, double>> medians;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qputenv("VORENDEL_EXTRA_CA", "");
    Setting local;
    qputenv("VORENDEL_EXTRA_CA", local.server.caFile().toUtf8());
    const auto www = local.server.root() / "www";
    QDir().mkpath(QString::fromStdString(www.string()));
    std::filesystem::permissions(www, std::filesystem::perms::all);
    setting = &local;
    MedianRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    setting = nullptr;
    return 0;
}
