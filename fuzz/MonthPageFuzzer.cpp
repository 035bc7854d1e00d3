// The month page renderer against an expansion written out by hand.
//
// From the input: the three templates, the flags, a month of a year from 1
// to 9999, and a few files in the month folder: entry files of any bytes,
// and things that are no entry (a day with a leading zero, day 32, a folder
// named like an entry). The page the renderer writes must be, byte for
// byte, what plain string replacement in the documented pass order gives:
// the header ("%M", "%Y", "%B", "%N", then the era "%G", "%E" of the
// month's first day), one loop block per day that has an entry file, 1 to
// 31 or 31 to 1 ("%S", "%T", "%D", "%M", "%Y", "%W", "%G", "%E" of that
// day), the footer as the header. A zero-byte entry file fails the rendering and the earlier page
// stays as it was.
#include "output/MonthPageRenderer.h"
#include "support/FuzzSupport.h"
#include "support/ReadingRules.h"
#include "text/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDate>

#include <map>
#include <optional>
#include <string>

using namespace vorendel;
using namespace vorendel::fuzz;
namespace fs = std::filesystem;

namespace {

// Pages larger than this are not rendered: a few "%S" and "%T" multiply.
constexpr qsizetype LargestPage = 1 << 20;

const QByteArray EarlierPage = "the page of an earlier rendering";

const output::WeekdayNames Weekdays{{QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                                     QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                                     QStringLiteral("土曜日")}};

// Each occurrence of the placeholder, from the left, without overlap; the
// inserted value is not looked at again. Empty when the text grows too large.
std::optional<QString> replaced(const QString &text, const QString &placeholder, const QString &value)
{
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        if (QStringView(text).sliced(at).startsWith(placeholder)) {
            result += value;
            at += placeholder.size();
        } else {
            result += text.at(at);
            ++at;
        }
        if (result.size() > LargestPage)
            return std::nullopt;
    }
    return result;
}

std::optional<QString> expanded(QString text, const std::vector<std::pair<QString, QString>> &passes)
{
    for (const auto &[placeholder, value] : passes) {
        const std::optional<QString> next = replaced(text, placeholder, value);
        if (!next)
            return std::nullopt;
        text = *next;
    }
    return text;
}

QString pageNameOf(int year, int month)
{
    return QString::number(year * 100 + month).rightJustified(6, u'0') + QStringLiteral(".html");
}

// The eras from their first days, written out here as the calendar gives
// them: before 明治 no era, and an era's first year is 元年.
std::pair<QString, QString> eraOf(QDate date)
{
    static const struct {
        QDate first;
        const char *name;
    } eras[] = {{QDate(2019, 5, 1), "令和"}, {QDate(1989, 1, 8), "平成"}, {QDate(1926, 12, 25), "昭和"},
                {QDate(1912, 7, 30), "大正"}, {QDate(1868, 1, 25), "明治"}};
    for (const auto &era : eras) {
        if (date >= era.first) {
            const int year = date.year() - era.first.year() + 1;
            return {QString::fromUtf8(era.name), year == 1 ? QStringLiteral("元年") : QString::number(year)};
        }
    }
    return {};
}

struct Month {
    int year;
    int month;
    QString previousPage() const { return month == 1 ? pageNameOf(year - 1, 12) : pageNameOf(year, month - 1); }
    QString nextPage() const { return month == 12 ? pageNameOf(year + 1, 1) : pageNameOf(year, month + 1); }
    QString weekdayOf(int day) const
    {
        return Weekdays.sundayFirst[QDate(year, month, 1).addDays(day - 1).dayOfWeek() % 7];
    }
};

// What a month folder holds: entry files by day, and decoys the renderer
// must pass over.
struct monthFolderPath {
    bool exists = false;
    std::map<int, QByteArray> entries;
    std::map<std::string, QByteArray> otherFiles;
    std::vector<std::string> folders;
};

// What the page must be; a failure when an entry file is empty; nothing
// when the page would be too large to check.
struct Expected {
    bool fails = false;
    QString page;
};

std::optional<Expected> expectedPage(const settings::FormatSettings &s, const Month &m, const monthFolderPath &folder)
{
    const QString year = QString::number(m.year);
    const QString month = QString::number(m.month);
    const auto [monthEra, monthEraYear] = eraOf(QDate(m.year, m.month, 1));
    const std::vector<std::pair<QString, QString>> frame = {
        {QStringLiteral("%M"), month},        {QStringLiteral("%Y"), year},
        {QStringLiteral("%B"), m.previousPage()}, {QStringLiteral("%N"), m.nextPage()},
        {QStringLiteral("%G"), monthEra},     {QStringLiteral("%E"), monthEraYear},
    };
    std::optional<QString> page = expanded(s.Header, frame);
    if (!page)
        return std::nullopt;
    for (int step = 0; step < 31; ++step) {
        const int day = s.Reverse ? 31 - step : step + 1;
        const auto entry = folder.entries.find(day);
        if (entry == folder.entries.end())
            continue;
        if (entry->second.isEmpty())
            return Expected{true, {}};
        const ReadEntry read = entryOf(text::decode(entry->second));
        QString body = read.Body;
        if (s.ReturnToBR) {
            // CR LF first, then the lone LF of a file made by another tool.
            std::optional<QString> withBreaks = replaced(body, QStringLiteral("\r\n"), QStringLiteral("<BR>"));
            if (withBreaks)
                withBreaks = replaced(*withBreaks, QStringLiteral("\n"), QStringLiteral("<BR>"));
            if (!withBreaks)
                return std::nullopt;
            body = *withBreaks;
        }
        // A day the month does not have counts on into the next month.
        const auto [dayEra, dayEraYear] = eraOf(QDate(m.year, m.month, 1).addDays(day - 1));
        const std::optional<QString> block = expanded(s.Loop, {
                                                                  {QStringLiteral("%S"), body},
                                                                  {QStringLiteral("%T"), read.Title},
                                                                  {QStringLiteral("%D"), QString::number(day)},
                                                                  {QStringLiteral("%M"), month},
                                                                  {QStringLiteral("%Y"), year},
                                                                  {QStringLiteral("%W"), m.weekdayOf(day)},
                                                                  {QStringLiteral("%G"), dayEra},
                                                                  {QStringLiteral("%E"), dayEraYear},
                                                              });
        if (!block || page->size() + block->size() > LargestPage)
            return std::nullopt;
        *page += *block;
    }
    const std::optional<QString> footer = expanded(s.Footer, frame);
    if (!footer || page->size() + footer->size() > LargestPage)
        return std::nullopt;
    return Expected{false, *page + *footer};
}

monthFolderPath monthFolderFrom(FuzzedDataProvider &input)
{
    monthFolderPath folder;
    folder.exists = input.ConsumeBool();
    const int items = folder.exists ? input.ConsumeIntegralInRange(0, 5) : 0;
    for (int i = 0; i < items; ++i) {
        const int day = input.ConsumeIntegralInRange(1, 31);
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: folder.otherFiles["0" + std::to_string(day) + ".qhs"] = "a day with a leading zero"; break;
        case 1: folder.otherFiles[std::to_string(day + 31) + ".qhs"] = "no such day"; break;
        case 2:
            if (!folder.entries.contains(day))
                folder.folders.push_back(std::to_string(day) + ".qhs");
            break;
        default: folder.entries[day] = bytesOf(input.ConsumeRandomLengthString(512)); break;
        }
    }
    return folder;
}

void makeMonthFolder(const fs::path &path, const monthFolderPath &folder)
{
    if (!folder.exists)
        return;
    fs::create_directories(path);
    for (const auto &[day, bytes] : folder.entries)
        writeFile(path / (std::to_string(day) + ".qhs"), bytes);
    for (const auto &[name, bytes] : folder.otherFiles)
        writeFile(path / name, bytes);
    for (const std::string &name : folder.folders)
        if (!folder.entries.contains(std::stoi(name)))
            fs::create_directories(path / name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    settings::FormatSettings templates;
    templates.Reverse = input.ConsumeBool();
    templates.ReturnToBR = input.ConsumeBool();
    const Month month{input.ConsumeIntegralInRange(1, 9999), input.ConsumeIntegralInRange(1, 12)};
    const monthFolderPath folder = monthFolderFrom(input);
    templates.Header = textOf(input.ConsumeRandomLengthString(1024));
    templates.Loop = textOf(input.ConsumeRandomLengthString(1024));
    templates.Footer = textOf(input.ConsumeRemainingBytesAsString());

    const std::optional<Expected> expected = expectedPage(templates, month, folder);
    if (!expected)
        return 0;
    const fs::path setFolder = freshFolder(scratchFolder() / "set");
    const QString monthKey = QString::number(month.year * 100 + month.month).rightJustified(6, u'0');
    makeMonthFolder(setFolder / monthKey.toStdString(), folder);
    const fs::path pagePath = setFolder / (monthKey + QStringLiteral(".html")).toStdString();
    writeFile(pagePath, EarlierPage);

    const Result<QString> rendered = output::RenderMonthPage(setFolder, templates, month.year, month.month, Weekdays);
    const QByteArray page = readFile(pagePath);
    if (expected->fails) {
        require(!rendered.ok(), "a zero-byte entry file fails the rendering");
        require(page == EarlierPage, "a failed rendering leaves the earlier page",
                [&] { return compared(EarlierPage, page); });
        return 0;
    }
    require(rendered.ok(), "the month renders", [&] { return described(rendered.failure()); });
    require(rendered.value() == monthKey + QStringLiteral(".html"), "the renderer gives the page name",
            [&] { return compared(monthKey + QStringLiteral(".html"), rendered.value()); });
    const QByteArray expectedBytes = text::encode(expected->page);
    require(page == expectedBytes, "the page is the templates expanded by hand, byte for byte",
            [&] { return compared(expectedBytes, page); });
    return 0;
}
