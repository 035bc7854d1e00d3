/*
 * Renders month pages from entry files and templates into temporary set folders and compares the
 * written bytes, the result and the list of files. Nearly every test follows one path: makeFiles
 * lays out the set, RenderMonthPage reads the entries and writes the page, and the folder is read
 * back. One table covers the placeholders, days, line breaks, ruby and eras. The other groups
 * cover failures, where an earlier page must survive with nothing left beside it, and the limits
 * of page length and memory. The last tests check where the weekday names come from.
 */
#include "output/MonthPageRenderer.h"
#include "output/windows/RenderReasons.h"
#include "support/FailureText.h"
#include "support/JapaneseWeekdays.h"
#include "diary/EntryFiles.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "support/WriteFailures.h"
#include "text/CodePage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace vorendel;
using vorendel::tests::cp932;
using vorendel::tests::everythingIn;
using vorendel::tests::readFileBytes;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyWriteFailure;
using vorendel::tests::WriteFailure;
using vorendel::tests::WriteFailureName;
using vorendel::tests::expectSaveFailsCleanly;
namespace fs = std::filesystem;

namespace {

// The template texts are given as UTF-8 and the two switches are off unless a case sets them.
settings::FormatSettings templates(const char *header, const char *loop, const char *footer, bool reverse = false,
                                   bool returnToBR = false)
{
    settings::FormatSettings settings;
    settings.Header = QString::fromUtf8(header);
    settings.Loop = QString::fromUtf8(loop);
    settings.Footer = QString::fromUtf8(footer);
    settings.Reverse = reverse;
    settings.ReturnToBR = returnToBR;
    return settings;
}

// A file of the set, its path relative to the set folder; a path ending in
// "/" is made as a folder.
struct SetFile {
    std::string path;
    QByteArray bytes;
};

// Existing files are written over, so a test can call this again to change an entry between two
// renderings.
void makeFiles(const fs::path &setFolder, const std::vector<SetFile> &files)
{
    for (const SetFile &file : files) {
        const fs::path path = setFolder / file.path;
        // "200404/4.qhs/" makes a folder that carries an entry's name, while for a file only the
        // folders above it are made.
        fs::create_directories(file.path.ends_with('/') ? path : path.parent_path());
        if (!file.path.ends_with('/'))
            writeFileBytes(path, file.bytes);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. That test is nested
// because a compiler without __has_feature could not parse it in the same condition.
#define VORENDEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORENDEL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VORENDEL_ADDRESS_SANITIZER
// The macro ends up as 0 or 1 either way, so a plain #if can test it.
#define VORENDEL_ADDRESS_SANITIZER 0
#endif

// While it lives, the process may map only `room` bytes more than it has.
class AddressSpaceLimit {
public:
    // Sets the limit for the whole process, so it should live only around the call under test;
    // everything else that allocates meanwhile is held to it as well.
    explicit AddressSpaceLimit(rlim_t room)
    {
        ::getrlimit(RLIMIT_AS, &m_earlier);
        // The hard limit stays as it was, since an ordinary process could not raise it again and
        // the destructor could not restore the soft one.
        const rlimit held{mappedBytes() + room, m_earlier.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &held), 0);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_earlier); }
    // A copy would put the earlier limit back at its own end, while the first object was still
    // meant to hold it.
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    // VmSize of /proc/self/status, what the limit is measured against.
    static rlim_t mappedBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        // The line looks like "VmSize:   20480 kB". mid(7) skips the label, the first field after
        // trimming is the number, and 20480 times 1024 gives 20,971,520 bytes.
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').front().toULongLong() * 1024;
        return 0;
    }

    // The limits found at construction, put back on destruction.
    rlimit m_earlier{};
};

// The loop part that shows every value a block can take.
const char *const AllLoopValues = "[%D %W|%T|%S|%M %Y]";

// One page to render: the month, the templates, the files of the set, and the name and full text
// expected. The options come last with a default, so only the ruby cases have to name them.
struct RenderCase {
    const char *name;
    int year;
    int month;
    settings::FormatSettings settings;
    // Laid out before the rendering. Entries are files named with a day from 1 to 31 and no
    // leading zero; the tables also place near misses such as "32.qhs" or "3.QHS" here, which must
    // not reach the page.
    std::vector<SetFile> files;
    const char *pageName;
    const char *page;  // UTF-8 here, CP932 in the file
    output::RenderOptions options = {};
};

void PrintTo(const RenderCase &c, std::ostream *os)
{
    *os << c.name;
}

// A day the month lacks still gets its block. 31.qhs in April keeps "31" for %D and "4" for %M,
// while its weekday and era are those of 1 May.
class RenderMonthPageBytes : public ::testing::TestWithParam<RenderCase> {};

// An entry's text goes through the passes that follow its own insertion. With the loop "%S|%T", a
// "%T" in the body receives the title, but a "%T" in the title stays as written because that pass
// is over, and "%D" is still replaced in both.
TEST_P(RenderMonthPageBytes, writesExactlyTheExpandedTemplatesAndNothingElse)
{
    const RenderCase &c = GetParam();
    TempFolder set;
    makeFiles(set.path(), c.files);
    // The state before the rendering, against which the whole folder is compared afterwards, so
    // that temporary files show up as well.
    std::set<std::string> before = everythingIn(set.path());

    Result<QString> result = output::RenderMonthPage(set.path(), c.settings, c.year, c.month, tests::japaneseWeekdayNames(), c.options);

    ASSERT_TRUE(result) << vorendel::failureText(result.failure());
    EXPECT_EQ(result.value(), QString::fromUtf8(c.pageName));
    // Compared as CP932 bytes, so the line endings and the encoding are checked together with the
    // text.
    EXPECT_EQ(readFileBytes(set / c.pageName), cp932(c.page));
    before.insert(c.pageName);
    EXPECT_EQ(everythingIn(set.path()), before) << "the page is the only thing the renderer adds";
}

// %B and %N name the pages of the months before and after: December 2004 gives 200411.html and
// 200501.html, and December 9999 gives 1000001.html because the year is not cut to four digits.
// The header and footer fill in the month's values and leave %D, %W, %T and %S alone; the loop
// does the reverse with %B and %N. Line breaks at the end of a body are dropped before ReturnToBR
// turns the rest into "<BR>".
INSTANTIATE_TEST_SUITE_P(
    Pages, RenderMonthPageBytes,
    ::testing::Values(
        RenderCase{"workedValuesOf3April2004",
                   2004, 4,
                   templates("%Y|%M|%B|%N|%D%W%T%S|%m%y\r\n", "[%D %W|%T|%S|%M %Y|%B %N]\r\n", "%N %B %M %Y %D%W%T%S"),
                   {{"200404/3.qhs", cp932("題\r\n本文")}},
                   "200404.html",
                   "2004|4|200403.html|200405.html|%D%W%T%S|%m%y\r\n"
                   "[3 土曜日|題|本文|4 2004|%B %N]\r\n"
                   "200405.html 200403.html 4 2004 %D%W%T%S"},
        RenderCase{"decemberNamesJanuaryOfTheNextYear",
                   2004, 12, templates("%B %N ", AllLoopValues, ""),
                   {{"200412/31.qhs", cp932("t\r\n")}},
                   "200412.html", "200411.html 200501.html [31 金曜日|t||12 2004]"},
        RenderCase{"januaryNamesDecemberOfThePreviousYear",
                   2005, 1, templates("%B %N ", AllLoopValues, ""),
                   {{"200501/1.qhs", cp932("t\r\n")}},
                   "200501.html", "200412.html 200502.html [1 土曜日|t||1 2005]"},
        RenderCase{"theLastMonthPadsAndNeverShortens",
                   9999, 12, templates("%B %N ", AllLoopValues, ""),
                   {{"999912/31.qhs", cp932("t\r\n")}},
                   "999912.html", "999911.html 1000001.html [31 金曜日|t||12 9999]"},
        RenderCase{"daysRunUpwardsWithoutReverse",
                   2004, 4, templates("", "%D,", ""),
                   {{"200404/10.qhs", cp932("\r\n")}, {"200404/2.qhs", cp932("\r\n")},
                    {"200404/1.qhs", cp932("\r\n")}, {"200404/31.qhs", cp932("\r\n")}},
                   "200404.html", "1,2,10,31,"},
        RenderCase{"daysRunDownwardsWithReverse",
                   2004, 4, templates("", "%D,", "", true),
                   {{"200404/10.qhs", cp932("\r\n")}, {"200404/2.qhs", cp932("\r\n")},
                    {"200404/1.qhs", cp932("\r\n")}, {"200404/31.qhs", cp932("\r\n")}},
                   "200404.html", "31,10,2,1,"},
        RenderCase{"returnToBrJoinsThreeBodyLinesWithBrOnly",
                   2004, 4, templates("<p>\r\n", "%T\r\n%S\r\n", "</p>", false, true),
                   {{"200404/3.qhs", cp932("a\r\nb\r\nc\r\nd")}},
                   "200404.html", "<p>\r\na\r\nb<BR>c<BR>d\r\n</p>"},
        RenderCase{"returnToBrTurnsTheLoneLfOfAnotherToolIntoBrToo",
                   2004, 4, templates("", "%S\r\n", "", false, true),
                   {{"200404/3.qhs", cp932("t\na\nb\r\nc\rd\n")}},
                   "200404.html", "a<BR>b<BR>c\rd\r\n"},
        RenderCase{"withoutReturnToBrTheLoneLfOfAnotherToolReachesThePage",
                   2004, 4, templates("", "%S|", ""),
                   {{"200404/3.qhs", cp932("t\na\nb\n")}},
                   "200404.html", "a\nb|"},
        RenderCase{"returnToBrLeavesAOneLineBodyAlone",
                   2004, 4, templates("", "%S\r\n", "", false, true),
                   {{"200404/3.qhs", cp932("t\r\nonly")}},
                   "200404.html", "only\r\n"},
        RenderCase{"withoutReturnToBrTheBodyKeepsItsLineBreaks",
                   2004, 4, templates("", "%S|", ""),
                   {{"200404/3.qhs", cp932("t\r\nb\r\n\r\nc\r\n")}},
                   "200404.html", "b\r\n\r\nc|"},
        RenderCase{"theNewEntryTitleExpandsInThePage",
                   2004, 4, templates("", "<h2>%T</h2>", ""),
                   {{"200404/3.qhs", cp932("%M月%D日(%W)の日記\r\n")}},
                   "200404.html", "<h2>4月3日(土曜日)の日記</h2>"},
        RenderCase{"entriesSeeOnlyTheLaterPasses",
                   2004, 4, templates("", "%S|%T", ""),
                   {{"200404/3.qhs", cp932("T%T%S%B%N%D\r\nbody %T %S %B %N %D %M %Y %W")}},
                   "200404.html", "body T%T%S%B%N3 %S %B %N 3 4 2004 土曜日|T%T%S%B%N3"},
        RenderCase{"markupReachesThePageUnchanged",
                   2004, 4, templates("<html>", "<h2>%T</h2>%S", "</html>"),
                   {{"200404/3.qhs", cp932("<b>A&amp;B</b> \"q\"\r\n<a href=\"x.html?a=1&b=2\">&</a> &lt;")}},
                   "200404.html", "<html><h2><b>A&amp;B</b> \"q\"</h2><a href=\"x.html?a=1&b=2\">&</a> &lt;</html>"},
        RenderCase{"dayNumbersTheMonthLacksCountIntoTheNextMonth",
                   2005, 2, templates("", "%D %M %W,", ""),
                   {{"200502/28.qhs", cp932("\r\n")}, {"200502/29.qhs", cp932("\r\n")},
                    {"200502/30.qhs", cp932("\r\n")}, {"200502/31.qhs", cp932("\r\n")}},
                   "200502.html", "28 2 月曜日,29 2 火曜日,30 2 水曜日,31 2 木曜日,"},
        RenderCase{"day31OfAprilIsTakenAsTheFirstOfMay",
                   2004, 4, templates("", AllLoopValues, ""),
                   {{"200404/30.qhs", cp932("t\r\n")}, {"200404/31.qhs", cp932("t\r\n")}},
                   "200404.html", "[30 金曜日|t||4 2004][31 土曜日|t||4 2004]"},
        RenderCase{"aMonthWithoutAFolderIsHeaderThenFooter",
                   2004, 4, templates("head\r\n", AllLoopValues, "foot %M"),
                   {{"200405/3.qhs", cp932("t\r\n")}},
                   "200404.html", "head\r\nfoot 4"},
        RenderCase{"onlyDayNumbersWithoutLeadingZeroAreEntries",
                   2004, 4, templates("(", AllLoopValues, ")"),
                   // 03.qhs has zero bytes: reading it would fail the rendering.
                   {{"200404/03.qhs", {}}, {"200404/3.QHS", cp932("t\r\n")}, {"200404/3.qhs.bak", cp932("t\r\n")},
                    {"200404/32.qhs", cp932("t\r\n")}, {"200404/0.qhs", cp932("t\r\n")},
                    {"200404/+3.qhs", cp932("t\r\n")}, {"200404/4.qhs/", {}}},
                   "200404.html", "()"},
        RenderCase{"anEmptyEntryStillGetsItsBlock",
                   2004, 4, templates("", AllLoopValues, ""),
                   {{"200404/3.qhs", cp932("\r\n")}},
                   "200404.html", "[3 土曜日|||4 2004]"},
        RenderCase{"rubyNotationStaysAsWrittenByDefault",
                   2004, 4, templates("", "<h2>%T</h2>%S", "", false, true),
                   {{"200404/3.qhs", cp932("京都《きょうと》\r\n｜嵐山《あらしやま》へ。\r\n渡月橋《とげつきょう》")}},
                   "200404.html", "<h2>京都《きょうと》</h2>｜嵐山《あらしやま》へ。<BR>渡月橋《とげつきょう》"},
        RenderCase{"convertRubyMarksUpTheTitleAndTheBody",
                   2004, 4, templates("", "<h2>%T</h2>%S", "", false, true),
                   {{"200404/3.qhs", cp932("京都《きょうと》\r\n｜嵐山《あらしやま》へ。\r\n渡月橋《とげつきょう》")}},
                   "200404.html",
                   "<h2><ruby>京都<rt>きょうと</rt></ruby></h2><ruby>嵐山<rt>あらしやま</rt></ruby>へ。<BR>"
                   "<ruby>渡月橋<rt>とげつきょう</rt></ruby>",
                   {.convertRuby = true}},
        RenderCase{"convertRubyLeavesAReadingOverALineBreak",
                   2004, 4, templates("", "%S", "", false, true),
                   {{"200404/3.qhs", cp932("t\r\n漢字《かん\r\nじ》")}},
                   "200404.html", "漢字《かん<BR>じ》",
                   {.convertRuby = true}},
        RenderCase{"convertRubyReachesABodysTitlePlaceholder",
                   2004, 4, templates("", "%S", "", false, false),
                   {{"200404/3.qhs", cp932("東京《とうきょう》\r\n%T %D日")}},
                   "200404.html", "<ruby>東京<rt>とうきょう</rt></ruby> 3日",
                   {.convertRuby = true}},
        // Each day shows its own era in the months an era begins in: 平成
        // began on 8 January 1989, and 令和 on 1 May 2019, the day a
        // file for 31 April stands for.
        RenderCase{"theDaysOfAMonthAnEraBeginsInShowTheirOwnEra",
                   1989, 1, templates("%G%E|", "%D:%G%E ", ""),
                   {{"198901/7.qhs", cp932("t\r\n")}, {"198901/8.qhs", cp932("t\r\n")}},
                   "198901.html", "昭和64|7:昭和64 8:平成元年 "},
        RenderCase{"aDayPastTheMonthsEndShowsTheEraOfTheDayItCountsAs",
                   2019, 4, templates("", "%D:%G%E ", ""),
                   {{"201904/30.qhs", cp932("t\r\n")}, {"201904/31.qhs", cp932("t\r\n")}},
                   "201904.html", "30:平成31 31:令和元年 "}),
    [](const auto &info) { return std::string(info.param.name); });

// Renders April 2004 with short templates, so that the tests of files and failures can state the
// whole page in a few letters.
class RenderMonthPageFiles : public ::testing::Test {
protected:
    // Reads the settings and the set at each call, so a test may change both between renderings.
    Result<QString> render() { return output::RenderMonthPage(set.path(), settings, 2004, 4, tests::japaneseWeekdayNames()); }

    TempFolder set;
    settings::FormatSettings settings = templates("H", "[%D %T]", "F");
};

TEST_F(RenderMonthPageFiles, renderingTwiceLeavesOnePageWithTheSecondResult)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("first\r\n")}});
    ASSERT_TRUE(render());
    // The first entry is written over and a second added, so the page must be made anew and
    // neither kept nor appended to.
    makeFiles(set.path(), {{"200404/3.qhs", cp932("second\r\n")}, {"200404/4.qhs", cp932("more\r\n")}});
    ASSERT_TRUE(render());

    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("H[3 second][4 more]F"));
    // No backup or temporary file of the first page may remain.
    EXPECT_EQ(everythingIn(set.path()),
              (std::set<std::string>{"200404", "200404/3.qhs", "200404/4.qhs", "200404.html"}));
}

TEST_F(RenderMonthPageFiles, aZeroByteEntryFailsNamingItAndLeavesTheEarlierPageIntact)
{
    // A good entry and a finished page come first, so the failure below has something it could
    // damage.
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}});
    ASSERT_TRUE(render());
    makeFiles(set.path(), {{"200404/5.qhs", QByteArray()}});

    Result<QString> result = render();

    // An entry must have a title line, even an empty one: "\r\n" is accepted elsewhere in the
    // tests, zero bytes are not.
    EXPECT_EQ(result.failure(), fileFailure(Problem::NoTitleLine, set / "200404/5.qhs"));
    // The reason for the person names the day as well as the path and the cause.
    EXPECT_EQ(output::renderFailureReason(2004, 4, result.failure()),
              QString::fromUtf8("2004年4月5日の日記を読み込めません（") +
                  QString::fromStdString((set / "200404/5.qhs").string()) +
                  QString::fromUtf8(": ファイルが空で、タイトルの行がありません）。"));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("H[3 good]F"));
    EXPECT_EQ(everythingIn(set.path()),
              (std::set<std::string>{"200404", "200404/3.qhs", "200404/5.qhs", "200404.html"}));
}

// Read from the month folder as it was listed, an entry that cannot be read
// still fails naming its own path.
TEST_F(RenderMonthPageFiles, anEntryThatCannotBeReadFailsNamingItAndLeavesTheEarlierPageIntact)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}});
    ASSERT_TRUE(render());
    makeFiles(set.path(), {{"200404/5.qhs", cp932("hidden\r\n")}});
    // Mode 0200 allows writing but not reading.
    ASSERT_EQ(::chmod((set / "200404/5.qhs").c_str(), 0200), 0);
    Result<QString> result = [&] {
        // Root may read a file whatever its mode, so the rendering runs under ordinary access. The
        // lambda ends that before the checks read the folder.
        const tests::OrdinaryFileAccess asAPerson;
        return render();
    }();
    EXPECT_EQ(result.failure(), fileFailure(Problem::EntryUnreadable, set / "200404/5.qhs", EACCES));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("H[3 good]F"));
}

// An entry that was a regular file when the month folder was listed and is
// a FIFO or the like by the time it is read is named as an entry that
// cannot be read.
TEST(renderFailureReason, namesAnEntryThatIsNoRegularFileAsOneThatCannotBeRead)
{
    // The path need not exist, since the text is made from the failure alone; the day comes from
    // the file name "5.qhs".
    EXPECT_EQ(
        output::renderFailureReason(2004, 4, fileFailure(Problem::EntryNotARegularFile, "/set/200404/5.qhs")),
        QString::fromUtf8("2004年4月5日の日記を読み込めません（/set/200404/5.qhs: 通常のファイルではありません）。"));
}

TEST_F(RenderMonthPageFiles, aFifoWhereThePageGoesIsNeitherWaitedOnNorReplaced)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}});
    // Opening a FIFO for writing waits until someone reads it, and nobody does here, so a renderer
    // that simply opened the page would hang.
    ASSERT_EQ(::mkfifo((set / "200404.html").c_str(), 0600), 0);

    Result<QString> result = render();

    EXPECT_EQ(result.failure(), fileFailure(Problem::NotARegularFile, set / "200404.html"));
    // The trouble is with the page and not with an entry, so the text starts with the path and
    // names no day.
    EXPECT_EQ(output::renderFailureReason(2004, 4, result.failure()),
              QString::fromStdString((set / "200404.html").string()) +
                  QString::fromUtf8(": 通常のファイルではありません"));
    // symlink_status looks at the name without opening it, so this check does not wait on the FIFO
    // either.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(set / "200404.html")));
    EXPECT_EQ(everythingIn(set.path()), (std::set<std::string>{"200404", "200404/3.qhs", "200404.html"}));
}

TEST_F(RenderMonthPageFiles, aFailedFirstRenderingWritesNoPage)
{
    // Day 3 can be read and day 5 cannot; the good day must not lead to a page holding half the
    // month.
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}, {"200404/5.qhs", QByteArray()}});
    EXPECT_FALSE(render());
    EXPECT_FALSE(fs::exists(set / "200404.html"));
}

TEST_F(RenderMonthPageFiles, aPageThatCannotBeWrittenIsAFailureWithItsPath)
{
    // A folder stands where the page goes. The month has no entries, which is allowed, so only the
    // writing can fail.
    makeFiles(set.path(), {{"200404.html/", {}}});
    Result<QString> result = render();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure().problem, Problem::System);
    // The path must be the page's own, not that of any file used on the way to writing it.
    EXPECT_EQ(result.failure().path, set / "200404.html") << vorendel::failureText(result.failure());
}

// Runs once for each way of failing to write that the shared list gives.
class RenderMonthPageWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(RenderMonthPageWriteFailure, givesThePagesPathAndTheReasonAndLeavesTheEarlierPage)
{
    TempFolder set;
    makeFiles(set.path(), {{"200404/3.qhs", cp932("t\r\n")}, {"200404.html", QByteArray("the earlier page")}});
    // The helper gets the failure, the file to be protected and the save as a function. The result
    // is turned into a Status because only success or failure matters to it.
    expectSaveFailsCleanly(GetParam(), set / "200404.html", [&] {
        return Status(output::RenderMonthPage(set.path(), templates("H", "[%D]", "F"), 2004, 4, tests::japaneseWeekdayNames()));
    });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RenderMonthPageWriteFailure, ::testing::ValuesIn(everyWriteFailure()),
                         WriteFailureName());

// A missing month folder gives a page of header and footer, but a missing set folder is a failure
// and must not be created.
TEST(RenderMonthPage, aMissingSetFolderIsAFailureAndCreatesNothing)
{
    TempFolder parent;
    Result<QString> result =
        output::RenderMonthPage(parent / "gone", templates("H", "", "F"), 2004, 4, tests::japaneseWeekdayNames());
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(parent / "gone"));
}

TEST(RenderMonthPage, aMonthOutsideTheCalendarIsAFailure)
{
    TempFolder set;
    Result<QString> result = output::RenderMonthPage(set.path(), templates("H", "", "F"), 2004, 13, tests::japaneseWeekdayNames());
    // The failure carries no path, since no file is involved: the month is refused before anything
    // is written.
    EXPECT_EQ(result.failure(), problemFailure(Problem::MonthNotInCalendar));
    EXPECT_EQ(output::renderFailureReason(2004, 13, result.failure()), QString::fromUtf8("2004年13月という月は暦にありません"));
    EXPECT_TRUE(everythingIn(set.path()).empty());
}

// A page that would pass MaxPageLength, from every text that a person's
// entries and templates can make grow. The texts are described by what they
// repeat and made inside the test, so other tests do not pay for them.
struct Repeated {
    // The defaults give an empty text, so a case can write {} for a part it does not use.
    const char *text = "";
    int times = 1;
    // {"%T", 1000} becomes 2,000 characters. Each call builds the text anew.
    QString made() const { return QString::fromUtf8(text).repeated(times); }
};

enum class TemplatePart { Header, Footer };

// One way for a page to pass the limit, and the place that must be blamed for it.
struct GrowthCase {
    const char *name;
    Repeated header, loop, footer;
    Repeated title, body;  // the entry, CP932 in the file
    // Every listed day gets the same entry.
    std::vector<int> days;  // of April 2004
    bool returnToBR;
    // The first day whose block no longer fits, which need not be the last day listed.
    int tooLargeAtDay;  // 0: in the part below
    // Read only when tooLargeAtDay is 0; in the other cases the default has no meaning.
    TemplatePart part = TemplatePart::Header;
    bool convertRuby = false;
};

void PrintTo(const GrowthCase &c, std::ostream *os)
{
    *os << c.name;
}

// arg fills in only the %1. The "%T" and "%S" in the sentence have no digit after the sign, so
// they stay as text for the person.
QString dayTooLarge(int day)
{
    return QString::fromUtf8("2004年4月%1日の日記を入れるとページが大きくなりすぎます（64 MB を超えます）。"
                             "この日のタイトルや本文が長すぎないか、本文やループ部分に %T や %S "
                             "を繰り返し書いていないか確かめて下さい。")
        .arg(day);
}

// The header and footer share one sentence, with the part's name in two places. It is joined with
// + and needs no arg.
QString partTooLarge(TemplatePart part)
{
    const QString name = QString::fromUtf8(part == TemplatePart::Header ? "ヘッダ" : "フッタ");
    return name + QString::fromUtf8("を入れるとページが大きくなりすぎます（64 MB を超えます）。HTML書式設定の") +
           name + QString::fromUtf8("が長すぎないか、%B や %N を繰り返し書いていないか確かめて下さい。");
}

// Puts the title on the first line and the body after it, the form in which entries are read.
QByteArray entryOf(const QString &title, const QString &body)
{
    return text::encode(title + QStringLiteral("\r\n") + body);
}

// The reproduction: a 290 KB entry whose body holds 100,000 "%T", each to
// receive the whole title of 45,000 characters.
const Repeated LongTitle{"長い題", 15000};
// 45,000 characters put in 100,000 times would make 4,500,000,000, against a limit of 67,108,864.
const Repeated HundredThousandTitles{"%T", 100000};

class RenderMonthPageTooLarge : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(RenderMonthPageTooLarge, failsNamingWhereItGrewAndLeavesTheEarlierPage)
{
    const GrowthCase &c = GetParam();
    TempFolder set;
    const QByteArray entry = entryOf(c.title.made(), c.body.made());
    for (const int day : c.days)
        makeFiles(set.path(), {{"200404/" + std::to_string(day) + ".qhs", entry}});
    // The earlier page has to be there before the file list is taken, so that the list also shows
    // if it disappears.
    makeFiles(set.path(), {{"200404.html", QByteArray("the earlier page")}});
    const std::set<std::string> before = everythingIn(set.path());
    settings::FormatSettings settings;
    settings.Header = c.header.made();
    settings.Loop = c.loop.made();
    settings.Footer = c.footer.made();
    settings.ReturnToBR = c.returnToBR;

    Result<QString> result =
        output::RenderMonthPage(set.path(), settings, 2004, 4, tests::japaneseWeekdayNames(), {.convertRuby = c.convertRuby});

    ASSERT_FALSE(result);
    // A day that grew too large is named by its entry's path, while the header and the footer have
    // problems of their own and no path.
    EXPECT_EQ(result.failure(), c.tooLargeAtDay != 0
                                    ? fileFailure(Problem::EntryTooLarge,
                                                  set / "200404" / (std::to_string(c.tooLargeAtDay) + ".qhs"))
                                    : problemFailure(c.part == TemplatePart::Header ? Problem::HeaderTooLarge
                                                                                    : Problem::FooterTooLarge));
    // The text shown to the person has to point to the same place as the failure.
    EXPECT_EQ(output::renderFailureReason(2004, 4, result.failure()),
              c.tooLargeAtDay != 0 ? dayTooLarge(c.tooLargeAtDay) : partTooLarge(c.part));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("the earlier page"));
    EXPECT_EQ(everythingIn(set.path()), before) << "no temporary file is left";
}

// The sizes lie just above the limit of 67,108,864 characters. 6,200,000 "%B" at 11 characters
// each make 68.2 million. In the footer case each half has 34.1 million, so only the two together
// go over. Days of 3 million reach 66 million at the 22nd and 69 million at the 23rd. One "漢《か》"
// of 4 characters becomes 24 characters of markup, which takes 3,000,000 of them to 72 million.
INSTANTIATE_TEST_SUITE_P(
    EveryWayToGrow, RenderMonthPageTooLarge,
    ::testing::Values(
        GrowthCase{"aBodyRepeatingTheTitle", {}, {"<p>%S</p>"}, {}, LongTitle, HundredThousandTitles, {3}, false, 3},
        GrowthCase{"aLoopRepeatingTheBody", {}, {"%S", 1000}, {}, {"t"}, {"b", 70000}, {5}, false, 5},
        // 40 million characters as read, 80 million once each CR LF is "<BR>".
        GrowthCase{"bodyLineBreaksTurnedIntoBr", {}, {"%S", 1000}, {}, {"t"}, {"\r\n", 20001}, {7}, true, 7},
        // 60 million characters after "%T", 90 million once each "%W" is 土曜日.
        GrowthCase{"titleWeekdaysExpandedByALaterPass", {}, {"%T", 2000}, {}, {"%W", 15000}, {}, {3}, false, 3},
        // 3 million characters a day: the 23rd day is one too many.
        GrowthCase{"manyDaysTogether", {}, {"%T", 1000}, {}, {"x", 3000}, {},
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
                   false, 23},
        GrowthCase{"aHeaderRepeatingThePreviousPage", {"%B", 6200000}, {"%T"}, {}, {"t"}, {}, {3}, false, 0,
                   TemplatePart::Header},
        GrowthCase{"aFooterAfterAHeaderOfHalfTheLimit", {"%N", 3100000}, {"%T"}, {"%B", 3100000}, {"t"}, {},
                   {3}, false, 0, TemplatePart::Footer},
        // 12 million characters as read, 72 million once each is ruby markup.
        GrowthCase{"rubyMarkupOfABody", {}, {"%S"}, {}, {"t"}, {"漢《か》", 3000000}, {9}, false, 9,
                   TemplatePart::Header, true},
        GrowthCase{"rubyMarkupOfATitle", {}, {"%T", 100}, {}, {"漢《か》", 30000}, {}, {9}, false, 9,
                   TemplatePart::Header, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The reproduction is refused before its memory is taken: rendering it
// raises the process's peak memory by a small part of the gigabytes that
// building it would need.
TEST(RenderMonthPageTooLarge, theReproductionTakesNoMoreMemoryThanItsEntry)
{
    TempFolder set;
    makeFiles(set.path(), {{"200404/3.qhs", entryOf(LongTitle.made(), HundredThousandTitles.made())}});
    // On Linux ru_maxrss is in kilobytes. It is the highest use so far and never falls, so memory
    // taken and given back during the rendering still counts.
    const auto peakKilobytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    // Taken after the entry has been made and written, so that building it is not counted.
    const long before = peakKilobytes();

    EXPECT_FALSE(output::RenderMonthPage(set.path(), templates("", "%S", ""), 2004, 4, tests::japaneseWeekdayNames()));

    // 32 * 1024 kilobytes are 32 MB, room enough for reading the entry and its texts but not for a
    // page near the limit.
    EXPECT_LT(peakKilobytes() - before, 32 * 1024);
}

// A page of exactly MaxPageLength characters: a title of 65,536 characters
// received by the 1,024 "%T" of its body.
class RenderMonthPageAtTheLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 65,536 times 1,024 is 67,108,864, exactly the limit.
        makeFiles(set.path(), {{"200404/3.qhs", entryOf(QString(65536, QLatin1Char('a')),
                                                          QStringLiteral("%T").repeated(1024))}});
    }

    TempFolder set;
    // The loop is "%S" alone, with no header or footer, so the page is the expanded body and
    // nothing adds to its length.
    settings::FormatSettings settings = templates("", "%S", "");
};

TEST_F(RenderMonthPageAtTheLimit, aPageOf64MbIsWrittenWholeAndOneCharacterMoreIsNot)
{
    // The fixture's numbers are worked out from this value, so a changed limit stops the test here
    // instead of making it check something else.
    ASSERT_EQ(output::MaxPageLength, 64 * 1024 * 1024);
    Result<QString> atLimit = output::RenderMonthPage(set.path(), settings, 2004, 4, tests::japaneseWeekdayNames());
    ASSERT_TRUE(atLimit) << vorendel::failureText(atLimit.failure());
    const QByteArray page(output::MaxPageLength, 'a');
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 64 MB.
    EXPECT_TRUE(readFileBytes(set / "200404.html") == page);

    // The body already fills the page, so a single character in the footer goes over and the
    // footer is the part to be named.
    settings.Footer = QStringLiteral("!");
    Result<QString> beyond = output::RenderMonthPage(set.path(), settings, 2004, 4, tests::japaneseWeekdayNames());
    EXPECT_EQ(beyond.failure(), problemFailure(Problem::FooterTooLarge));
    EXPECT_EQ(output::renderFailureReason(2004, 4, beyond.failure()), partTooLarge(TemplatePart::Footer));
    // The page written at the limit is now the earlier page and must survive the refused one.
    EXPECT_TRUE(readFileBytes(set / "200404.html") == page);
    EXPECT_EQ(everythingIn(set.path()), (std::set<std::string>{"200404", "200404/3.qhs", "200404.html"}));
}

// Memory running out for a page within the limit is a failure like any
// other. The address space is held to a little more than the test has
// already taken, so building the page (128 MB of text) cannot get its memory.
TEST_F(RenderMonthPageAtTheLimit, memoryRunningOutIsAFailureAndLeavesTheEarlierPage)
{
#if VORENDEL_ADDRESS_SANITIZER
    // The skip returns from the test, so the limit below is never set in such a build.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would leave";
#endif
    makeFiles(set.path(), {{"200404.html", QByteArray("the earlier page")}});
    // Declared outside the block so that it outlives the limit; the first value is replaced in the
    // block.
    Result<QString> result = Status::success();
    {
        // 64 MB of room is half of what the page's text needs at two bytes a character. The block
        // ends the limit before the checks, which need memory themselves to read and compare.
        const AddressSpaceLimit limit(64 * 1024 * 1024);
        result = output::RenderMonthPage(set.path(), settings, 2004, 4, tests::japaneseWeekdayNames());
    }
    // The failure names the page, whose length is allowed, and so differs from the one for a page
    // that is too large.
    EXPECT_EQ(result.failure(), fileFailure(Problem::OutOfMemory, set / "200404.html"));
    EXPECT_EQ(output::renderFailureReason(2004, 4, result.failure()),
              QString::fromUtf8("メモリが足りないため 200404.html を作れませんでした。"
                                "ほかのプログラムを閉じてから、もう一度出力して下さい。"));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("the earlier page"));
    EXPECT_EQ(everythingIn(set.path()), (std::set<std::string>{"200404", "200404/3.qhs", "200404.html"}));
}

// A page shows what a Japanese desktop gives, on every desktop.
TEST(WeekdayNames, ofAPageAreTheJapaneseLocalesLongNames)
{
    // Compared with the locale and with the tests' own list, so a change in either shows up.
    EXPECT_EQ(output::pageWeekdayNames().sundayFirst,
              output::weekdayNamesOf(QLocale(QLocale::Japanese, QLocale::Japan)).sundayFirst);
    EXPECT_EQ(output::pageWeekdayNames().sundayFirst, tests::japaneseWeekdayNames().sundayFirst);
}

TEST(WeekdayNames, comeFromTheLocaleSundayFirstInFullForm)
{
    EXPECT_EQ(output::weekdayNamesOf(QLocale(QLocale::Japanese, QLocale::Japan)).sundayFirst,
              tests::japaneseWeekdayNames().sundayFirst);
    // A second language shows that the names come from the locale passed in and are not fixed.
    const output::WeekdayNames english = output::weekdayNamesOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.sundayFirst.front(), QStringLiteral("Sunday"));
    // Qt counts weekdays from Monday as 1 to Sunday as 7, while this list begins with Sunday. 3
    // April 2004 was a Saturday, the last name in the list, so an offset by one would show.
    EXPECT_EQ(english.of(QDate(2004, 4, 3)), QStringLiteral("Saturday"));
}

}  // namespace
