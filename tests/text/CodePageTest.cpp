#include "text/CodePage.h"

#include <gtest/gtest.h>

using namespace vorendel;

namespace {

struct Sample {
    const char *name;
    const char *utf8;
    QByteArray cp932;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Sample &c, std::ostream *out) { *out << c.name; }

class CodePageSamples : public ::testing::TestWithParam<Sample> {};

TEST_P(CodePageSamples, encodesToTheWindowsBytesAndDecodesBack)
{
    const Sample &sample = GetParam();
    const QString text = QString::fromUtf8(sample.utf8);
    EXPECT_EQ(codepage::encode(text).toHex(' '), sample.cp932.toHex(' '));
    EXPECT_EQ(codepage::decode(sample.cp932), text);
    EXPECT_TRUE(codepage::canEncode(text));
}

INSTANTIATE_TEST_SUITE_P(
    Cp932, CodePageSamples,
    ::testing::Values(Sample{"diary", "日記", QByteArray::fromHex("93FA8B4C")},
                      Sample{"fullwidthTilde", "～", QByteArray::fromHex("8160")},
                      Sample{"circledOne", "①", QByteArray::fromHex("8740")},
                      Sample{"halfwidthKana", "ｱ", QByteArray::fromHex("B1")},
                      Sample{"asciiAndCrLf", "a\r\nb", QByteArray("a\r\nb")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodePage, minusSignTakesTheFullwidthHyphenMinusByteAsWindowsDoes)
{
    // U+2212 has no code of its own: like Windows, CP932 writes 81 7C, which reads back as U+FF0D.
    EXPECT_EQ(codepage::encode(QString::fromUtf8("−")).toHex(), QByteArray("817c"));
    EXPECT_EQ(codepage::decode(QByteArray::fromHex("817C")), QString::fromUtf8("－"));
}

TEST(CodePage, charactersWithoutCp932FormBecomeNumericReferences)
{
    EXPECT_EQ(codepage::encode(QString::fromUtf8("a😀b")), QByteArray("a&#128512;b"));
    EXPECT_EQ(codepage::encode(QString::fromUtf8("é日")), QByteArray("&#233;\x93\xFA"));
    EXPECT_FALSE(codepage::canEncode(QString::fromUtf8("😀")));
}

TEST(CodePage, invalidBytesDecodeToReplacementCharacters)
{
    // 0x81 0x20 is a lead byte with an invalid trail; 0xA0 is unassigned; 0x93 alone is truncated.
    const QString decoded = codepage::decode(QByteArray::fromHex("41812042A0") + QByteArray::fromHex("93"));
    EXPECT_EQ(decoded, QString::fromUtf8("A\uFFFD B\uFFFD\uFFFD"));
}

TEST(CodePage, emptyTextIsEmptyBytes)
{
    EXPECT_TRUE(codepage::encode(QString()).isEmpty());
    EXPECT_TRUE(codepage::decode(QByteArray()).isEmpty());
}

}  // namespace
