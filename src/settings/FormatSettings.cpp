#include "FormatSettings.h"

#include "text/CodePage.h"
#include "text/TextFile.h"

#include <algorithm>
#include <optional>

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

// The lines of a list, one after the other.
class ListLines {
public:
    explicit ListLines(const QStringList &lines) : m_lines(lines) {}
    bool next(QStringView &line)
    {
        if (m_next >= m_lines.size())
            return false;
        line = m_lines.at(m_next++);
        return true;
    }

private:
    const QStringList &m_lines;
    qsizetype m_next = 0;
};

// The lines of a text as text::splitLines cuts them, as views into the
// text, so a large template is not first copied line by line.
class TextLines {
public:
    explicit TextLines(QStringView text) : m_text(text) {}
    bool next(QStringView &line)
    {
        if (m_start >= m_text.size())
            return false;
        const qsizetype lf = m_text.indexOf(QLatin1Char('\n'), m_start);
        if (lf < 0) {
            line = m_text.mid(m_start);
            m_start = m_text.size();
            return true;
        }
        const qsizetype end = (lf > m_start && m_text.at(lf - 1) == QLatin1Char('\r')) ? lf - 1 : lf;
        line = m_text.mid(m_start, end - m_start);
        m_start = lf + 1;
        return true;
    }

    // When every line up to the marker ends in CR LF, their join is the text
    // as it stands: taken in one piece, and the marker passed. Otherwise
    // nothing is read.
    std::optional<QString> sectionUpTo(const QString &marker)
    {
        const qsizetype start = m_start;
        qsizetype end = start;
        for (qsizetype at = start; at < m_text.size();) {
            const qsizetype lf = m_text.indexOf(QLatin1Char('\n'), at);
            if (lf < 0 || lf == at || m_text.at(lf - 1) != QLatin1Char('\r'))
                return std::nullopt;  // a lone LF, an LF at the start, or the last line: line by line
            if (m_text.sliced(at, lf - 1 - at) == marker) {
                m_start = lf + 1;
                return m_text.sliced(start, std::max<qsizetype>(end, start) - start).toString();
            }
            end = lf - 1;  // the section ends before this line's CR LF
            at = lf + 1;
        }
        return std::nullopt;
    }

private:
    QStringView m_text;
    qsizetype m_start = 0;
};

// The file's bytes cut into the three templates before anything is
// decoded, so a large template is decoded once, straight into its own
// text. Cut as TextLines::sectionUpTo cuts the decoded text: the markers
// are ASCII, which no byte of a two-byte code decodes to, and each cut lies
// at a line end (see text::decode).
class ByteSections {
public:
    explicit ByteSections(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QString> sectionUpTo(QByteArrayView marker)
    {
        const qsizetype start = m_start;
        qsizetype end = start;
        for (qsizetype at = start; at < m_bytes.size();) {
            const qsizetype lf = m_bytes.indexOf('\n', at);
            if (lf < 0 || lf == at || m_bytes.at(lf - 1) != '\r')
                return std::nullopt;
            if (m_bytes.sliced(at, lf - 1 - at) == marker) {
                m_start = lf + 1;
                return text::decode(m_bytes.sliced(start, std::max<qsizetype>(end, start) - start));
            }
            end = lf - 1;
            at = lf + 1;
        }
        return std::nullopt;
    }

    // What follows the last marker passed.
    QByteArrayView rest() const { return m_bytes.sliced(m_start); }

private:
    QByteArrayView m_bytes;
    qsizetype m_start = 0;
};

// Reads lines up to the marker (or the end) and joins them with CR LF.
template <typename Lines>
QString readSection(Lines &lines, const QString &marker)
{
    if constexpr (requires { lines.sectionUpTo(marker); }) {
        if (std::optional<QString> section = lines.sectionUpTo(marker))
            return *section;
    }
    QString section;
    QStringView line;
    bool first = true;
    while (lines.next(line) && line != marker) {
        if (!first)
            section += text::CrLf;
        section += line;
        first = false;
    }
    return section;
}

// A flag is on only when its line, taken by position, is exactly key + "ON".
template <typename Lines>
bool readFlag(Lines &lines, const QString &key)
{
    QStringView line;
    return lines.next(line) && line.size() == key.size() + On.size() && line.startsWith(key) && line.endsWith(On);
}

template <typename Lines>
FormatSettings parse(Lines &lines)
{
    FormatSettings settings;
    settings.Header = readSection(lines, HeaderEndMarker);
    settings.Loop = readSection(lines, LoopEndMarker);
    settings.Footer = readSection(lines, FooterEndMarker);
    settings.Reverse = readFlag(lines, ReverseKey);
    settings.AutoCreate = readFlag(lines, AutoCreateKey);
    settings.ReturnToBR = readFlag(lines, ReturnToBRKey);
    return settings;
}

// The settings when all three templates end in CR LF lines up to their
// markers, as the program writes them; otherwise nothing, and the decoded
// text is read line by line.
std::optional<FormatSettings> parseWholeSections(QByteArrayView bytes)
{
    static const QByteArray markers[] = {HeaderEndMarker.toLatin1(), LoopEndMarker.toLatin1(),
                                         FooterEndMarker.toLatin1()};
    ByteSections sections(bytes);
    FormatSettings settings;
    for (auto [part, marker] : {std::pair{&settings.Header, &markers[0]}, std::pair{&settings.Loop, &markers[1]},
                                std::pair{&settings.Footer, &markers[2]}}) {
        std::optional<QString> text = sections.sectionUpTo(*marker);
        if (!text)
            return std::nullopt;
        *part = std::move(*text);
    }
    const QString flags = text::decode(sections.rest());
    TextLines lines(flags);
    settings.Reverse = readFlag(lines, ReverseKey);
    settings.AutoCreate = readFlag(lines, AutoCreateKey);
    settings.ReturnToBR = readFlag(lines, ReturnToBRKey);
    return settings;
}

}  // namespace

QString formatSettingsText(const FormatSettings &s)
{
    const QString &crlf = text::CrLf;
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

FormatSettings parseFormatSettings(const QStringList &lines)
{
    ListLines reader(lines);
    return parse(reader);
}

Result<FormatSettings> LoadFormatSettings(const std::filesystem::path &path)
{
    Result<QByteArray> bytes = text::readBytes(path);
    if (!bytes)
        return bytes.failure();
    if (std::optional<FormatSettings> settings = parseWholeSections(bytes.value()))
        return std::move(*settings);
    const QString text = text::decode(bytes.value());
    TextLines reader(text);
    return parse(reader);
}

Status SaveFormatSettings(const std::filesystem::path &path, const FormatSettings &settings)
{
    return text::writeText(path, formatSettingsText(settings));
}

bool templateHoldsItsMarker(const QString &templateText, const QString &marker)
{
    return text::splitLines(templateText).contains(marker);
}

}  // namespace vorendel::settings
