#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>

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

namespace {

// glibc's CP932 converter, one sequence at a time: the reference the
// code page's tables must agree with for every code.
std::optional<QByteArray> iconvConvert(const char *to, const char *from, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    QByteArray out(16, '\0');
    char *inPtr = const_cast<char *>(in.constData());
    char *outPtr = out.data();
    size_t inLeft = static_cast<size_t>(in.size());
    size_t outLeft = static_cast<size_t>(out.size());
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

TEST(CodePage, decodesEverySingleByteAsGlibcDoes)
{
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const QByteArray code(1, static_cast<char>(byte));
        const std::optional<QByteArray> utf16 = iconvConvert("UTF-16LE", "CP932", code);
        const QString expected = utf16 ? QString(reinterpret_cast<const QChar *>(utf16->constData()), utf16->size() / 2)
                                       : QString(QChar(0xFFFD));
        ASSERT_EQ(codepage::decode(code), expected) << std::hex << byte;
    }
}

TEST(CodePage, decodesEveryDoubleByteCodeAsGlibcDoes)
{
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const QByteArray code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<QByteArray> utf16 = iconvConvert("UTF-16LE", "CP932", code);
            if (!utf16)
                continue;
            const QString expected(reinterpret_cast<const QChar *>(utf16->constData()), utf16->size() / 2);
            ASSERT_EQ(codepage::decode(code), expected) << code.toHex().toStdString();
        }
    }
}

TEST(CodePage, encodesEveryBmpCharacterAsGlibcDoes)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const QString text(QChar(static_cast<char16_t>(unit)));
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), 2);
        const std::optional<QByteArray> expected = iconvConvert("CP932", "UTF-16LE", utf16);
        const QByteArray reference = expected ? *expected : "&#" + QByteArray::number(uint(unit)) + ";";
        ASSERT_EQ(codepage::encode(text), reference) << std::hex << uint(unit);
        ASSERT_EQ(codepage::canEncode(text), expected.has_value()) << std::hex << uint(unit);
    }
}

}  // namespace
