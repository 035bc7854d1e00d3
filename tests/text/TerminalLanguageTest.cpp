/*
 * Passes a table of LC_ALL, LC_MESSAGES and LANG values to japaneseMessagesLocale and compares
 * each answer with the expected one. The values go in as arguments, so no environment variable is
 * set here.
 */
#include "text/windows/TerminalLanguage.h"

#include <gtest/gtest.h>

using vorendel::text::japaneseMessagesLocale;

namespace {

// A null pointer stands for an unset variable, distinct from one that is set but empty.
struct LocaleCase {
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    bool japanese;
};

TEST(TerminalLanguage, theFirstLocaleSetOfLcAllLcMessagesAndLangDecides)
{
    // "j" and "jv_ID.UTF-8" begin like "ja" but must give false, so comparing the first letter
    // alone is not enough.
    const LocaleCase cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", true},
        {nullptr, nullptr, "ja", true},
        {nullptr, "ja_JP.eucJP", "en_US.UTF-8", true},
        {"ja_JP.UTF-8", "C", "C", true},
        // LC_ALL overrides the others, LC_MESSAGES overrides LANG.
        {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
        {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", false},
        // An empty variable counts as unset.
        {"", "", "ja_JP.UTF-8", true},
        {"", nullptr, "", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "j", false},
        {nullptr, nullptr, "jv_ID.UTF-8", false},
    };
    for (const LocaleCase &c : cases)
        EXPECT_EQ(japaneseMessagesLocale(c.lcAll, c.lcMessages, c.lang), c.japanese)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lcMessages ? c.lcMessages : "(unset)") << " / "
            << (c.lang ? c.lang : "(unset)");
}

}  // namespace
