#pragma once

#include "settings/FormatSettings.h"

#include <QString>

#include <vector>

namespace vorendel::output {

// The three templates of a page.
enum class TemplatePart { Header, Loop, Footer };

// A placeholder written in a template part that does not replace it, so it
// would reach the page as it stands: "%T" in the header, "%B" in the loop.
struct StrayPlaceholder {
    TemplatePart part;
    QString placeholder;
    bool operator==(const StrayPlaceholder &) const = default;
};

// Every stray placeholder of the templates, once each: header, loop, footer
// in that order, and within a part in the order "%Y %M %B %N %D %W %T %S".
// Text that is no placeholder at all ("%m", "%Q") is not looked at.
std::vector<StrayPlaceholder> strayPlaceholders(const settings::FormatSettings &settings);

// "ヘッダ", "ループ部分", "フッタ": the names the format settings window gives the parts.
QString templatePartName(TemplatePart part);

}  // namespace vorendel::output
