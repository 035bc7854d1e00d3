/*
 * Checks each template text against a fixed table that says which placeholders are replaced in
 * which part, and collects those found where they are not replaced. The order of the table's rows
 * is the order of the results within a part. Each row is tested once per part, so a placeholder
 * typed five times is reported once.
 */
#include "StrayPlaceholders.h"

namespace vorendel::output {
namespace {

struct PlaceholderUse {
    const char *placeholder;
    bool inHeaderAndFooter;
    bool inLoop;
};

// Where the renderer replaces each placeholder.
constexpr PlaceholderUse Uses[] = {
    {"%Y", true, true},  {"%M", true, true},  {"%B", true, false}, {"%N", true, false},
    {"%D", false, true}, {"%W", false, true}, {"%T", false, true}, {"%S", false, true},
};

void addStrays(std::vector<StrayPlaceholder> &strays, TemplatePart part, const QString &text)
{
    for (const PlaceholderUse &use : Uses) {
        // Header and footer share one column. "%B" in the loop reads inLoop, false, and is stray;
        // "%Y" is true in both columns and never is.
        const bool replaced = part == TemplatePart::Loop ? use.inLoop : use.inHeaderAndFooter;
        const QString placeholder = QLatin1String(use.placeholder);
        if (!replaced && text.contains(placeholder))
            strays.push_back({part, placeholder});
    }
}

}  // namespace

std::vector<StrayPlaceholder> strayPlaceholders(const settings::FormatSettings &settings)
{
    std::vector<StrayPlaceholder> strays;
    addStrays(strays, TemplatePart::Header, settings.Header);
    addStrays(strays, TemplatePart::Loop, settings.Loop);
    addStrays(strays, TemplatePart::Footer, settings.Footer);
    return strays;
}

QString templatePartName(TemplatePart part)
{
    switch (part) {
    case TemplatePart::Header:
        return QStringLiteral("ヘッダ");
    case TemplatePart::Loop:
        return QStringLiteral("ループ部分");
    case TemplatePart::Footer:
        break;
    }
    return QStringLiteral("フッタ");
}

}  // namespace vorendel::output
