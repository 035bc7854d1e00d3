#include "diary/EntryFiles.h"
#include "output/MonthPageRenderer.h"
#include "sets/SetList.h"
#include "settings/FormatSettings.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;

namespace {

// Bytes a person's file may hold that are not plain CP932 text, and the text
// they read as. A byte that starts no character reads as U+DC00 + byte.
struct ByteForm {
    const char *name;
    QByteArray bytes;
    QString text;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ByteForm &c, std::ostream *out) { *out << c.name; }

QString utf16(const char16_t *text)
{
    return QStringView(text).toString();
}

class ByteFidelity : public ::testing::TestWithParam<ByteForm> {};

TEST_P(ByteFidelity, decodesToCharactersOrKeptBytesAndEncodesToTheSameBytes)
{
    const ByteForm &form = GetParam();
    const QString decoded = text::decode(form.bytes);
    EXPECT_EQ(decoded, form.text);
    EXPECT_FALSE(decoded.contains(QChar(0xFFFD)));
    EXPECT_EQ(text::encode(decoded).toHex(' '), form.bytes.toHex(' '));
}

TEST_P(ByteFidelity, aFileReadAndWrittenBackIsByteIdentical)
{
    const ByteForm &form = GetParam();
    TempFolder folder;
    writeFileBytes(folder / "entry.qhs", form.bytes);
    Result<QString> text = text::readText(folder / "entry.qhs");
    ASSERT_TRUE(text);
    ASSERT_TRUE(text::writeText(folder / "entry.qhs", text.value()));
    EXPECT_EQ(readFileBytes(folder / "entry.qhs").toHex(' '), form.bytes.toHex(' '));
}

TEST_P(ByteFidelity, linesReadAndWrittenBackWithCrLfAreByteIdentical)
{
    // The list and settings files are read by line and written line by line.
    const ByteForm &form = GetParam();
    TempFolder folder;
    const QByteArray file = form.bytes + "\r\n";
    writeFileBytes(folder / "SetList.txt", file);
    Result<QStringList> lines = text::readLines(folder / "SetList.txt");
    ASSERT_TRUE(lines);
    ASSERT_TRUE(text::writeText(folder / "SetList.txt", lines.value().join(text::CrLf) + text::CrLf));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt").toHex(' '), file.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Cp932, ByteFidelity,
    ::testing::Values(
        // Windows maps these five bytes to characters: U+0080 and private-use ones.
        ByteForm{"byte80", QByteArray::fromHex("418042"), utf16(u"A\u0080B")},
        ByteForm{"byteA0", QByteArray::fromHex("41A042"), utf16(u"A\uF8F0B")},
        ByteForm{"byteFD", QByteArray::fromHex("FD"), utf16(u"\uF8F1")},
        ByteForm{"byteFE", QByteArray::fromHex("FE"), utf16(u"\uF8F2")},
        ByteForm{"byteFF", QByteArray::fromHex("FF"), utf16(u"\uF8F3")},
        // A lead byte that starts no character is kept; the byte after it is read anew.
        ByteForm{"leadWithInvalidTrail", QByteArray::fromHex("8120"), utf16(u"\xDC81" u" ")},
        ByteForm{"unassignedPair", QByteArray::fromHex("8540"), utf16(u"\xDC85" u"@")},
        ByteForm{"leadByteAtTheEnd", QByteArray::fromHex("93FA93"), utf16(u"\u65E5\xDC93")},
        ByteForm{"leadByteAlone", QByteArray::fromHex("93"), utf16(u"\xDC93")},
        ByteForm{"leadBeforeCrLf", QByteArray::fromHex("930D0A41"), utf16(u"\xDC93" u"\r\nA")},
        ByteForm{"leadBeforeLead", QByteArray::fromHex("858540"), utf16(u"\xDC85\xDC85" u"@")},
        ByteForm{"leadBeforeACharacter", QByteArray::fromHex("8593FA"), utf16(u"\xDC85\u65E5")},
        ByteForm{"leadBeforeBytesThatAreNoTrail", QByteArray::fromHex("817F81FD"), utf16(u"\xDC81\u007F\xDC81\uF8F1")},
        // The second bytes of 日 (93 FA) and あ (82 A0) without their lead bytes.
        ByteForm{"trailBytesAlone", QByteArray::fromHex("FA0D0AA0"), utf16(u"\xDCFA" u"\r\n\uF8F0")},
        ByteForm{"mixedWithTextAndLineEnds",
                 QByteArray::fromHex("93FA8B4C0D0A80A0FDFEFF0D0A8540B18120410D0AFC"),
                 utf16(u"\u65E5\u8A18\r\n\u0080\uF8F0\uF8F1\uF8F2\uF8F3\r\n\xDC85" u"@\uFF71\xDC81" u" A\r\n\xDCFC")}),
    [](const auto &info) { return std::string(info.param.name); });

// The forms above in one run of bytes, as in a line of a person's file.
const QByteArray OddBytes = QByteArray::fromHex("8540" "80A0FDFEFF" "8120" "93");

// An entry with the bytes in its title and in both lines of its body.
const QByteArray EntryBytes = "t" + OddBytes + "\r\nb" + OddBytes + "\r\n" + OddBytes;

// A QH.cfg with the bytes in every template, ReturnToBR on.
QByteArray qhCfgBytes(const QByteArray &loop)
{
    return "<p>" + OddBytes + "\r\n<!--- Header End --->\r\n" + loop + "\r\n<!--- Loop End --->\r\n" + OddBytes +
           "\r\n<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = ON";
}

TEST(ByteFidelityOfSetFiles, anEntryLoadedAndSavedUneditedKeepsItsBytes)
{
    TempFolder set;
    const QDate day(2004, 4, 3);
    std::filesystem::create_directory(set / "200404");
    writeFileBytes(diary::EntryPath(set.path(), day), EntryBytes);
    Result<diary::Entry> entry = diary::LoadEntry(set.path(), day);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(diary::SaveEntry(set.path(), day, entry.value()));
    EXPECT_EQ(readFileBytes(diary::EntryPath(set.path(), day)).toHex(' '), EntryBytes.toHex(' '));
}

TEST(ByteFidelityOfSetFiles, qhCfgLoadedAndSavedUneditedKeepsItsBytes)
{
    TempFolder set;
    const QByteArray file = qhCfgBytes("[%T]" + OddBytes);
    writeFileBytes(set / "QH.cfg", file);
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(set / "QH.cfg");
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(settings::SaveFormatSettings(set / "QH.cfg", loaded.value()));
    EXPECT_EQ(readFileBytes(set / "QH.cfg").toHex(' '), file.toHex(' '));
}

TEST(ByteFidelityOfSetFiles, aSetListReadAndWrittenKeepsTheBytesOfItsNames)
{
    TempFolder program;
    const QByteArray file = "a" + OddBytes + "\r\nb\r\n";
    writeFileBytes(program / "SetList.txt", file);
    Result<sets::SetList> list = sets::readSetList(program.path());
    ASSERT_TRUE(list);
    ASSERT_TRUE(sets::writeSetList(program.path(), list.value()));
    EXPECT_EQ(readFileBytes(program / "SetList.txt").toHex(' '), file.toHex(' '));
}

TEST(ByteFidelityOfSetFiles, aPageCarriesTheBytesOfTemplatesAndEntriesUnchanged)
{
    TempFolder set;
    writeFileBytes(set / "QH.cfg", qhCfgBytes("[%T|%S]" + OddBytes));
    std::filesystem::create_directory(set / "200404");
    writeFileBytes(set / "200404" / "3.qhs", EntryBytes);
    Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(set / "QH.cfg");
    ASSERT_TRUE(loaded);
    const output::WeekdayNames names = output::weekdayNamesOf(QLocale(QLocale::Japanese));
    ASSERT_TRUE(output::RenderMonthPage(set.path(), loaded.value(), 2004, 4, names));
    const QByteArray page = "<p>" + OddBytes + "[t" + OddBytes + "|b" + OddBytes + "<BR>" + OddBytes + "]" + OddBytes +
                            OddBytes;
    EXPECT_EQ(readFileBytes(set / "200404.html").toHex(' '), page.toHex(' '));
}

}  // namespace
