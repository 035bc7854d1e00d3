// The set list window opened over a SetList.txt of 1,000 sets.
#include "sets/SetList.h"
#include "sets/windows/frmSelectSet.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "Figures.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace vorendel;

namespace {

void writeThousandSets(const std::filesystem::path &folder)
{
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names.append(QStringLiteral("日記セット %1").arg((i * 7919) % 1000, 4, 10, QLatin1Char('0')));
    (void)sets::writeSetList(folder, sets::SetList(names));
}

void BM_ReadSetList1000(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(sets::readSetList(folder.path()).ok());
}
BENCHMARK(BM_ReadSetList1000)->Unit(benchmark::kMicrosecond);

// The read beside its floor: reading the file's bytes.
void BM_FigureReadSetList(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    for (auto _ : state) {
        const bench::Medians m = bench::measureInTurn(
            51, bench::Clock::Wall, [&] { benchmark::DoNotOptimize(sets::readSetList(folder.path()).ok()); },
            [&] { benchmark::DoNotOptimize(text::readBytes(folder / "SetList.txt").ok()); });
        bench::printFigure("SetList.txt of 1,000 sets, read / reading its bytes", m.work, m.floor, "≤ 5×");
    }
}
BENCHMARK(BM_FigureReadSetList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenSetListWindow1000(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    tests::ScriptedPrompts prompts;
    const tests::MemoryCredentialStore store;
    for (auto _ : state) {
        sets::frmSelectSet window(folder.path(), prompts, store);
        window.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSetListWindow1000)->Unit(benchmark::kMillisecond);

}  // namespace
