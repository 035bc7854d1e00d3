// An upload (CD, then SEND) of a 10 KB and of a 1 MB page to a local FTP
// server through the transfer control, side by side with the curl command
// storing the same file on the same server. The ratios are printed last.
#include "support/FtpServer.h"
#include "SamplePages.h"
#include "upload/TransferControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <iostream>
#include <map>

using namespace vorendel;

namespace {

struct Setting {
    testing::FtpServer server;
    bench::SamplePages pages;
};
Setting *setting = nullptr;

void BM_UploadThroughTransferControl(benchmark::State &state)
{
    const QString page = setting->pages.path(state.range(0));
    upload::TransferControl control;
    control.setURL(setting->server.url());
    control.setUserName(setting->server.user());
    control.setPassword(setting->server.password());
    for (auto _ : state) {
        for (const QString &operation : {QStringLiteral("CD www"), QStringLiteral("SEND %1 %2").arg(page, bench::SamplePages::fileName(page))}) {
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
BENCHMARK(BM_UploadThroughTransferControl)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole command, as a person would run it; the password goes in a
// config read from standard input, so it never shows in the process list.
void BM_UploadWithCurlCommand(benchmark::State &state)
{
    const QString page = setting->pages.path(state.range(0));
    const QByteArray config = "user = \"" + setting->server.user().toUtf8() + ':' + setting->server.password().toUtf8() + "\"\n";
    double transferSeconds = 0;
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-T"), page,
                                            setting->server.url() + QStringLiteral("/www/"), QStringLiteral("-K"),
                                            QStringLiteral("-"), QStringLiteral("-w"), QStringLiteral("%{time_total}")});
        curl.write(config);
        curl.closeWriteChannel();
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError(curl.readAllStandardError().toStdString().c_str());
            return;
        }
        transferSeconds += curl.readAllStandardOutput().toDouble();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    // curl's own figure, without starting the process.
    state.counters["curl_time_total_ms"] =
        benchmark::Counter(transferSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UploadWithCurlCommand)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and keeps each run's time per iteration for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
                if (run.counters.count("curl_time_total_ms"))
                    curlOwn[run.run_name.args] = run.counters.at("curl_time_total_ms");
            }
        }
    }

    void printRatios() const
    {
        const auto control = times.find("BM_UploadThroughTransferControl");
        const auto curl = times.find("BM_UploadWithCurlCommand");
        if (control == times.end() || curl == times.end())
            return;
        for (const auto &[size, controlTime] : control->second) {
            const auto curlTime = curl->second.find(size);
            if (curlTime == curl->second.end())
                continue;
            std::cout << "upload of " << size << " bytes: transfer control / curl command = "
                      << controlTime / curlTime->second;
            if (curlOwn.count(size))
                std::cout << ", transfer control / curl's own time_total = " << controlTime / curlOwn.at(size);
            std::cout << '\n';
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
    std::map<std::string, double> curlOwn;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setting local;
    QDir(QString::fromStdString(local.server.root().string())).mkpath(QStringLiteral("www"));
    setting = &local;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    setting = nullptr;
    return 0;
}
