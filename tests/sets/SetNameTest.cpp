/*
 * Runs a table of candidate names through one parameterised test. Each row holds a name and the
 * expected verdict, and the test puts the same string to isUsableSetName and to checkSetName, so
 * the plain yes or no and the checked result have to agree. The row's label becomes the test's
 * name and its printed form.
 */
#include "sets/SetName.h"

#include <gtest/gtest.h>

using namespace vorendel::sets;

namespace {

struct NameCase {
    const char *name;
    QString setName;
    bool usable;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const NameCase &c, std::ostream *out) { *out << c.name; }

class SetNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SetNames, areUsableOnlyAsOneSafeFolderName)
{
    // Both functions are asked, because a rule added to one of them alone would let a caller of
    // the other accept a name that the first refuses.
    EXPECT_EQ(isUsableSetName(GetParam().setName), GetParam().usable);
    EXPECT_EQ(checkSetName(GetParam().setName).ok(), GetParam().usable);
}

// The length rows sit on both sides of a limit: 255 ASCII characters pass and 256 do not. The last
// row has just 100 characters, but U+65E5 takes three bytes in UTF-8, which makes 300 bytes, so a
// check that counted characters would wrongly pass it.
INSTANTIATE_TEST_SUITE_P(
    Names, SetNames,
    ::testing::Values(NameCase{"japanese", QString::fromUtf8("日記 2024"), true},
                      NameCase{"leadingAndTrailingBlanksKept", QStringLiteral(" a "), true},
                      NameCase{"dotsInside", QStringLiteral("a..b"), true},
                      NameCase{"dot", QStringLiteral("."), false},
                      NameCase{"dotDot", QStringLiteral(".."), false},
                      NameCase{"slash", QStringLiteral("a/b"), false},
                      NameCase{"backslash", QStringLiteral("a\\b"), false},
                      NameCase{"tab", QStringLiteral("a\tb"), false},
                      NameCase{"lineBreak", QStringLiteral("a\r\nb"), false},
                      NameCase{"emoji", QString::fromUtf8("日記😀"), false},
                      // Written one way only: SetList.txt would give back another name.
                      NameCase{"minusSignReadsBackAsFullwidthHyphen", QString::fromUtf8("A−B"), false},
                      NameCase{"yenSignReadsBackAsBackslash", QString::fromUtf8("¥100"), false},
                      NameCase{"overlineReadsBackAsTilde", QString::fromUtf8("a‾b"), false},
                      NameCase{"fullwidthHyphenRoundTrips", QString::fromUtf8("A－B"), true},
                      NameCase{"longestAscii", QString(255, QLatin1Char('a')), true},
                      NameCase{"tooLong", QString(256, QLatin1Char('a')), false},
                      NameCase{"tooLongInUtf8", QString(100, QChar(0x65E5)), false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
