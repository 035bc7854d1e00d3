#include "FormatSettings.h"

#include "text/TextFile.h"

namespace vorendel::settings {
namespace {

const QString ReverseKey = QStringLiteral("Reverse = ");
const QString AutoCreateKey = QStringLiteral("AutoCreate = ");
const QString ReturnToBRKey = QStringLiteral("ReturnToBR = ");
const QString On = QStringLiteral("ON");
const QString Off = QStringLiteral("OFF");

QString flagLine(const QString &key, bool on)
{
    return key + (on ? On : Off);
}

// Reads lines up to the marker (or the end) and moves `next` past the marker.
QString readSection(const QStringList &lines, qsizetype &next, const QString &marker)
{
    QStringList section;
    while (next < lines.size() && lines.at(next) != marker)
        section.append(lines.at(next++));
    if (next < lines.size())
        ++next;  // the marker itself
    return section.join(textfile::CrLf);
}

// A flag is on only when its line, taken by position, is exactly key + "ON".
bool readFlag(const QStringList &lines, qsizetype &next, const QString &key)
{
    if (next >= lines.size())
        return false;
    return lines.at(next++) == key + On;
}

}  // namespace

QString FormatSettingsText(const FormatSettings &s)
{
    const QString &crlf = textfile::CrLf;
    const QString parts[] = {s.Header, crlf, HeaderEndMarker, crlf, s.Loop, crlf, LoopEndMarker, crlf, s.Footer, crlf,
                             FooterEndMarker, crlf, flagLine(ReverseKey, s.Reverse), crlf,
                             flagLine(AutoCreateKey, s.AutoCreate), crlf, flagLine(ReturnToBRKey, s.ReturnToBR)};
    // One buffer for the whole file: templates may be large.
    qsizetype size = 0;
    for (const QString &part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (const QString &part : parts)
        text += part;
    return text;
}

FormatSettings ParseFormatSettings(const QStringList &lines)
{
    FormatSettings settings;
    qsizetype next = 0;
    settings.Header = readSection(lines, next, HeaderEndMarker);
    settings.Loop = readSection(lines, next, LoopEndMarker);
    settings.Footer = readSection(lines, next, FooterEndMarker);
    settings.Reverse = readFlag(lines, next, ReverseKey);
    settings.AutoCreate = readFlag(lines, next, AutoCreateKey);
    settings.ReturnToBR = readFlag(lines, next, ReturnToBRKey);
    return settings;
}

Result<FormatSettings> LoadFormatSettings(const std::filesystem::path &path)
{
    Result<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return lines.failure();
    return ParseFormatSettings(lines.value());
}

Status SaveFormatSettings(const std::filesystem::path &path, const FormatSettings &settings)
{
    return textfile::writeText(path, FormatSettingsText(settings));
}

bool TemplateHoldsItsMarker(const QString &templateText, const QString &marker)
{
    return textfile::splitLines(templateText).contains(marker);
}

}  // namespace vorendel::settings
