/*
 * Checks the defaults file that ships with the program, at a path the build supplies as a macro.
 * One test takes the file through loading and writing back, the other looks for the parts a month
 * page needs in the loaded templates.
 */
#include "settings/FormatSettings.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

using namespace vorendel;
using vorendel::tests::readFileBytes;

namespace {

const std::filesystem::path ShippedDefaults = VORENDEL_SHIPPED_DEFAULTS;

TEST(ShippedDefaults, areAFileTheProgramWritesByteForByte)
{
    const QByteArray bytes = readFileBytes(ShippedDefaults);
    EXPECT_TRUE(text::canEncode(text::decode(bytes))) << "every byte is CP932 text";
    EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends CR LF";
    EXPECT_FALSE(bytes.endsWith("\r\n")) << "no line end after the last flag";
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(ShippedDefaults);
    ASSERT_TRUE(loaded);
    // Loading and writing back must give the same bytes, so saving unchanged settings does not
    // alter the file.
    EXPECT_EQ(text::encode(settings::formatSettingsText(loaded.value())), bytes);
}

TEST(ShippedDefaults, makeAJapaneseMonthPageLinkedToItsNeighbours)
{
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(ShippedDefaults);
    ASSERT_TRUE(loaded);
    const settings::FormatSettings &s = loaded.value();
    EXPECT_TRUE(s.Header.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(s.Header.contains(QStringLiteral("<html lang=\"ja\">")));
    EXPECT_TRUE(s.Header.contains(QStringLiteral("<meta charset=\"Shift_JIS\">")));
    // Both links are wanted in the header and in the footer, so a page can be left from either
    // end.
    for (const char *link : {"href=\"%B\"", "href=\"%N\""}) {
        EXPECT_TRUE(s.Header.contains(QLatin1String(link)));
        EXPECT_TRUE(s.Footer.contains(QLatin1String(link)));
    }
    // These belong to the loop part, so they are looked for there and not in the header or footer.
    for (const char *placeholder : {"%Y", "%M", "%D", "%W", "%T", "%S"})
        EXPECT_TRUE(s.Loop.contains(QLatin1String(placeholder))) << placeholder;
    EXPECT_TRUE(s.Footer.contains(QStringLiteral("</html>")));
    EXPECT_TRUE(s.ReturnToBR);
    EXPECT_FALSE(s.AutoCreate);
}

}  // namespace
