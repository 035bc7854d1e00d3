// The set list window opened over a SetList.txt of 1,000 sets.
#include "sets/SetList.h"
#include "sets/windows/frmSelectSet.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "Figures.h"
#include "IconvDecoding.h"
#include "text/CodePage.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace vorendel;

namespace {

// Fills the folder's list with 1,000 distinct names in scattered order, so reading and showing
// them does not start from a sorted list.
void writeThousandSets(const std::filesystem::path &folder)
{
    QStringList names;
    // 7919 shares no factor with 1000, so the remainders hit each of 0 to 999 once: i = 0, 1, 2, 3
    // give 0000, 0919, 0838, 0757.
    for (int i = 0; i < 1000; ++i)
        names.append(QStringLiteral("日記セット %1").arg((i * 7919) % 1000, 4, 10, QLatin1Char('0')));
    (void)sets::writeSetList(folder, sets::SetList(names));
}

// The list is written once before the loop, so only the reading is timed.
void BM_ReadSetList1000(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(sets::readSetList(folder.path()).ok());
}
BENCHMARK(BM_ReadSetList1000)->Unit(benchmark::kMicrosecond);

// The read beside its floor: reading the file's bytes and decoding them
// from CP932 with the system's converter, one string per name, since the
// list cannot be had without. The same with the program's own decoder is
// shown beside, for information.
void BM_FigureReadSetList(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    // Made once, outside both measurements, so setting up the converter does not count towards the
    // floor.
    bench::IconvDecoder iconv;
    for (auto _ : state) {
        const auto read = [&] { benchmark::DoNotOptimize(sets::readSetList(folder.path()).ok()); };
        const bench::Medians m = bench::measureInTurn(51, bench::Clock::Wall, read, [&] {
            const Result<QByteArray> bytes = text::readBytes(folder / "SetList.txt");
            benchmark::DoNotOptimize(iconv.decodeLines(bytes.value()).size());
        });
        bench::printFigure("SetList.txt of 1,000 sets, read / reading its bytes and decoding them from CP932 (iconv), "
                           "one string per name",
                           m.work, m.floor, "≤ 1.3×");
        // The read is measured again here instead of reusing m.work, so each ratio compares times
        // taken in the same stretch.
        const bench::Medians own = bench::measureInTurn(51, bench::Clock::Wall, read, [&] {
            const Result<QByteArray> bytes = text::readBytes(folder / "SetList.txt");
            benchmark::DoNotOptimize(text::decodeLines(bytes.value()).size());
        });
        bench::printFigure("SetList.txt of 1,000 sets, read / reading its bytes and decoding them (text::decodeLines), "
                           "one string per name",
                           own.work, own.floor, "(information)");
    }
}
// One iteration, because the body repeats its own measurements; more would print the rows again.
BENCHMARK(BM_FigureReadSetList)->Iterations(1)->Unit(benchmark::kMillisecond);

// Needs a QApplication to exist already, as it creates a widget. The prompts and the store are
// declared before the loop and so outlive each window.
void BM_OpenSetListWindow1000(benchmark::State &state)
{
    tests::TempFolder folder;
    writeThousandSets(folder.path());
    tests::ScriptedPrompts prompts;
    const tests::MemoryCredentialStore store;
    for (auto _ : state) {
        sets::frmSelectSet window(folder.path(), prompts, store);
        window.show();
        // show() leaves events such as the first paint pending; handling them here puts that work
        // inside the timed part.
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.hide();
        // Timing resumes before the window goes out of scope, so its destruction is counted while
        // hiding it is not.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSetListWindow1000)->Unit(benchmark::kMillisecond);

}  // namespace
