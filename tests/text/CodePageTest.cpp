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
    EXPECT_EQ(text::encode(text).toHex(' '), sample.cp932.toHex(' '));
    EXPECT_EQ(text::decode(sample.cp932), text);
    EXPECT_TRUE(text::canEncode(text));
}

INSTANTIATE_TEST_SUITE_P(
    Cp932, CodePageSamples,
    ::testing::Values(Sample{"diary", "日記", QByteArray::fromHex("93FA8B4C")},
                      Sample{"fullwidthTilde", "～", QByteArray::fromHex("8160")},
                      Sample{"circledOne", "①", QByteArray::fromHex("8740")},
                      Sample{"halfwidthKana", "ｱ", QByteArray::fromHex("B1")},
                      Sample{"asciiAndCrLf", "a\r\nb", QByteArray("a\r\nb")},
                      // The five bytes Windows maps to characters of their own.
                      Sample{"windowsByte80", "\u0080", QByteArray::fromHex("80")},
                      Sample{"windowsByteA0", "\uF8F0", QByteArray::fromHex("A0")},
                      Sample{"windowsByteFD", "\uF8F1", QByteArray::fromHex("FD")},
                      Sample{"windowsByteFE", "\uF8F2", QByteArray::fromHex("FE")},
                      Sample{"windowsByteFF", "\uF8F3", QByteArray::fromHex("FF")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodePage, minusSignTakesTheFullwidthHyphenMinusByteAsWindowsDoes)
{
    // U+2212 has no code of its own: like Windows, CP932 writes 81 7C, which reads back as U+FF0D.
    EXPECT_EQ(text::encode(QString::fromUtf8("−")).toHex(), QByteArray("817c"));
    EXPECT_EQ(text::decode(QByteArray::fromHex("817C")), QString::fromUtf8("－"));
}

TEST(CodePage, charactersWithoutCp932FormBecomeNumericReferences)
{
    EXPECT_EQ(text::encode(QString::fromUtf8("a😀b")), QByteArray("a&#128512;b"));
    EXPECT_EQ(text::encode(QString::fromUtf8("é日")), QByteArray("&#233;\x93\xFA"));
    EXPECT_FALSE(text::canEncode(QString::fromUtf8("😀")));
}

TEST(CodePage, keptBytesGoBackToTheirBytesButAreNoEncodableText)
{
    const QString kept = QStringLiteral("a") + QChar(0xDC85) + QChar(0xDCFF) + QStringLiteral("b");
    EXPECT_EQ(text::encode(kept), QByteArray("a\x85\xFF" "b"));
    EXPECT_FALSE(text::canEncode(kept));
    // Other lone surrogates are no bytes of a file: they stay references, as
    // does a real character written as a surrogate pair next to a kept byte.
    EXPECT_EQ(text::encode(QString(QChar(0xDC41))), QByteArray("&#56385;"));
    EXPECT_EQ(text::encode(QString(QChar(0xD800))), QByteArray("&#55296;"));
    EXPECT_EQ(text::encode(QString::fromUtf8("😀") + QChar(0xDC93)), QByteArray("&#128512;\x93"));
}

TEST(CodePage, emptyTextIsEmptyBytes)
{
    EXPECT_TRUE(text::encode(QString()).isEmpty());
    EXPECT_TRUE(text::decode(QByteArray()).isEmpty());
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

QString fromUtf16Bytes(const QByteArray &utf16)
{
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

bool isLeadByte(int byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

QChar keptByte(int byte)
{
    return QChar(static_cast<char16_t>(0xDC00 + byte));
}

// glibc rejects these bytes; Windows maps them to characters of their own.
struct WindowsOnlyByte {
    int byte;
    char16_t unit;
};
constexpr WindowsOnlyByte WindowsOnlyBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

template <typename Matches>
const WindowsOnlyByte *windowsOnlyByte(Matches matches)
{
    for (const WindowsOnlyByte &windows : WindowsOnlyBytes)
        if (matches(windows))
            return &windows;
    return nullptr;
}

TEST(CodePage, decodesEverySingleByteAsGlibcOrWindowsDoes)
{
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const QByteArray code(1, static_cast<char>(byte));
        const std::optional<QByteArray> utf16 = iconvConvert("UTF-16LE", "CP932", code);
        const WindowsOnlyByte *windows = windowsOnlyByte([byte](const WindowsOnlyByte &w) { return w.byte == byte; });
        ASSERT_EQ(utf16.has_value(), !isLeadByte(byte) && !windows) << std::hex << byte;
        const QString expected = windows ? QString(QChar(windows->unit))
                                 : utf16 ? fromUtf16Bytes(*utf16)
                                         : QString(keptByte(byte));
        ASSERT_EQ(text::decode(code), expected) << std::hex << byte;
    }
}

TEST(CodePage, decodesEveryDoubleByteCodeAsGlibcDoesAndKeepsTheLeadByteOfEveryOtherPair)
{
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const QByteArray code = QByteArray(1, static_cast<char>(lead)) + QByteArray(1, static_cast<char>(trail));
            const std::optional<QByteArray> utf16 = iconvConvert("UTF-16LE", "CP932", code);
            const QString expected = utf16 ? fromUtf16Bytes(*utf16)
                                           : keptByte(lead) + text::decode(QByteArray(1, static_cast<char>(trail)));
            ASSERT_EQ(text::decode(code), expected) << code.toHex().toStdString();
        }
    }
}

TEST(CodePage, everyTwoBytesDecodeWithoutReplacementAndEncodeBackUnlessTheCodeIsHeldTwice)
{
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            const QByteArray bytes = QByteArray(1, static_cast<char>(first)) + QByteArray(1, static_cast<char>(second));
            const QString decoded = text::decode(bytes);
            ASSERT_FALSE(decoded.contains(QChar(0xFFFD))) << bytes.toHex().toStdString();
            const QByteArray encoded = text::encode(decoded);
            if (encoded == bytes)
                continue;
            // Only a character that two codes decode to may come back in the
            // other form, the one the code page's own encoder writes for it.
            ASSERT_EQ(decoded.size(), 1) << bytes.toHex().toStdString();
            const QByteArray utf16(reinterpret_cast<const char *>(decoded.utf16()), 2);
            ASSERT_EQ(text::decode(encoded), decoded) << bytes.toHex().toStdString();
            ASSERT_EQ(iconvConvert("CP932", "UTF-16LE", utf16), std::optional<QByteArray>(encoded))
                << bytes.toHex().toStdString();
        }
    }
}

// A lead byte that decode() kept alone, then a character that the code page
// holds twice: the form Windows writes for that character may start with a
// byte that joins the kept lead byte into a code (EA 81 is a kanji, so
// "￢" as 81 CA would read back as that kanji and a half-width kana). It
// takes another of its codes there, and the text reads back the same.
TEST(CodePage, aCharacterHeldTwiceAfterAKeptLeadByteReadsBackAsTheSameText)
{
    const struct {
        const char *bytes;
        const char *written;
    } samples[] = {
        {"EAEEF9", "eaeef9"},      // "￢", which Windows writes 81 CA
        {"EAFA4A", "eafa4a"},      // "Ⅰ", which Windows writes 87 54
        {"EFEEEEF3", "efeeeef3"},  // "ⅴ", which Windows writes FA 44; EE FA is a code
    };
    for (const auto &sample : samples) {
        const QString text = text::decode(QByteArray::fromHex(sample.bytes));
        EXPECT_EQ(text::encode(text).toHex(), QByteArray(sample.written)) << sample.bytes;
        EXPECT_EQ(text::decode(text::encode(text)), text) << sample.bytes;
    }
    // Elsewhere such a character keeps the form Windows writes.
    EXPECT_EQ(text::encode(text::decode(QByteArray::fromHex("41EEF9"))).toHex(), QByteArray("4181ca"));

    for (int kept = 0x81; kept <= 0xFC; ++kept) {
        if (!isLeadByte(kept))
            continue;
        for (int code = 0x8100; code <= 0xFCFF; ++code) {
            const QByteArray pair = QByteArray(1, static_cast<char>(code >> 8)) + QByteArray(1, static_cast<char>(code));
            const QString character = text::decode(pair);
            if (character.size() != 1 || character.at(0).isSurrogate())
                continue;
            const QByteArray bytes = QByteArray(1, static_cast<char>(kept)) + pair;
            const QString text = text::decode(bytes);
            if (text != keptByte(kept) + character)
                continue;  // the kept byte and the code's lead byte are a code themselves
            ASSERT_EQ(text::decode(text::encode(text)), text) << bytes.toHex().toStdString();
        }
    }
}

TEST(CodePage, encodesEveryBmpCharacterAsGlibcOrWindowsDoes)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const QString text(QChar(static_cast<char16_t>(unit)));
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), 2);
        const WindowsOnlyByte *windows = windowsOnlyByte([unit](const WindowsOnlyByte &w) { return w.unit == unit; });
        const std::optional<QByteArray> expected = windows ? QByteArray(1, static_cast<char>(windows->byte))
                                                           : iconvConvert("CP932", "UTF-16LE", utf16);
        const QByteArray reference = expected ? *expected : "&#" + QByteArray::number(uint(unit)) + ";";
        ASSERT_EQ(text::encode(text), reference) << std::hex << uint(unit);
        ASSERT_EQ(text::canEncode(text), expected.has_value()) << std::hex << uint(unit);
    }
}

TEST(CodePage, encodesEveryLoneSurrogate)
{
    for (char16_t unit = 0xD800; unit <= 0xDFFF; ++unit) {
        const QString text(QChar{unit});
        const bool keptByte = unit >= 0xDC80 && unit <= 0xDCFF;
        const QByteArray expected = keptByte ? QByteArray(1, static_cast<char>(unit - 0xDC00))
                                             : "&#" + QByteArray::number(uint(unit)) + ";";
        ASSERT_EQ(text::encode(text), expected) << std::hex << uint(unit);
        ASSERT_FALSE(text::canEncode(text)) << std::hex << uint(unit);
    }
}

}  // namespace
