// QH.cfg with templates of 1 MB in all: the largest file a set reads at start.
#include "settings/FormatSettings.h"
#include "Figures.h"
#include "IconvDecoding.h"
#include "text/CodePage.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <benchmark/benchmark.h>

using namespace vorendel;

namespace {

QString templateOf(qsizetype bytes, const char *line)
{
    const QString text = QString::fromUtf8(line);
    QStringList lines;
    for (qsizetype size = 0; size < bytes; size += text.size() * 2 + 2)
        lines.append(text);
    return lines.join(QStringLiteral("\r\n"));
}

settings::FormatSettings largeSettings()
{
    settings::FormatSettings s;
    // About 1 MB of CP932 in all: Japanese is two bytes a character.
    s.Header = templateOf(400 * 1024, "<p class=\"title\">%Y年%M月の日記 — ヘッダの行です。</p>");
    s.Loop = templateOf(400 * 1024, "<article><h2>%T</h2><p>%M月%D日(%W)</p><div>%S</div></article>");
    s.Footer = templateOf(224 * 1024, "<footer><a href=\"%B\">前の月</a> <a href=\"%N\">次の月</a></footer>");
    s.ReturnToBR = true;
    return s;
}

void BM_SaveFormatSettings1MB(benchmark::State &state)
{
    tests::TempFolder folder;
    const settings::FormatSettings s = largeSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::SaveFormatSettings(folder / "QH.cfg", s).ok());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(folder / "QH.cfg")));
}
BENCHMARK(BM_SaveFormatSettings1MB)->Unit(benchmark::kMillisecond);

void BM_LoadFormatSettings1MB(benchmark::State &state)
{
    tests::TempFolder folder;
    (void)settings::SaveFormatSettings(folder / "QH.cfg", largeSettings());
    for (auto _ : state) {
        Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(folder / "QH.cfg");
        benchmark::DoNotOptimize(loaded.ok());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(folder / "QH.cfg")));
}
BENCHMARK(BM_LoadFormatSettings1MB)->Unit(benchmark::kMillisecond);

// The load beside its floor: reading the file's bytes and decoding them
// from CP932 with the system's converter, since the load cannot skip the
// decoding. The same read with the program's own decoder is shown beside,
// for information.
void BM_FigureLoadFormatSettings(benchmark::State &state)
{
    tests::TempFolder folder;
    (void)settings::SaveFormatSettings(folder / "QH.cfg", largeSettings());
    bench::IconvDecoder iconv;
    for (auto _ : state) {
        const auto load = [&] { benchmark::DoNotOptimize(settings::LoadFormatSettings(folder / "QH.cfg").ok()); };
        const bench::Medians m = bench::measureInTurn(21, bench::Clock::Wall, load, [&] {
            const Result<QByteArray> bytes = text::readBytes(folder / "QH.cfg");
            benchmark::DoNotOptimize(iconv.decode(bytes.value()).size());
        });
        bench::printFigure("QH.cfg of 1 MB, load / reading its bytes and decoding them from CP932 (iconv; the load "
                           "must decode too)",
                           m.work, m.floor, "≤ 1.3×");
        const bench::Medians own = bench::measureInTurn(21, bench::Clock::Wall, load, [&] {
            const Result<QByteArray> bytes = text::readBytes(folder / "QH.cfg");
            benchmark::DoNotOptimize(text::decode(bytes.value()).size());
        });
        bench::printFigure("QH.cfg of 1 MB, load / reading its bytes and decoding them whole (text::decode)", own.work,
                           own.floor, "(information)");
    }
}
BENCHMARK(BM_FigureLoadFormatSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
