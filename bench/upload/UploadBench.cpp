// An upload (CD, then SEND) of a 10 KB and of a 1 MB page to a local FTP
// server through the transfer control, in turn with libcurl called directly
// in this process doing the same on the same server: a new connection, one
// CWD, the STOR under the temporary name, RNFR and RNTO. The ratio is that
// of the medians of the repetitions.
#include "DirectLibcurlUpload.h"
#include "Figures.h"
#include "SamplePages.h"
#include "support/FtpServer.h"
#include "support/RequestDriver.h"
#include "upload/TransferControl.h"
#include "upload/UploadSequence.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vorendel;

namespace {

const QString Directory = QStringLiteral("www");

struct Setting {
    tests::FtpServer server;
    bench::SamplePages pages;
};
Setting *setting = nullptr;

void runToTheEnd(tests::RequestDriver &control, const QString &operation)
{
    if (Status started = control.execute(control.URL(), operation); !started)
        throw std::runtime_error(started.failure().peerText.toStdString());
    control.waitForEnd();
    if (Status outcome = control.lastOutcome(); !outcome)
        throw std::runtime_error(outcome.failure().peerText.toStdString());
}

void BM_FigureUploadThroughTransferControl(benchmark::State &state)
{
    const std::int64_t size = state.range(0);
    const QString page = setting->pages.path(size);
    const std::filesystem::path local = page.toStdString();
    tests::RequestDriver control;
    control.setURL(setting->server.url());
    control.setUserName(setting->server.user());
    control.setPassword(setting->server.password());
    const bench::DirectLibcurlUpload direct(setting->server.url(), setting->server.user(), setting->server.password(),
                                            Directory, local);
    const auto throughControl = [&] {
        runToTheEnd(control, QStringLiteral("CD ") + Directory);
        runToTheEnd(control, QStringLiteral("SEND ") + page + QLatin1Char(' ') + bench::SamplePages::fileName(page));
    };
    for (auto _ : state) {
        try {
            const bench::Medians medians =
                bench::measureInTurn(21, bench::Clock::Wall, throughControl, [&] { direct.store(); });
            const std::string what = size >= 1024 * 1024 ? std::to_string(size / (1024 * 1024)) + " MB"
                                                         : std::to_string(size / 1024) + " KB";
            bench::printFigure("upload of " + what + ", the transfer control / libcurl directly", medians.work,
                               medians.floor, "(information)");
            state.counters["control_ms"] = medians.work;
            state.counters["libcurl_ms"] = medians.floor;
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
}
BENCHMARK(BM_FigureUploadThroughTransferControl)
    ->Arg(10 * 1024)->Arg(1024 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setting local;
    QDir(QString::fromStdString(local.server.root().string())).mkpath(Directory);
    setting = &local;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setting = nullptr;
    return 0;
}
