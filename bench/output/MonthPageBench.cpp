// A month of 31 entries of 2 KB rendered into its page, beside an I/O floor
// that only reads the same 31 files and writes a page of the same size
// through the same atomic write; and vorendel-render --all over 50 years.
#include "output/MonthPageRenderer.h"
#include "settings/FormatSettings.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <QDate>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

using namespace vorendel;
namespace fs = std::filesystem;

namespace {

// The templates a new set starts with.
settings::FormatSettings shippedSettings()
{
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(VORENDEL_DEFAULT_SETTINGS);
    if (!loaded)
        throw std::runtime_error(loaded.reason().toStdString());
    return loaded.value();
}

// 2 KB of CP932: the new entry's title, then lines of Japanese text with a little markup.
QByteArray entryBytes(int day)
{
    constexpr qsizetype Size = 2048;
    QByteArray bytes = testing::cp932("%M月%D日(%W)の日記\r\n");
    const QByteArray line = testing::cp932("今日は<b>晴れ</b>。朝から散歩に出かけて、川沿いの道を歩いた & 写真を撮った。");
    for (int i = 0; bytes.size() + line.size() + 16 < Size; ++i)
        bytes += line + QByteArray::number(day * 100 + i) + "\r\n";
    return bytes + QByteArray(Size - bytes.size(), 'x');
}

void writeMonth(const fs::path &setFolder, int year, int month, int days)
{
    const fs::path folder = setFolder / (QString::number(year * 100 + month).toStdString());
    fs::create_directories(folder);
    for (int day = 1; day <= days; ++day)
        testing::writeFileBytes(folder / (std::to_string(day) + ".qhs"), entryBytes(day));
}

struct FullMonth {
    testing::TempFolder set;
    settings::FormatSettings settings = shippedSettings();
    output::WeekdayNames names = output::WeekdayNamesOf(QLocale(QLocale::Japanese, QLocale::Japan));

    FullMonth() { writeMonth(set.path(), 2004, 1, 31); }

    void render()
    {
        if (!output::RenderMonthPage(set.path(), settings, 2004, 1, names))
            throw std::runtime_error("rendering failed");
    }

    // Reads the 31 entry files and writes as many bytes as the page holds.
    void floor(const QByteArray &pageSizedBytes)
    {
        for (int day = 1; day <= 31; ++day) {
            Result<QByteArray> bytes = textfile::readBytes(set / ("200401/" + std::to_string(day) + ".qhs"));
            benchmark::DoNotOptimize(bytes.value().constData());
        }
        if (!textfile::writeBytes(set / "floor.html", pageSizedBytes))
            throw std::runtime_error("writing failed");
    }

    QByteArray pageSizedBytes()
    {
        render();
        return QByteArray(static_cast<qsizetype>(fs::file_size(set / "200401.html")), 'x');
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
    const QByteArray page = month.pageSizedBytes();
    for (auto _ : state)
        month.floor(page);
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_IoFloor31Entries)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration, so disk noise falls on both alike; the
// counter "ratio" is rendering time over floor time.
void BM_RenderOverFloorRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    FullMonth month;
    const QByteArray page = month.pageSizedBytes();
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

// 600 months, an entry of 2 KB on every day, rendered by the program itself.
void BM_RenderCommandAll50Years(benchmark::State &state)
{
    testing::TempFolder set;
    testing::writeFileBytes(set / "QH.cfg", testing::readFileBytes(VORENDEL_DEFAULT_SETTINGS));
    for (int year = 1990; year < 2040; ++year)
        for (int month = 1; month <= 12; ++month)
            writeMonth(set.path(), year, month, QDate(year, month, 1).daysInMonth());
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(VORENDEL_RENDER_PROGRAM),
                      {QString::fromStdString(set.path().string()), QStringLiteral("--all")});
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            throw std::runtime_error("vorendel-render --all failed");
        benchmark::DoNotOptimize(process.readAllStandardOutput().size());
    }
    state.SetItemsProcessed(state.iterations() * 600);  // items_per_second: pages per second
}
BENCHMARK(BM_RenderCommandAll50Years)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
