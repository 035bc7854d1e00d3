/*
 * Turns the command line into a RenderArguments in two stages: one loop gathers options, folder
 * and months without judging them, then a chain of checks picks the one mistake to report. Because
 * the checks run after the loop, options may stand before or after the folder. Months stay
 * unparsed text here, while the day of --history is parsed at once by parseDayKey, which builds on
 * parseMonthKey.
 */
#include "RenderArguments.h"

#include <algorithm>
#include <cctype>

namespace vorendel::output::cli {
namespace {

// Both bounds are inclusive: 175301 passes and 175212 does not. The usage text and the error
// messages spell these limits out as words, so a change here has to be made there too.
constexpr int FirstYear = 1753;
constexpr int LastYear = 9999;

bool allDigits(std::string_view text)
{
    // The unsigned char parameter matters: isdigit is undefined for negative values, which bytes
    // above 127 give where char is signed. Empty text counts as all digits, so callers check the
    // length as well.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Expects digits only and does not check for overflow. Its callers pass at most four digits,
// already tested by allDigits.
int number(std::string_view digits)
{
    int value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

}  // namespace

std::optional<YearMonth> parseMonthKey(std::string_view text)
{
    if (text.size() != 6 || !allDigits(text))
        return std::nullopt;
    // "200404" splits into 2004 and 4. "200413" splits as cleanly but is refused below for its
    // month 13.
    const YearMonth month{number(text.substr(0, 4)), number(text.substr(4))};
    if (month.Year < FirstYear || month.Year > LastYear || month.Month < 1 || month.Month > 12)
        return std::nullopt;
    return month;
}

std::optional<QDate> parseDayKey(std::string_view text)
{
    if (text.size() != 8 || !allDigits(text))
        return std::nullopt;
    // The first six digits go through the month check, so days keep to the same range of years as
    // months.
    const std::optional<YearMonth> month = parseMonthKey(text.substr(0, 6));
    if (!month)
        return std::nullopt;
    // The day number is left to QDate, which knows the month lengths and leap years: "20040230"
    // passes the month check but gives an invalid date.
    const QDate day(month->Year, month->Month, number(text.substr(6)));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

namespace {

// Keeps what was parsed so far and adds the message. A non-empty mistake is what tells the caller
// not to carry out the rest.
RenderArguments mistaken(RenderArguments arguments, QString mistake)
{
    arguments.mistake = std::move(mistake);
    return arguments;
}

}  // namespace

RenderArguments parseRenderArguments(int argc, const char *const *argv)
{
    RenderArguments arguments;
    QString unknownOption;
    QString badDay;
    bool historyWithoutDay = false;
    bool optionsEnded = false;
    // A flag rather than a test for an empty path, so that an empty first argument still takes the
    // folder's place and the next one is read as a month.
    bool haveSetFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // From here on every argument is a folder or a month, which lets a folder whose name
        // starts with a dash be given: "-- -diary 200404".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            arguments.help = true;
        } else if (!optionsEnded && argument == "--version") {
            arguments.version = true;
        } else if (!optionsEnded && argument == "--all") {
            arguments.all = true;
        } else if (!optionsEnded && argument == "--changed") {
            arguments.changed = true;
        } else if (!optionsEnded && argument == "--history") {
            if (i + 1 >= argc) {
                historyWithoutDay = true;
                continue;
            }
            // The next argument is taken as the day whatever it looks like, so "--history --all"
            // is a bad day "--all" and does not turn on --all.
            ++i;
            arguments.historyDay = parseDayKey(argv[i]);
            if (!arguments.historyDay)
                badDay = QString::fromLocal8Bit(argv[i]);
        } else if (!optionsEnded && argument == "--site") {
            // The size test lets a lone "-" through as a folder or month. When several options are
            // unknown, the last one is the one reported.
            arguments.site = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            unknownOption = QString::fromLocal8Bit(argv[i]);
        } else if (!haveSetFolder) {
            arguments.SetFolder = argv[i];
            haveSetFolder = true;
        } else {
            arguments.months.emplace_back(argument);
        }
    }
    // Help and version win over any mistake, so a faulty line with --help still gets the help.
    if (arguments.help || arguments.version)
        return arguments;
    // The order of the checks from here on decides which message is shown when several apply,
    // since the first that matches returns.
    if (!unknownOption.isEmpty())
        return mistaken(std::move(arguments), QStringLiteral("unknown option %1").arg(unknownOption));
    if (!haveSetFolder)
        return mistaken(std::move(arguments), QStringLiteral("no set folder given"));
    if (arguments.site && (arguments.historyDay || arguments.all || arguments.changed || !arguments.months.empty()))
        return mistaken(std::move(arguments), QStringLiteral("give --site alone, without months, --all, --changed or --history"));
    if (historyWithoutDay)
        return mistaken(std::move(arguments), QStringLiteral("--history needs a day: YYYYMMDD"));
    if (!badDay.isEmpty())
        return mistaken(
            std::move(arguments),
            QStringLiteral("bad day \"%1\": give eight digits YYYYMMDD, from 17530101 to 99991231").arg(badDay));
    if (arguments.historyDay && (arguments.all || arguments.changed || !arguments.months.empty()))
        return mistaken(std::move(arguments),
                        QStringLiteral("give --history DAY alone, without months, --all or --changed"));
    if (arguments.historyDay)
        return arguments;
    if (arguments.changed && (arguments.all || !arguments.months.empty()))
        return mistaken(std::move(arguments), QStringLiteral("give --changed alone, without months or --all"));
    if (arguments.all && !arguments.months.empty())
        return mistaken(std::move(arguments), QStringLiteral("give either months or --all, not both"));
    // --site has to be excepted like the other two, because it is given without months and reaches
    // this point when it is correct.
    if (!arguments.all && !arguments.changed && !arguments.site && arguments.months.empty())
        return mistaken(std::move(arguments), QStringLiteral("no months given: name them (YYYYMM) or give --all"));
    return arguments;
}

// Neither text ends in a newline, because the caller's writeLine adds it. The two describe the
// same options and have to be changed together.
QString usageText(bool japanese)
{
    if (japanese)
        return QStringLiteral("使い方: vorendel-render セットのフォルダー YYYYMM [YYYYMM ...]\n"
                              "        vorendel-render セットのフォルダー --all\n"
                              "        vorendel-render セットのフォルダー --changed\n"
                              "        vorendel-render セットのフォルダー --history YYYYMMDD\n"
                              "        vorendel-render セットのフォルダー --site\n"
                              "\n"
                              "日記のセットの月のページ（セットのフォルダー/YYYYMM.html）を、セットの\n"
                              "テンプレート（セットのフォルダー/QH.cfg）と日記から、日記ソフトと同じ\n"
                              "ように書き出します。テンプレートを変えた後にすべて作り直すときなどに\n"
                              "使います。\n"
                              "\n"
                              "  YYYYMM     月。6 桁の数字で、175301 から 999912 まで\n"
                              "  --all      セットの月のフォルダーすべて。古い順。目次（index.html）と\n"
                              "             フィード（atom.xml）も書き出す\n"
                              "  --changed  日記のある月すべて。前回アップロードしたものと違うページ\n"
                              "             の名前だけを表示する（アップロードはしない）。目次と\n"
                              "             フィードも書き出し、違えば名前を表示する\n"
                              "  --history YYYYMMDD\n"
                              "             その日の日記の、セットの履歴に残る版を新しい順に表示する\n"
                              "             （日時と、何をしたか）\n"
                              "  --site     日記のある月すべてと、目次とフィード\n"
                              "  --help     この説明を表示する\n"
                              "  --version  バージョンを表示する\n"
                              "\n"
                              "書き出したページの名前を一つずつ表示します。書き出せなかった月があれば\n"
                              "（ほかの月はすべて書き出してから）、または表示する履歴がセットになければ\n"
                              "1 で、コマンドラインが誤っていれば 2 で終了します。");
    return QStringLiteral(
        "Usage: vorendel-render SETFOLDER YYYYMM [YYYYMM ...]\n"
        "       vorendel-render SETFOLDER --all\n"
        "       vorendel-render SETFOLDER --changed\n"
        "       vorendel-render SETFOLDER --history YYYYMMDD\n"
        "       vorendel-render SETFOLDER --site\n"
        "\n"
        "Writes the month pages of a diary set (SETFOLDER/YYYYMM.html) from the\n"
        "set's templates in SETFOLDER/QH.cfg and its entries, the same pages the\n"
        "diary writes, for example to rebuild them all after a template changed.\n"
        "\n"
        "  YYYYMM     a month, six digits, from 175301 to 999912\n"
        "  --all      every month folder of the set, oldest first, then the index\n"
        "             (index.html) and the feed (atom.xml)\n"
        "  --changed  every month with entries; prints only the pages that differ\n"
        "             from those last uploaded (nothing is uploaded), the index and\n"
        "             the feed included\n"
        "  --history YYYYMMDD\n"
        "             lists the versions of that day's entry kept in the set's\n"
        "             history, newest first: date, time and what was done\n"
        "  --site     every month with entries, the index and the feed\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "\n"
        "Prints the name of each page written. Exits with 1 when any month could\n"
        "not be rendered (after rendering all the others) or the set has no\n"
        "history to list, 2 on a wrong command line.");
}

}  // namespace vorendel::output::cli
