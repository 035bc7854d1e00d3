#pragma once

#include <QDate>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorendel::output::cli {

struct YearMonth {
    int Year = 0;
    int Month = 0;
    bool operator==(const YearMonth &) const = default;
    auto operator<=>(const YearMonth &) const = default;
};

// Six digits YYYYMM naming a month the diary's calendar offers, 175301 to
// 999912: the names of month folders and of the pages beside them.
std::optional<YearMonth> parseMonthKey(std::string_view text);

// Eight digits YYYYMMDD naming a day of the diary's calendar, 17530101 to 99991231.
std::optional<QDate> parseDayKey(std::string_view text);

// What the command line asks for. Months are kept as typed, so that a bad
// one is reported while the good ones are still rendered.
struct RenderArguments {
    bool help = false;
    bool version = false;
    bool all = false;
    // Every month with entries rendered, and the names printed only of the
    // pages that differ from the set's upload record; nothing is uploaded.
    bool changed = false;
    // Every month with entries, the index and the feed.
    bool site = false;
    std::filesystem::path SetFolder;
    std::vector<std::string> months;
    // --history DAY: the versions of one day's entry are listed, nothing is rendered.
    std::optional<QDate> historyDay;
    // What is wrong with the command line, in the words the terminal
    // shows; empty when it can be followed.
    QString mistake;
};

// What the command line asks for, with what is wrong with it unless it
// asks for help or the version.
RenderArguments parseRenderArguments(int argc, const char *const *argv);

// The usage, in Japanese or in English.
QString usageText(bool japanese);

}  // namespace vorendel::output::cli
