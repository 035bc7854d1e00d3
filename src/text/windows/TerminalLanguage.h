#pragma once

namespace vorendel::text {

// The language a program's terminal texts (--help, the usage) are given in:
// Japanese when the locale that names the messages' language is Japanese,
// English otherwise. The first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty names it, as for every program; "ja", "ja_JP.UTF-8" and
// "ja_JP.eucJP" are Japanese. A null pointer is an unset variable.
bool japaneseMessagesLocale(const char *lcAll, const char *lcMessages, const char *lang);

// The same for this process's environment.
bool terminalIsJapanese();

}  // namespace vorendel::text
