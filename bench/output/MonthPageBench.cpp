// A month of 31 entries of 2 KB rendered into its page, beside an I/O floor
// that only reads the same 31 files and writes a page of the same size
// through the same atomic write, on disk and in memory; and vorendel-render
// --all over 50 and 100 years, the latter beside a floor that reads and
// writes the same bytes on as many workers as the render uses.
#include "base/UsableCores.h"
#include "output/MonthPageRenderer.h"
#include "settings/FormatSettings.h"
#include "settings/SiteSettings.h"
#include "Figures.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QDate>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vorendel;
namespace fs = std::filesystem;

namespace {

// The templates a new set starts with.
settings::FormatSettings shippedSettings()
{
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(VORENDEL_DEFAULT_SETTINGS);
    if (!loaded)
        throw std::runtime_error("QH.cfg unreadable: " + loaded.failure().path.string());
    return loaded.value();
}

// 2 KB of CP932: the new entry's title, then lines of Japanese text with a little markup.
QByteArray entryBytes(int day)
{
    constexpr qsizetype Size = 2048;
    QByteArray bytes = tests::cp932("%M月%D日(%W)の日記\r\n");
    const QByteArray line = tests::cp932("今日は<b>晴れ</b>。朝から散歩に出かけて、川沿いの道を歩いた & 写真を撮った。");
    for (int i = 0; bytes.size() + line.size() + 16 < Size; ++i)
        bytes += line + QByteArray::number(day * 100 + i) + "\r\n";
    return bytes + QByteArray(Size - bytes.size(), 'x');
}

void writeMonth(const fs::path &setFolder, int year, int month, int days)
{
    const fs::path folder = setFolder / (QString::number(year * 100 + month).toStdString());
    fs::create_directories(folder);
    for (int day = 1; day <= days; ++day)
        tests::writeFileBytes(folder / (std::to_string(day) + ".qhs"), entryBytes(day));
}

struct FullMonth {
    tests::TempFolder set;
    settings::FormatSettings settings = shippedSettings();
    output::WeekdayNames names = output::weekdayNamesOf(QLocale(QLocale::Japanese, QLocale::Japan));

    FullMonth() { writeMonth(set.path(), 2004, 1, 31); }
    explicit FullMonth(const fs::path &inside) : set(inside) { writeMonth(set.path(), 2004, 1, 31); }

    void render()
    {
        if (!output::RenderMonthPage(set.path(), settings, 2004, 1, names))
            throw std::runtime_error("rendering failed");
    }

    // Reads the 31 entry files and decodes them from CP932, then encodes
    // the page's text into CP932 and writes it: the decoding and the
    // encoding are part of every render, whatever its templates do.
    void floor(const QString &pageText)
    {
        for (int day = 1; day <= 31; ++day) {
            Result<QByteArray> bytes = text::readBytes(set / ("200401/" + std::to_string(day) + ".qhs"));
            benchmark::DoNotOptimize(text::decode(bytes.value()).constData());
        }
        if (!text::writeBytes(set / "floor.html", text::encode(pageText)))
            throw std::runtime_error("writing failed");
    }

    // The text of the rendered page, which the floor encodes and writes.
    QString pageText()
    {
        render();
        return text::decode(tests::readFileBytes(set / "200401.html"));
    }
};

void BM_RenderMonthPage31Entries(benchmark::State &state)
{
    FullMonth month;
    for (auto _ : state)
        month.render();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(month.set / "200401.html")));
}
BENCHMARK(BM_RenderMonthPage31Entries)->Unit(benchmark::kMillisecond);

void BM_IoFloor31Entries(benchmark::State &state)
{
    FullMonth month;
    const QString page = month.pageText();
    for (auto _ : state)
        month.floor(page);
    state.SetBytesProcessed(state.iterations() * text::encode(page).size());
}
BENCHMARK(BM_IoFloor31Entries)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration, so disk noise falls on both alike; the
// counter "ratio" is rendering time over floor time.
void BM_RenderOverFloorRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    FullMonth month;
    const QString page = month.pageText();
    Clock::duration renderTime{};
    Clock::duration floorTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        month.render();
        const Clock::time_point between = Clock::now();
        month.floor(page);
        renderTime += between - start;
        floorTime += Clock::now() - between;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["render_ms"] = ms(renderTime);
    state.counters["floor_ms"] = ms(floorTime);
    state.counters["ratio"] = ms(renderTime) / ms(floorTime);
}
BENCHMARK(BM_RenderOverFloorRatio)->Unit(benchmark::kMillisecond);

// /dev/shm when it is a memory file system, where an fsync has nothing to do.
std::optional<fs::path> memoryFileSystem()
{
    struct statfs info {};
    if (::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
        return fs::path("/dev/shm");
    return std::nullopt;
}

// The CPU time of a month's render beside the floor's: both read the 31
// entry files and write the page's bytes through the same atomic write
// with its fsync. Once in a memory file system, where the fsync costs no
// work, so only the rendering itself tells them apart, and once on disk.
void BM_FigureRenderMonthCpu(benchmark::State &state)
{
    const std::optional<fs::path> memory = memoryFileSystem();
    if (!memory) {
        state.SkipWithError("no memory file system at /dev/shm");
        return;
    }
    FullMonth inMemory(*memory);
    FullMonth onDisk;
    const QString page = onDisk.pageText();
    (void)inMemory.pageText();
    for (auto _ : state) {
        const bench::Medians withoutSync = bench::measureInTurn(
            41, bench::Clock::ThreadCpu, [&] { inMemory.render(); }, [&] { inMemory.floor(page); });
        bench::printFigure("month render CPU / read + decode 31 entries, encode + write the page, in memory (fsync free)",
                           withoutSync.work, withoutSync.floor, "≤ 1.2×");
        const bench::Medians withSync = bench::measureInTurn(41, bench::Clock::ThreadCpu, [&] { onDisk.render(); },
                                                             [&] { onDisk.floor(page); });
        bench::printFigure("month render CPU / read + decode 31 entries, encode + write the page, fsync", withSync.work,
                           withSync.floor, "≤ 1.2×");
    }
}
BENCHMARK(BM_FigureRenderMonthCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// A set with an entry of 2 KB on every day of the years.
void fillYears(const fs::path &set, int firstYear, int endYear)
{
    tests::writeFileBytes(set / "QH.cfg", tests::readFileBytes(VORENDEL_DEFAULT_SETTINGS));
    for (int year = firstYear; year < endYear; ++year)
        for (int month = 1; month <= 12; ++month)
            writeMonth(set, year, month, QDate(year, month, 1).daysInMonth());
}

void runRender(const fs::path &set, const QString &what)
{
    QProcess process;
    process.start(QStringLiteral(VORENDEL_RENDER_PROGRAM), {QString::fromStdString(set.string()), what});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        throw std::runtime_error("vorendel-render failed");
    benchmark::DoNotOptimize(process.readAllStandardOutput().size());
}

// 600 months, an entry of 2 KB on every day, rendered by the program itself.
void BM_RenderCommandAll50Years(benchmark::State &state)
{
    tests::TempFolder set;
    fillYears(set.path(), 1990, 2040);
    for (auto _ : state)
        runRender(set.path(), QStringLiteral("--all"));
    state.SetItemsProcessed(state.iterations() * 600);  // items_per_second: pages per second
}
BENCHMARK(BM_RenderCommandAll50Years)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// vorendel-render started and ended with nothing to render: the process
// start the program's side pays, paid by its floor too.
void startAndEndRenderProgram()
{
    QProcess process;
    process.start(QStringLiteral(VORENDEL_RENDER_PROGRAM), {QStringLiteral("--version")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error("vorendel-render --version failed");
    benchmark::DoNotOptimize(process.readAllStandardOutput().size());
}

// 1,200 months (36,525 entries) rendered by the program, beside a floor
// that starts the same program once (vorendel-render --version) and, in
// this process, reads and decodes the same entries and encodes and writes
// the same pages, one fsync a page: the decoding and the encoding are part
// of every render, as in the month's figure. Wall time, and CPU time with
// the child's counted.
void BM_FigureRenderCommandAll100Years(benchmark::State &state)
{
    tests::TempFolder set;
    tests::TempFolder floorFolder;
    fillYears(set.path(), 1950, 2050);
    runRender(set.path(), QStringLiteral("--all"));
    // Each month: its entries to read, and its page's text to write.
    struct FloorMonth {
        std::vector<fs::path> entries;
        fs::path page;
        QString text;
    };
    std::vector<FloorMonth> months;
    size_t entryCount = 0;
    for (const fs::directory_entry &item : fs::directory_iterator(set.path())) {
        if (item.path().extension() != ".html")
            continue;
        FloorMonth month{{}, floorFolder / item.path().filename(), text::decode(tests::readFileBytes(item.path()))};
        for (const fs::directory_entry &entry : fs::directory_iterator(set / item.path().stem()))
            if (entry.path().extension() == ".qhs")
                month.entries.push_back(entry.path());
        entryCount += month.entries.size();
        months.push_back(std::move(month));
    }
    // As many workers as the render starts, each taking the next month.
    const size_t workers = std::min<size_t>(months.size(), usableCores());
    const auto floor = [&] {
        startAndEndRenderProgram();
        std::atomic<size_t> next = 0;
        std::atomic<bool> failed = false;
        const auto work = [&] {
            for (size_t index; (index = next++) < months.size();) {
                for (const fs::path &entry : months[index].entries)
                    benchmark::DoNotOptimize(text::decode(text::readBytes(entry).value()).constData());
                if (!text::writeBytes(months[index].page, text::encode(months[index].text)))
                    failed = true;
            }
        };
        std::vector<std::thread> threads;
        for (size_t n = 0; n < workers; ++n)
            threads.emplace_back(work);
        for (std::thread &thread : threads)
            thread.join();
        if (failed)
            throw std::runtime_error("writing failed");
    };
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            int side = 0;
            for (const auto &run : {std::function<void()>([&] { runRender(set.path(), QStringLiteral("--all")); }), std::function<void()>(floor)}) {
                const double startWall = bench::nowMilliseconds(bench::Clock::Wall);
                const double startCpu = bench::nowMilliseconds(bench::Clock::ProcessCpu);
                run();
                cpu[side].push_back(bench::nowMilliseconds(bench::Clock::ProcessCpu) - startCpu);
                wall[side].push_back(bench::nowMilliseconds(bench::Clock::Wall) - startWall);
                ++side;
            }
        }
    }
    const std::string onWorkers = " (" + std::to_string(workers) + " workers)";
    bench::printFigure("vorendel-render --all, 100 years, wall / the floor: the program started, then the pages' "
                       "reading, decoding, encoding and writing on as many workers, one fsync a page" +
                           onWorkers,
                       bench::median(wall[0]), bench::median(wall[1]), "≤ 1.1×");
    bench::printFigure("vorendel-render --all, 100 years, CPU (child's counted) / the floor's CPU" + onWorkers,
                       bench::median(cpu[0]), bench::median(cpu[1]), "≤ 1.1×");
    state.counters["pages"] = static_cast<double>(months.size());
    state.counters["entries"] = static_cast<double>(entryCount);
}
BENCHMARK(BM_FigureRenderCommandAll100Years)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --site over 1,200 months (36,525 entries) with an address, so the index
// and the feed are made too, beside a floor in this process that reads
// every entry and writes the same month pages, index and feed, one fsync a
// file. The index and the feed are removed before each run, so they are
// written every time, as the month pages are.
void BM_FigureRenderCommandSite100Years(benchmark::State &state)
{
    tests::TempFolder set;
    tests::TempFolder floorFolder;
    fillYears(set.path(), 1950, 2050);
    settings::SiteSettings site = settings::shippedSiteSettings();
    site.url = QStringLiteral("https://example.jp/diary/");
    if (!settings::saveSiteSettings(set.path(), site))
        throw std::runtime_error("Site.cfg not written");
    const auto runSite = [&] {
        fs::remove(set / "index.html");
        fs::remove(set / "atom.xml");
        runRender(set.path(), QStringLiteral("--site"));
    };
    runSite();
    std::vector<fs::path> entries;
    std::vector<std::pair<fs::path, QByteArray>> written;
    for (const fs::directory_entry &item : fs::recursive_directory_iterator(set.path())) {
        if (item.path().extension() == ".qhs")
            entries.push_back(item.path());
        else if (item.path().extension() == ".html" || item.path().extension() == ".xml")
            written.emplace_back(floorFolder / item.path().filename(), tests::readFileBytes(item.path()));
    }
    const auto floor = [&] {
        for (const fs::path &entry : entries)
            benchmark::DoNotOptimize(text::readBytes(entry).ok());
        for (const auto &[path, bytes] : written)
            if (!text::writeBytes(path, bytes))
                throw std::runtime_error("writing failed");
    };
    std::vector<double> wall[2];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            int side = 0;
            for (const auto &run : {std::function<void()>(runSite), std::function<void()>(floor)}) {
                const double start = bench::nowMilliseconds(bench::Clock::Wall);
                run();
                wall[side++].push_back(bench::nowMilliseconds(bench::Clock::Wall) - start);
            }
        }
    }
    bench::printFigure("vorendel-render --site, 100 years, wall / the floor, one fsync a file", bench::median(wall[0]),
                       bench::median(wall[1]), "≤ 1.2×");
    state.counters["files"] = static_cast<double>(written.size());
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_FigureRenderCommandSite100Years)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
