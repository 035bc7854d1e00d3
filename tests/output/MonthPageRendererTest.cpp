#include "output/MonthPageRenderer.h"

#include "support/TempFolder.h"
#include "support/WriteFailures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vorendel;
using vorendel::testing::cp932;
using vorendel::testing::everythingIn;
using vorendel::testing::readFileBytes;
using vorendel::testing::TempFolder;
using vorendel::testing::writeFileBytes;
using vorendel::testing::EveryWriteFailure;
using vorendel::testing::WriteFailure;
using vorendel::testing::WriteFailureName;
using vorendel::testing::expectSaveFailsCleanly;
namespace fs = std::filesystem;

namespace {

output::WeekdayNames japaneseNames()
{
    return output::WeekdayNames{{QString::fromUtf8("日曜日"), QString::fromUtf8("月曜日"), QString::fromUtf8("火曜日"),
                                 QString::fromUtf8("水曜日"), QString::fromUtf8("木曜日"), QString::fromUtf8("金曜日"),
                                 QString::fromUtf8("土曜日")}};
}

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

void makeFiles(const fs::path &setFolder, const std::vector<SetFile> &files)
{
    for (const SetFile &file : files) {
        const fs::path path = setFolder / file.path;
        fs::create_directories(file.path.ends_with('/') ? path : path.parent_path());
        if (!file.path.ends_with('/'))
            writeFileBytes(path, file.bytes);
    }
}

// The loop part that shows every value a block can take.
const char *const AllLoopValues = "[%D %W|%T|%S|%M %Y]";

struct RenderCase {
    const char *name;
    int year;
    int month;
    settings::FormatSettings settings;
    std::vector<SetFile> files;
    const char *pageName;
    const char *page;  // UTF-8 here, CP932 in the file
};

void PrintTo(const RenderCase &c, std::ostream *os)
{
    *os << c.name;
}

class RenderMonthPageBytes : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderMonthPageBytes, writesExactlyTheExpandedTemplatesAndNothingElse)
{
    const RenderCase &c = GetParam();
    TempFolder set;
    makeFiles(set.path(), c.files);
    std::set<std::string> before = everythingIn(set.path());

    Result<QString> result = output::RenderMonthPage(set.path(), c.settings, c.year, c.month, japaneseNames());

    ASSERT_TRUE(result) << result.reason().toStdString();
    EXPECT_EQ(result.value(), QString::fromUtf8(c.pageName));
    EXPECT_EQ(readFileBytes(set / c.pageName), cp932(c.page));
    before.insert(c.pageName);
    EXPECT_EQ(everythingIn(set.path()), before) << "the page is the only thing the renderer adds";
}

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
                   "200404.html", "[3 土曜日|||4 2004]"}),
    [](const auto &info) { return std::string(info.param.name); });

class RenderMonthPageFiles : public ::testing::Test {
protected:
    Result<QString> render() { return output::RenderMonthPage(set.path(), settings, 2004, 4, japaneseNames()); }

    TempFolder set;
    settings::FormatSettings settings = templates("H", "[%D %T]", "F");
};

TEST_F(RenderMonthPageFiles, renderingTwiceLeavesOnePageWithTheSecondResult)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("first\r\n")}});
    ASSERT_TRUE(render());
    makeFiles(set.path(), {{"200404/3.qhs", cp932("second\r\n")}, {"200404/4.qhs", cp932("more\r\n")}});
    ASSERT_TRUE(render());

    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("H[3 second][4 more]F"));
    EXPECT_EQ(everythingIn(set.path()),
              (std::set<std::string>{"200404", "200404/3.qhs", "200404/4.qhs", "200404.html"}));
}

TEST_F(RenderMonthPageFiles, aZeroByteEntryFailsNamingItAndLeavesTheEarlierPageIntact)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}});
    ASSERT_TRUE(render());
    makeFiles(set.path(), {{"200404/5.qhs", QByteArray()}});

    Result<QString> result = render();

    EXPECT_FALSE(result);
    EXPECT_TRUE(result.reason().contains(QString::fromStdString((set / "200404/5.qhs").string())))
        << result.reason().toStdString();
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("H[3 good]F"));
    EXPECT_EQ(everythingIn(set.path()),
              (std::set<std::string>{"200404", "200404/3.qhs", "200404/5.qhs", "200404.html"}));
}

TEST_F(RenderMonthPageFiles, aFailedFirstRenderingWritesNoPage)
{
    makeFiles(set.path(), {{"200404/3.qhs", cp932("good\r\n")}, {"200404/5.qhs", QByteArray()}});
    EXPECT_FALSE(render());
    EXPECT_FALSE(fs::exists(set / "200404.html"));
}

TEST_F(RenderMonthPageFiles, aPageThatCannotBeWrittenIsAFailureWithItsPath)
{
    makeFiles(set.path(), {{"200404.html/", {}}});
    Result<QString> result = render();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.reason().contains(QStringLiteral("200404.html"))) << result.reason().toStdString();
}

class RenderMonthPageWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(RenderMonthPageWriteFailure, givesThePagesPathAndTheReasonAndLeavesTheEarlierPage)
{
    TempFolder set;
    makeFiles(set.path(), {{"200404/3.qhs", cp932("t\r\n")}, {"200404.html", QByteArray("the earlier page")}});
    expectSaveFailsCleanly(GetParam(), set / "200404.html", [&] {
        return Status(output::RenderMonthPage(set.path(), templates("H", "[%D]", "F"), 2004, 4, japaneseNames()));
    });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RenderMonthPageWriteFailure, ::testing::ValuesIn(EveryWriteFailure()),
                         WriteFailureName());

TEST(RenderMonthPage, aMissingSetFolderIsAFailureAndCreatesNothing)
{
    TempFolder parent;
    Result<QString> result =
        output::RenderMonthPage(parent / "gone", templates("H", "", "F"), 2004, 4, japaneseNames());
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(parent / "gone"));
}

TEST(RenderMonthPage, aMonthOutsideTheCalendarIsAFailure)
{
    TempFolder set;
    Result<QString> result = output::RenderMonthPage(set.path(), templates("H", "", "F"), 2004, 13, japaneseNames());
    EXPECT_EQ(result.failure(), Failure{QString::fromUtf8("2004年13月という月は暦にありません")});
    EXPECT_TRUE(everythingIn(set.path()).empty());
}

TEST(WeekdayNames, comeFromTheLocaleSundayFirstInFullForm)
{
    EXPECT_EQ(output::WeekdayNamesOf(QLocale(QLocale::Japanese, QLocale::Japan)).SundayFirst,
              japaneseNames().SundayFirst);
    const output::WeekdayNames english = output::WeekdayNamesOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.SundayFirst.front(), QStringLiteral("Sunday"));
    EXPECT_EQ(english.of(QDate(2004, 4, 3)), QStringLiteral("Saturday"));
}

}  // namespace
