/*
 * Decides from the locale variables whether terminal texts are Japanese.
 */
#include "text/windows/TerminalLanguage.h"

#include <cstdlib>
#include <string_view>

namespace vorendel::text {

bool japaneseMessagesLocale(const char *lcAll, const char *lcMessages, const char *lang)
{
    for (const char *name : {lcAll, lcMessages, lang}) {
        // The first non-empty name settles it: LC_ALL=C with LANG=ja_JP.UTF-8 gives false.
        if (name && *name)
            return std::string_view(name).substr(0, 2) == "ja";
    }
    return false;
}

bool terminalIsJapanese()
{
    return japaneseMessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace vorendel::text
