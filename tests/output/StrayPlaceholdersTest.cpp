/*
 * Checks which placeholders output::strayPlaceholders reports when a template part holds ones it
 * does not replace. Each row of the table at the end supplies three templates and the list
 * expected for them. The test body copies the templates into a FormatSettings and compares the
 * whole result, so order and repetition count as well as content.
 */
#include "output/StrayPlaceholders.h"

#include <gtest/gtest.h>

using namespace vorendel;
using vorendel::output::StrayPlaceholder;
using vorendel::output::TemplatePart;

namespace {

struct StrayCase {
    const char *name;
    const char *header;
    const char *loop;
    const char *footer;
    std::vector<StrayPlaceholder> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints a
// parameter. Without it a failing row would be shown as raw bytes.
void PrintTo(const StrayCase &c, std::ostream *os)
{
    *os << c.name;
}

StrayPlaceholder stray(TemplatePart part, const char *placeholder)
{
    return {part, QString::fromLatin1(placeholder)};
}

class StrayPlaceholdersTest : public ::testing::TestWithParam<StrayCase> {};

TEST_P(StrayPlaceholdersTest, namesEachPlaceholderThePartDoesNotReplace)
{
    const StrayCase &c = GetParam();
    settings::FormatSettings format;
    format.Header = QString::fromUtf8(c.header);
    format.Loop = QString::fromUtf8(c.loop);
    format.Footer = QString::fromUtf8(c.footer);
    EXPECT_EQ(output::strayPlaceholders(format), c.expected);
}

// The order within a part does not follow the template: a footer of "%S %T %W %D" is reported as
// %D, %W, %T, %S. Three %S in one header give one entry, yet the same %S in the footer gives
// another. The row's name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Templates, StrayPlaceholdersTest,
    ::testing::Values(
        StrayCase{"everyPlaceholderWhereItBelongs", "<h1>%Y年%M月</h1><a href=\"%B\">%N</a>",
                  "%Y/%M/%D (%W) %T<p>%S</p>", "%Y %M <a href=\"%B\">前</a><a href=\"%N\">次</a>", {}},
        StrayCase{"titleInTheHeader", "<title>%T</title>", "%T", "", {stray(TemplatePart::Header, "%T")}},
        StrayCase{"pageNamesInTheLoop", "", "<a href=\"%B\">%N</a> %S", "",
                  {stray(TemplatePart::Loop, "%B"), stray(TemplatePart::Loop, "%N")}},
        StrayCase{"dayFieldsInTheFooterInTableOrder", "", "", "%S %T %W %D",
                  {stray(TemplatePart::Footer, "%D"), stray(TemplatePart::Footer, "%W"),
                   stray(TemplatePart::Footer, "%T"), stray(TemplatePart::Footer, "%S")}},
        StrayCase{"oncePerPartHowEverOftenItStands", "%S %S %S", "%N%N", "%S",
                  {stray(TemplatePart::Header, "%S"), stray(TemplatePart::Loop, "%N"),
                   stray(TemplatePart::Footer, "%S")}},
        StrayCase{"lowerCaseAndUnknownLettersAreNoPlaceholders", "%t %s %Q 100%", "%b %n %%", "%d", {}}),
    [](const ::testing::TestParamInfo<StrayCase> &info) { return std::string(info.param.name); });

}  // namespace
