/*
 * Runs output::writeSitePages over small sets of entries in a temporary folder and checks the
 * index.html and atom.xml it leaves there. The writer is handed only the folder, the format and
 * the weekday names, so a test has to save its site settings into the set before the call. The
 * index is compared as code page 932 bytes. The feed is UTF-8 and goes through xmllint and
 * Python's feedparser, so both have to be installed where the tests run.
 */
#include "output/SitePages.h"
#include "output/windows/RenderReasons.h"

#include "support/JapaneseWeekdays.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using namespace vorendel;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// One entry to put into a set: the month's folder and the day's file, then its text, the first
// line being the title and the rest the body.
struct EntryFile {
    const char *path;  // "200404/3.qhs"
    const char *utf8;
};

// Takes the texts as UTF-8 and stores them in code page 932. Several entries may share a month, as
// create_directories accepts a folder that is already there.
void writeEntries(const fs::path &set, const std::vector<EntryFile> &entries)
{
    for (const EntryFile &entry : entries) {
        fs::create_directories((set / entry.path).parent_path());
        writeFileBytes(set / entry.path, cp932(entry.utf8));
    }
}

void saveSite(const fs::path &set, const settings::SiteSettings &site)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(settings::saveSiteSettings(set, site).ok());
}

// Three months: March with one entry, April with three, a folder without any.
const std::vector<EntryFile> ThreeMonths = {
    {"200403/9.qhs", "三月\r\n"},
    {"200404/3.qhs", "%M月%D日(%W)の日記\r\nbody"},
    {"200404/1.qhs", "first\r\n"},
    {"200404/30.qhs", "last %IY\r\n"},
    {"200312/31.qhs", "大晦日\r\n"},
};

// The three index templates and the whole file they should give. The loop template is written once
// for each month with entries, between header and footer.
struct IndexCase {
    const char *name;
    const char *header;
    const char *loop;
    const char *footer;
    bool reverse;
    const char *expected;
};

class IndexPage : public testing::TestWithParam<IndexCase> {};

// In the first case April gives "[200404.html 3 first|last %IY]": the month's page, its number of
// entries, and the titles of its first and last day. The first is day 1, although day 3 is written
// before it. The %IY inside the title stays, because text put in for a placeholder is not expanded
// again. Side by side, %IY%IM%IC%IP for March gives 2004, 3, 1 and 200403.html, the month without
// a leading zero.
const IndexCase IndexCases[] = {
    {"oldestFirst", "<%IT>", "[%IP %IC %IF|%IL]", "</%IA>", false,
     "<日記>[200312.html 1 大晦日|大晦日][200403.html 1 三月|三月][200404.html 3 first|last %IY]</太郎>"},
    {"newestFirstWithReverse", "", "[%IY/%IM]", "", true, "[2004/4][2004/3][2003/12]"},
    {"placeholdersSideBySide", "%IT%IA", "%IY%IM%IC%IP", "%IU%IT", false,
     "日記太郎2003121200312.html200431200403.html200443200404.htmlhttps://example.jp/d/日記"},
    {"monthPlaceholdersLeftAlone", "%Y %M %B %N %D %T %S %W %I %IZ %i", "(%D %T %Y)", "%N%IX", false,
     "%Y %M %B %N %D %T %S %W %I %IZ %i(%D %T %Y)(%D %T %Y)(%D %T %Y)%N%IX"},
    {"titlesExpandedAsOnThePage", "", "%IF;", "", false, "大晦日;三月;first;"},
};

INSTANTIATE_TEST_SUITE_P(Templates, IndexPage, testing::ValuesIn(IndexCases),
                         [](const testing::TestParamInfo<IndexCase> &info) { return std::string(info.param.name); });

TEST_P(IndexPage, isTheTemplatesExpandedForEveryMonthWithEntries)
{
    const IndexCase &c = GetParam();
    TempFolder set;
    writeEntries(set.path(), ThreeMonths);
    // A month folder without entries; no expected text has a row for it.
    fs::create_directory(set / "200405");
    settings::SiteSettings site;
    site.url = QStringLiteral("https://example.jp/d/");
    site.title = QString::fromUtf8("日記");
    site.author = QString::fromUtf8("太郎");
    site.indexHeader = QString::fromUtf8(c.header);
    site.indexLoop = QString::fromUtf8(c.loop);
    site.indexFooter = QString::fromUtf8(c.footer);
    saveSite(set.path(), site);
    settings::FormatSettings format;
    // Reverse belongs to the format settings, not to the site's, and turns the order of the months
    // in the index.
    format.Reverse = c.reverse;

    const output::SitePages pages = output::writeSitePages(set.path(), format, tests::japaneseWeekdayNames());

    EXPECT_EQ(pages.index.state, output::SitePageState::Written);
    EXPECT_EQ(readFileBytes(set / "index.html"), cp932(c.expected));
}

TEST(IndexPageTitles, areTheTitlesOfTheFirstAndLastDayAsThePageShowsThem)
{
    TempFolder set;
    // 3 April 2004 is a Saturday, and the day counted as 31 April is 1 May, 28 days later, so both
    // titles show 土曜日.
    writeEntries(set.path(), {{"200404/3.qhs", "%M月%D日(%W)の日記\r\n"}, {"200404/31.qhs", "%D日(%W)\r\n"}});
    settings::SiteSettings site;
    site.indexLoop = QStringLiteral("%IF / %IL");
    saveSite(set.path(), site);
    (void)output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    // 31 April counts on into May for its weekday, as on the month page.
    EXPECT_EQ(readFileBytes(set / "index.html"), cp932("4月3日(土曜日)の日記 / 31日(土曜日)"));
}

// A set whose サイト設定 were never kept is no site yet: its folder and its
// uploads stay as they were, with neither file.
TEST(IndexPageDefaults, aSetWithoutSiteCfgGetsNeitherIndexNorFeed)
{
    TempFolder set;
    writeEntries(set.path(), ThreeMonths);
    const output::SitePages pages = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    EXPECT_EQ(pages.index.state, output::SitePageState::NotMade);
    EXPECT_EQ(pages.feed.state, output::SitePageState::NotMade);
    EXPECT_FALSE(fs::exists(set / "index.html"));
    EXPECT_FALSE(fs::exists(set / "atom.xml"));
}

TEST(IndexPageDefaults, theShippedSiteSettingsGiveAnIndexLinkingEachMonth)
{
    TempFolder set;
    writeEntries(set.path(), ThreeMonths);
    // The shipped settings have to be saved too: a set without the file gets no index at all.
    saveSite(set.path(), settings::shippedSiteSettings());
    const output::SitePages pages = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    ASSERT_EQ(pages.index.state, output::SitePageState::Written);
    const QByteArray index = readFileBytes(set / "index.html");
    EXPECT_TRUE(index.startsWith("<!DOCTYPE html>\r\n"));
    EXPECT_TRUE(index.contains(cp932("<h2><a href=\"200404.html\">2004年4月</a>（3件）</h2>\r\n"
                                     "<p class=\"titles\">first ～ last %IY</p>")));
    EXPECT_TRUE(index.contains("<meta charset=\"Shift_JIS\">"));
    EXPECT_LT(index.indexOf("200312.html"), index.indexOf("200404.html"));
    // No address: no feed.
    EXPECT_EQ(pages.feed.state, output::SitePageState::NotMade);
    EXPECT_FALSE(fs::exists(set / "atom.xml"));
}

TEST(IndexPageWrites, aSecondRunWithTheSameBytesLeavesTheFilesUntouched)
{
    TempFolder set;
    writeEntries(set.path(), ThreeMonths);
    settings::SiteSettings site = settings::shippedSiteSettings();
    site.url = QStringLiteral("https://example.jp/d/");
    saveSite(set.path(), site);
    const output::SitePages first = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    ASSERT_EQ(first.index.state, output::SitePageState::Written);
    ASSERT_EQ(first.feed.state, output::SitePageState::Written);
    const auto indexTime = fs::last_write_time(set / "index.html");
    const auto feedTime = fs::last_write_time(set / "atom.xml");
    // Nothing changed in between, so the bytes would come out the same. The state is what the
    // writer reports; the file times below show that the disk was left alone as well.
    const output::SitePages second = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    EXPECT_EQ(second.index.state, output::SitePageState::Unchanged);
    EXPECT_EQ(second.feed.state, output::SitePageState::Unchanged);
    EXPECT_EQ(fs::last_write_time(set / "index.html"), indexTime);
    EXPECT_EQ(fs::last_write_time(set / "atom.xml"), feedTime);
}

TEST(IndexPageFailures, anEntryWithoutTitleLineIsNamedWithItsDay)
{
    TempFolder set;
    writeEntries(set.path(), {{"200404/3.qhs", "t\r\n"}});
    // An empty file has not even a title line, unlike day 3, whose body alone is empty. This one
    // entry fails the whole index, and the index from before must survive byte for byte.
    writeFileBytes(set / "200404/5.qhs", QByteArray());
    writeFileBytes(set / "index.html", "the earlier index");
    saveSite(set.path(), settings::shippedSiteSettings());
    const output::SitePages pages = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    ASSERT_EQ(pages.index.state, output::SitePageState::Failed);
    EXPECT_EQ(readFileBytes(set / "index.html"), QByteArray("the earlier index"));
    EXPECT_TRUE(output::sitePageFailureReason(pages.index.outcome.failure()).contains(QString::fromUtf8("2004年4月5日の日記")));
}

// What feedparser reads from the feed, as JSON: bozo, the feed's title,
// link, updated and author, and each entry's title, link, id, updated,
// content type and value.
QJsonObject parsedFeed(const fs::path &feed)
{
    // With -c, Python puts the first argument after the script into sys.argv[1], which is the
    // feed's path. bozo is feedparser's flag for a feed it could not parse cleanly.
    const QString script = QStringLiteral(
        "import feedparser, json, sys\n"
        "d = feedparser.parse(sys.argv[1])\n"
        "print(json.dumps({'bozo': bool(d.bozo), 'encoding': d.get('encoding', ''),"
        " 'title': d.feed.get('title', ''), 'link': d.feed.get('link', ''), 'updated': d.feed.get('updated', ''),"
        " 'author': d.feed.get('author', ''), 'id': d.feed.get('id', ''),"
        " 'entries': [{'title': e.title, 'link': e.link, 'id': e.id, 'updated': e.updated,"
        " 'type': e.content[0].type, 'value': e.content[0].value} for e in d.entries]}))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::fromStdString(feed.string())});
    // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a value. If
    // Python fails, its output is no JSON and the caller gets an empty object.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

void expectWellFormed(const fs::path &feed)
{
    QProcess xmllint;
    // With --noout xmllint prints no document, just its errors, and it exits with 0 when the XML
    // is well-formed.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QString::fromStdString(feed.string())});
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// gtest builds a new fixture for each test, so the folder and the settings start fresh every time.
// SetUp saves the settings with an address, without which no feed is made; a test that changes
// site has to save it again.
class Feed : public testing::Test {
protected:
    TempFolder set;
    settings::SiteSettings site = settings::shippedSiteSettings();

    void SetUp() override
    {
        // The feed's days are local time: Japan's here, whatever the machine's zone.
        qputenv("TZ", "Asia/Tokyo");
        ::tzset();
        site.url = QStringLiteral("https://example.jp/diary/");
        // The & and the angle brackets must be escaped exactly once: the file holds &amp; and
        // &lt;, and the feed reader gives back the title as typed here.
        site.title = QString::fromUtf8("𠮷野の日記 & <雑記>");
        site.author = QString::fromUtf8("山田太郎");
        saveSite(set.path(), site);
    }
};

TEST_F(Feed, isUtf8AtomThatAFeedReaderTakesWithTitlesLinksAndDays)
{
    writeEntries(set.path(), {{"200404/3.qhs", "%M月%D日(%W)の日記\r\n<b>晴れ</b> & 風\r\n二行目"},
                              {"200403/31.qhs", "年度末 %T\r\n本文は%Tを含む"},
                              {"200312/1.qhs", "師走\r\n"}});
    settings::FormatSettings format;  // ReturnToBR off: the body as text
    const output::SitePages pages = output::writeSitePages(set.path(), format, tests::japaneseWeekdayNames());
    ASSERT_EQ(pages.feed.state, output::SitePageState::Written);
    const fs::path feed = set / "atom.xml";
    expectWellFormed(feed);
    const QByteArray bytes = readFileBytes(feed);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The site title's character outside CP932 as itself, in UTF-8.
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("𠮷野の日記 &amp; &lt;雑記&gt;").toUtf8()));

    const QJsonObject parsed = parsedFeed(feed);
    EXPECT_FALSE(parsed[QStringLiteral("bozo")].toBool());
    EXPECT_EQ(parsed[QStringLiteral("encoding")].toString().toLower(), QStringLiteral("utf-8"));
    EXPECT_EQ(parsed[QStringLiteral("title")].toString(), QString::fromUtf8("𠮷野の日記 & <雑記>"));
    EXPECT_EQ(parsed[QStringLiteral("link")].toString(), QStringLiteral("https://example.jp/diary/"));
    EXPECT_EQ(parsed[QStringLiteral("author")].toString(), QString::fromUtf8("山田太郎"));
    // The feed's own date is that of its newest entry, 3 April at midnight in Japan, not the time
    // of the run.
    EXPECT_EQ(parsed[QStringLiteral("updated")].toString(), QStringLiteral("2004-04-03T00:00:00+09:00"));
    const QJsonArray entries = parsed[QStringLiteral("entries")].toArray();
    // An ASSERT, because the loop below indexes expected, which has three rows, by the number of
    // entries.
    ASSERT_EQ(entries.size(), 3);
    // Newest first, whatever the order of writing. The link is the address, the month's page and
    // "#d" with the day, and it serves as the id too. A %T in a body becomes the title, but the %T
    // inside that title stays, which gives 年度末 %T in the second value. The CR LF within the first
    // body reads back as a single LF.
    const struct {
        const char *title;
        const char *link;
        const char *updated;
        const char *value;
    } expected[] = {
        {"4月3日(土曜日)の日記", "https://example.jp/diary/200404.html#d3", "2004-04-03T00:00:00+09:00",
         "<b>晴れ</b> & 風\n二行目"},
        {"年度末 %T", "https://example.jp/diary/200403.html#d31", "2004-03-31T00:00:00+09:00", "本文は年度末 %Tを含む"},
        {"師走", "https://example.jp/diary/200312.html#d1", "2003-12-01T00:00:00+09:00", ""},
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        EXPECT_EQ(entry[QStringLiteral("title")].toString(), QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(entry[QStringLiteral("link")].toString(), QString::fromUtf8(expected[i].link)) << i;
        EXPECT_EQ(entry[QStringLiteral("id")].toString(), QString::fromUtf8(expected[i].link)) << i;
        EXPECT_EQ(entry[QStringLiteral("updated")].toString(), QString::fromUtf8(expected[i].updated)) << i;
        EXPECT_EQ(entry[QStringLiteral("type")].toString(), QStringLiteral("text/plain")) << i;
        EXPECT_EQ(entry[QStringLiteral("value")].toString(), QString::fromUtf8(expected[i].value)) << i;
    }
}

TEST_F(Feed, withReturnToBRCarriesTheBodyAsHtmlWithThePagesLineBreaks)
{
    writeEntries(set.path(), {{"200404/3.qhs", "t\r\n<b>a</b>\r\nb"}});
    settings::FormatSettings format;
    format.ReturnToBR = true;
    (void)output::writeSitePages(set.path(), format, tests::japaneseWeekdayNames());
    expectWellFormed(set / "atom.xml");
    // The line break becomes <BR> before the body is escaped, so the tag the writer added is
    // escaped along with the entry's own <b>.
    EXPECT_TRUE(readFileBytes(set / "atom.xml").contains("<content type=\"html\">&lt;b&gt;a&lt;/b&gt;&lt;BR&gt;b</content>"));
    const QJsonObject entry = parsedFeed(set / "atom.xml")[QStringLiteral("entries")].toArray()[0].toObject();
    EXPECT_EQ(entry[QStringLiteral("type")].toString(), QStringLiteral("text/html"));
}

TEST_F(Feed, carriesTheNewestThirtyEntriesNewestFirst)
{
    for (int day = 1; day <= 20; ++day) {
        const std::string march = "200403/" + std::to_string(day) + ".qhs";
        const std::string april = "200404/" + std::to_string(day) + ".qhs";
        // writeEntries reads these pointers during the call only, and both strings live to the end
        // of the loop's turn.
        writeEntries(set.path(), {{march.c_str(), "%M/%D\r\n"}, {april.c_str(), "%M/%D\r\n"}});
    }
    (void)output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    const QJsonArray entries = parsedFeed(set / "atom.xml")[QStringLiteral("entries")].toArray();
    // Of 40 entries 30 are kept: all 20 of April, then March from the 20th down to the 11th.
    ASSERT_EQ(entries.size(), 30);
    EXPECT_EQ(entries.first().toObject()[QStringLiteral("title")].toString(), QStringLiteral("4/20"));
    EXPECT_EQ(entries.last().toObject()[QStringLiteral("title")].toString(), QStringLiteral("3/11"));
}

TEST_F(Feed, isNotMadeWithoutAnAddress)
{
    writeEntries(set.path(), {{"200404/3.qhs", "t\r\n"}});
    site.url.clear();
    // Overwrites the settings SetUp saved with an address. The index does not need one and is
    // still written.
    saveSite(set.path(), site);
    const output::SitePages pages = output::writeSitePages(set.path(), {}, tests::japaneseWeekdayNames());
    EXPECT_EQ(pages.feed.state, output::SitePageState::NotMade);
    EXPECT_EQ(pages.index.state, output::SitePageState::Written);
    EXPECT_FALSE(fs::exists(set / "atom.xml"));
}

}  // namespace
