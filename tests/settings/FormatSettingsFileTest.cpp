/*
 * Pins down the format of QH.cfg byte by byte: three templates, each followed by its marker line,
 * and then three flag lines. Settings are saved to a temporary file and compared with literal
 * bytes, and literal bytes are loaded and compared with settings, so the two directions are tested
 * separately. Further tests load files that the writer would not produce, and make saving fail
 * while an earlier file is in place.
 */
#include "settings/FormatSettings.h"
#include "support/FailureText.h"

#include "support/TempFolder.h"
#include "support/WriteFailures.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::settings;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyWriteFailure;
using vorendel::tests::WriteFailure;
using vorendel::tests::WriteFailureName;
using vorendel::tests::expectSaveFailsCleanly;

namespace {

// An empty template still takes up one empty line before its marker, and the last flag has no line
// end after it. Both are part of the format, so tidying this text would change what the tests
// demand.
const QByteArray EmptySettingsBytes = "\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                                      "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF";

// If loading fails, the test is marked as failed and default settings are returned, so the caller
// can finish its comparisons without touching a value that is not there.
FormatSettings loadBytes(const QByteArray &bytes)
{
    TempFolder folder;
    writeFileBytes(folder / "QH.cfg", bytes);
    Result<FormatSettings> loaded = LoadFormatSettings(folder / "QH.cfg");
    EXPECT_TRUE(loaded) << vorendel::failureText(loaded.failure());
    return loaded ? loaded.value() : FormatSettings{};
}

// Each call saves into a new folder, so the bytes come from this save alone and not from an
// earlier file.
QByteArray savedBytes(const FormatSettings &settings)
{
    TempFolder folder;
    EXPECT_TRUE(SaveFormatSettings(folder / "QH.cfg", settings));
    return readFileBytes(folder / "QH.cfg");
}

TEST(FormatSettingsFile, emptySettingsAreWrittenAsTheExactBytesAndReadBack)
{
    EXPECT_EQ(savedBytes(FormatSettings{}), EmptySettingsBytes);
    EXPECT_EQ(loadBytes(EmptySettingsBytes), FormatSettings{});
}

struct RoundTrip {
    const char *name;
    FormatSettings settings;
    QByteArray bytes;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RoundTrip &c, std::ostream *out) { *out << c.name; }

class FormatSettingsRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Writing and reading are each compared with the fixed bytes. A plain save and load would also
// pass if both sides made the same mistake.
TEST_P(FormatSettingsRoundTrip, writesTheBytesAndReadsTheSameSettings)
{
    EXPECT_EQ(savedBytes(GetParam().settings), GetParam().bytes);
    EXPECT_EQ(loadBytes(GetParam().bytes), GetParam().settings);
}

FormatSettings withTemplates(const char *header, const char *loop, const char *footer)
{
    FormatSettings settings;
    settings.Header = QString::fromUtf8(header);
    settings.Loop = QString::fromUtf8(loop);
    settings.Footer = QString::fromUtf8(footer);
    return settings;
}

FormatSettings allFlagsOn()
{
    FormatSettings settings;
    settings.Reverse = settings.AutoCreate = settings.ReturnToBR = true;
    return settings;
}

// A line break at the end of a template has to survive: the loop x plus CR LF is written as x, an
// empty line and then the marker, and reading takes off just the last CR LF. The row with the Loop
// marker inside the header shows that a section ends at its own marker only; any other marker in
// it is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatSettingsRoundTrip,
    ::testing::Values(
        RoundTrip{"twoLineHeader", withTemplates("a\r\nb", "", ""),
                  "a\r\nb\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                  "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF"},
        RoundTrip{"loopEndingWithLineBreak", withTemplates("", "x\r\n", ""),
                  "\r\n<!--- Header End --->\r\nx\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                  "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF"},
        RoundTrip{"otherSectionsMarkerInHeader", withTemplates("<!--- Loop End --->", "l", "f"),
                  "<!--- Loop End --->\r\n<!--- Header End --->\r\nl\r\n<!--- Loop End --->\r\nf\r\n"
                  "<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF"},
        RoundTrip{"allFlagsOn", allFlagsOn(),
                  "\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                  "Reverse = ON\r\nAutoCreate = ON\r\nReturnToBR = ON"},
        RoundTrip{"japaneseInCp932", withTemplates("日記", "", ""),
                  cp932("日記") + "\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                                  "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF"}),
    [](const auto &info) { return std::string(info.param.name); });

// Ends with CR LF after the last marker, so that a test can append flag lines directly.
const QByteArray SectionsOnly = "h\r\n<!--- Header End --->\r\nl\r\n<!--- Loop End --->\r\nf\r\n<!--- Footer End --->\r\n";

struct FlagCase {
    const char *name;
    QByteArray flagLines;
    bool reverse;
    bool autoCreate;
    bool returnToBR;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FlagCase &c, std::ostream *out) { *out << c.name; }

class FlagLines : public ::testing::TestWithParam<FlagCase> {};

// The name in a flag line does not choose the flag; the position does, and the whole line has to
// match the form expected at that place.
TEST_P(FlagLines, areTakenByPositionAndOnlyTheExactOnFormCounts)
{
    const FormatSettings settings = loadBytes(SectionsOnly + GetParam().flagLines);
    EXPECT_EQ(settings.Reverse, GetParam().reverse);
    EXPECT_EQ(settings.AutoCreate, GetParam().autoCreate);
    EXPECT_EQ(settings.ReturnToBR, GetParam().returnToBR);
    // The footer is checked in each case, because flag lines that are not recognised must be
    // ignored and not fall back into the template before them.
    EXPECT_EQ(settings.Footer, QStringLiteral("f"));
}

// In otherOrderByPosition the first line reads AutoCreate = ON where Reverse = ON is expected, so
// Reverse stays off; the second is off for the same reason, and the third is in its place and
// counts. Lines after the third change nothing, and a line that is absent leaves its flag off.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagLines,
    ::testing::Values(FlagCase{"allOn", "Reverse = ON\r\nAutoCreate = ON\r\nReturnToBR = ON", true, true, true},
                      FlagCase{"lowerCase", "Reverse = on\r\nAutoCreate = on\r\nReturnToBR = on", false, false, false},
                      FlagCase{"trailingSpace", "Reverse = ON \r\nAutoCreate = ON \r\nReturnToBR = ON ", false, false,
                               false},
                      FlagCase{"noSpacesAroundEquals", "Reverse=ON\r\nAutoCreate=ON\r\nReturnToBR=ON", false, false,
                               false},
                      FlagCase{"otherOrderByPosition", "AutoCreate = ON\r\nReverse = ON\r\nReturnToBR = ON", false,
                               false, true},
                      FlagCase{"lineEndAfterLastFlag", "Reverse = ON\r\nAutoCreate = OFF\r\nReturnToBR = ON\r\n", true,
                               false, true},
                      FlagCase{"furtherLinesIgnored", "Reverse = OFF\r\nAutoCreate = ON\r\nReturnToBR = OFF\r\nx\r\ny",
                               false, true, false},
                      FlagCase{"missingFlagLinesAreOff", "Reverse = ON", true, false, false},
                      FlagCase{"noFlagLines", "", false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormatSettingsFile, shapesTheWriterNeverProducesReadWithoutFailing)
{
    // A section with no line before its marker is an empty template.
    const FormatSettings noLines = loadBytes("<!--- Header End --->\r\n<!--- Loop End --->\r\nf\r\n<!--- Footer End --->");
    EXPECT_EQ(noLines.Header, QString());
    EXPECT_EQ(noLines.Loop, QString());
    EXPECT_EQ(noLines.Footer, QStringLiteral("f"));

    // A missing marker: the section keeps the rest of the file, nothing is lost or invented.
    const FormatSettings noMarker = loadBytes("h1\r\nh2\r\nReverse = ON");
    // No marker ends the header, so it takes in all three lines, the last of which looks like a
    // flag. That line is now template text, which is why Reverse stays off below.
    EXPECT_EQ(noMarker.Header, QStringLiteral("h1\r\nh2\r\nReverse = ON"));
    EXPECT_EQ(noMarker.Loop, QString());
    EXPECT_FALSE(noMarker.Reverse);

    // A file without any bytes loads as default settings, whereas a file that does not exist is a
    // failure.
    EXPECT_EQ(loadBytes(QByteArray()), FormatSettings{});
}

TEST(FormatSettingsFile, readsLoneLeadBytesAndLoneLineFeedsAsTheDecodedLinesHoldThem)
{
    // A lead byte alone at the end of a template line stays a kept byte, the
    // CR LF after it still ends the line.
    const FormatSettings kept = loadBytes("h\x88\r\n<!--- Header End --->\r\n\x88\r\n<!--- Loop End --->\r\n"
                                          "\x93\xfa\r\n<!--- Footer End --->\r\nReverse = ON");
    // The byte 0x88 starts a two-byte character in CP932, but CR cannot be its second byte. It is
    // kept as U+DC88, that is 0xDC00 plus the byte, instead of swallowing the CR and joining two
    // lines. The bytes 93 FA in the footer form a complete pair and decode to 日.
    EXPECT_EQ(kept.Header, QString::fromUtf16(u"h\xDC88"));
    EXPECT_EQ(kept.Loop, QString::fromUtf16(u"\xDC88"));
    EXPECT_EQ(kept.Footer, QStringLiteral("日"));
    EXPECT_TRUE(kept.Reverse);

    // A lone LF in a template: its lines are joined with CR LF.
    const FormatSettings loneLf = loadBytes("h1\nh2\r\n<!--- Header End --->\r\nl\r\n<!--- Loop End --->\r\n"
                                            "f\n<!--- Footer End --->\nReverse = ON");
    // The LF between h1 and h2 counts as a line end when reading, and the header is put together
    // again with CR LF. Saving these settings would therefore not give back the same bytes.
    EXPECT_EQ(loneLf.Header, QStringLiteral("h1\r\nh2"));
    EXPECT_EQ(loneLf.Loop, QStringLiteral("l"));
    EXPECT_EQ(loneLf.Footer, QStringLiteral("f"));
    // The footer's marker line also ends with a lone LF, and the flag after it is still found.
    EXPECT_TRUE(loneLf.Reverse);
}

TEST(FormatSettingsFile, aMissingFileIsAFailureWithItsReason)
{
    TempFolder folder;
    Result<FormatSettings> loaded = LoadFormatSettings(folder / "QH.cfg");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().problem, Problem::System);
    EXPECT_EQ(loaded.failure().path, folder / "QH.cfg");
}

class FormatSettingsSaveFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(FormatSettingsSaveFailure, givesQhCfgsPathAndTheReasonAndLeavesTheEarlierFile)
{
    TempFolder folder;
    // The earlier file holds the empty settings and the save tries to write others with all flags
    // on, so a file that was partly or wholly replaced differs from the bytes put here.
    writeFileBytes(folder / "QH.cfg", EmptySettingsBytes);
    expectSaveFailsCleanly(GetParam(), folder / "QH.cfg",
                                    [&] { return SaveFormatSettings(folder / "QH.cfg", allFlagsOn()); });
}

// Creates one test for each write failure that the support code lists, so a failure added there is
// covered here without any change.
INSTANTIATE_TEST_SUITE_P(EveryStep, FormatSettingsSaveFailure, ::testing::ValuesIn(everyWriteFailure()),
                         WriteFailureName());

// A template line equal to the template's own marker cannot be told apart from the end of its
// section when the file is read. The check is about whole lines: a marker with text before it on
// the same line is harmless, and so is the marker of another section.
TEST(FormatSettingsFile, findsATemplateLineThatEqualsItsOwnMarker)
{
    EXPECT_TRUE(templateHoldsItsMarker(QStringLiteral("a\r\n<!--- Loop End --->\r\nb"), LoopEndMarker));
    EXPECT_FALSE(templateHoldsItsMarker(QStringLiteral("a <!--- Loop End --->"), LoopEndMarker));
    EXPECT_FALSE(templateHoldsItsMarker(QStringLiteral("<!--- Header End --->"), LoopEndMarker));
}

}  // namespace
