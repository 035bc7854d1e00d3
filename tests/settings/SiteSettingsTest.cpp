#include "settings/SiteSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vorendel;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

settings::SiteSettings someSettings()
{
    settings::SiteSettings site;
    site.url = QStringLiteral("https://example.jp/diary/");
    site.title = QString::fromUtf8("𠮷野の日記");  // 𠮷 is outside CP932
    site.author = QString::fromUtf8("山田太郎");
    site.convertRuby = true;
    // What an end-marker format would lose: a marker line, a lone CR and LF,
    // no line break at the end, a reference typed by hand.
    site.indexHeader = QString::fromUtf8("<h1>%IT</h1>\r\n<!--- Header End --->\r\n");
    site.indexLoop = QString::fromUtf8("a\rb\nc&#134071;");
    site.indexFooter = QString();
    return site;
}

}  // namespace

TEST(SiteSettingsFile, isWrittenByteForByteAndReadBackAsItWas)
{
    TempFolder set;
    const settings::SiteSettings site = someSettings();
    ASSERT_TRUE(settings::saveSiteSettings(set.path(), site).ok());
    const QByteArray expected = cp932("SiteURL = https://example.jp/diary/\r\n"
                                      "SiteTitle = &#134071;野の日記\r\n"
                                      "SiteAuthor = 山田太郎\r\n"
                                      "Ruby = ON\r\n"
                                      "IndexHeader = 37\r\n"
                                      "<h1>%IT</h1>\r\n<!--- Header End --->\r\n\r\n"
                                      "IndexLoop = 14\r\n"
                                      "a\rb\nc&#134071;\r\n"
                                      "IndexFooter = 0\r\n"
                                      "\r\n");
    EXPECT_EQ(readFileBytes(set / "Site.cfg"), expected);
    const Result<settings::SiteSettings> loaded = settings::loadSiteSettings(set.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value(), site);
    // Saving what was read changes no byte.
    ASSERT_TRUE(settings::saveSiteSettings(set.path(), loaded.value()).ok());
    EXPECT_EQ(readFileBytes(set / "Site.cfg"), expected);
}

TEST(SiteSettingsFile, aSetWithoutTheFileHasTheShippedIndexAndNoAddress)
{
    TempFolder set;
    const Result<settings::SiteSettings> loaded = settings::loadSiteSettings(set.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value(), settings::shippedSiteSettings());
    EXPECT_TRUE(loaded.value().url.isEmpty());
    EXPECT_FALSE(loaded.value().convertRuby);
    EXPECT_TRUE(loaded.value().indexLoop.contains(QStringLiteral("<a href=\"%IP\">")));
    EXPECT_FALSE(fs::exists(set / "Site.cfg"));
}

TEST(SiteSettingsFile, aFileThatCannotBeReadIsAFailureNotTheDefaults)
{
    TempFolder set;
    fs::create_directory(set / "Site.cfg");
    EXPECT_FALSE(settings::loadSiteSettings(set.path()).ok());
}

TEST(SiteSettingsFile, aCountPastTheEndTakesWhatIsThereAndMissingLinesStayEmpty)
{
    const settings::SiteSettings site = settings::parseSiteSettings("Ruby = ON\r\nIndexLoop = 99\r\nabc");
    EXPECT_TRUE(site.convertRuby);
    EXPECT_EQ(site.indexLoop, QStringLiteral("abc"));
    EXPECT_TRUE(site.url.isEmpty());
    EXPECT_TRUE(site.indexHeader.isEmpty());
}

TEST(SiteUrl, isAnAbsoluteHttpAddressEndingInASlash)
{
    const struct {
        const char *typed;
        std::optional<QString> taken;
    } cases[] = {
        {"https://example.jp/diary/", QStringLiteral("https://example.jp/diary/")},
        {"https://example.jp/diary", QStringLiteral("https://example.jp/diary/")},
        {"http://example.jp", QStringLiteral("http://example.jp/")},
        {"  https://example.jp/  ", QStringLiteral("https://example.jp/")},
        {"", QString()},
        {"example.jp/diary/", std::nullopt},
        {"ftp://example.jp/diary/", std::nullopt},
        {"/diary/", std::nullopt},
        {"https:///diary/", std::nullopt},
        {"https://example.jp/a b/", std::nullopt},
        {"https://example.jp/?page=1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settings::siteUrlFrom(QString::fromUtf8(c.typed)), c.taken) << c.typed;
}
