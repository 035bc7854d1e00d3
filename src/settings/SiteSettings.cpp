/*
 * Turns a set's site settings into bytes and back, and checks a typed site address. Single-line
 * values are stored after their keys, while each index template follows a line giving its length,
 * so a template may hold any text, even a line that looks like a key. The lengths count encoded
 * bytes, so writing encodes before it counts, and reading cuts the raw bytes with SiteReader
 * before it decodes them. A set without a settings file gets the shipped templates.
 */
#include "SiteSettings.h"

#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QUrl>

namespace vorendel::settings {
namespace fs = std::filesystem;

namespace {

// Writer and parser share these keys, blanks around the equals sign included. Changing one makes
// the parser skip that value in files already written.
const QByteArray UrlKey = "SiteURL = ";
const QByteArray TitleKey = "SiteTitle = ";
const QByteArray AuthorKey = "SiteAuthor = ";
const QByteArray RubyKey = "Ruby = ";
const QByteArray HeaderKey = "IndexHeader = ";
const QByteArray LoopKey = "IndexLoop = ";
const QByteArray FooterKey = "IndexFooter = ";
const QByteArray LineEnd = "\r\n";

// A value kept on one line: line breaks pasted into a box become blanks.
QByteArray lineValue(const QString &value)
{
    QString line = value;
    // A break left in would end the value early, and the rest would be read as a line of its own.
    // A CR LF pair becomes two blanks.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text::encode(line);
}

// The numeric character references that encode() wrote for characters
// CP932 cannot hold turned back into those characters. A reference to a
// character CP932 does hold was typed as such and stays.
QString withOutsideCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), at);
        // The test on end comes before the look at the next character, so a final "&" does not
        // read past the text. The longest valid reference, "&#1114111;", has its semicolon 9
        // places after the "&", within the limit of 10; a semicolon farther off cannot belong to
        // one.
        if (text.at(at) == QLatin1Char('&') && end > at + 2 && end - at <= 10 && text.at(at + 1) == QLatin1Char('#')) {
            bool ok = false;
            const uint code = text.sliced(at + 2, end - at - 2).toUInt(&ok, 10);
            const char32_t character[] = {code};
            // Zero, values above the Unicode range and lone surrogates are not characters to
            // restore, so such references stay as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const QString decoded = QString::fromUcs4(character, 1);
                // Comparing with the number written afresh admits only the plain decimal form.
                // "&#128512;" becomes its emoji, which CP932 lacks; "&#65;" stays because CP932
                // holds "A"; "&#0128512;" stays because of its leading zero.
                if (!text::canEncode(decoded) && text.sliced(at + 2, end - at - 2) == QString::number(code)) {
                    result += decoded;
                    at = end + 1;
                    continue;
                }
            }
        }
        result += text.at(at++);
    }
    return result;
}

// Bytes read front to back: lines, and counted sections.
class SiteReader {
public:
    explicit SiteReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }

    QByteArrayView line()
    {
        // The search can run on undecoded bytes because the second byte of a CP932 character is
        // never a line feed.
        const qsizetype lf = m_bytes.indexOf('\n', m_at);
        const qsizetype stop = lf < 0 ? m_bytes.size() : lf;
        QByteArrayView result = m_bytes.sliced(m_at, stop - m_at);
        // A line ended by a lone LF is accepted too; only one CR before the LF is dropped.
        if (result.endsWith('\r'))
            result.chop(1);
        m_at = lf < 0 ? m_bytes.size() : lf + 1;
        return result;
    }

    // `count` bytes and the line end after them.
    QByteArrayView section(qsizetype count)
    {
        // A count larger than what is left takes the rest, so a file cut short gives a shorter
        // template and not a read past the end.
        const qsizetype taken = std::min(count, m_bytes.size() - m_at);
        QByteArrayView result = m_bytes.sliced(m_at, taken);
        m_at += taken;
        // This line end was added by the writer and is not part of the template. It is skipped
        // only when present, so nothing else is swallowed.
        if (m_bytes.sliced(m_at).startsWith(LineEnd))
            m_at += LineEnd.size();
        return result;
    }

private:
    QByteArrayView m_bytes;
    // The next unread byte. It may equal the size but not pass it, as sliced() requires.
    qsizetype m_at = 0;
};

}  // namespace

// Only the three templates are filled in; the other fields keep the defaults of SiteSettings.
SiteSettings shippedSiteSettings()
{
    SiteSettings settings;
    settings.indexHeader = QStringLiteral(
        "<!DOCTYPE html>\r\n"
        "<html lang=\"ja\">\r\n"
        "<head>\r\n"
        "<meta charset=\"Shift_JIS\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>%IT</title>\r\n"
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"atom.xml\">\r\n"
        "<style>\r\n"
        "body { margin: 0 auto; max-width: 44em; padding: 1em 1.2em; font-family: sans-serif; line-height: 1.7; "
        "color: #222; background: #fbfaf6; }\r\n"
        "header, footer { text-align: center; }\r\n"
        "h1 { font-size: 1.5em; margin: 0.4em 0; }\r\n"
        "a { color: #2f5d8a; text-decoration: none; }\r\n"
        ".month { background: #fff; border: 1px solid #e2ded3; border-radius: 6px; padding: 0.6em 1.1em; "
        "margin: 1.2em 0; }\r\n"
        ".month h2 { font-size: 1.15em; margin: 0.2em 0; }\r\n"
        ".titles { color: #777; font-size: 0.9em; margin: 0; }\r\n"
        ".made { color: #999; font-size: 0.8em; }\r\n"
        "</style>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<header>\r\n"
        "<h1>%IT</h1>\r\n"
        "</header>\r\n"
        "<main>\r\n"
        "\r\n");
    settings.indexLoop = QStringLiteral(
        "<article class=\"month\">\r\n"
        "<h2><a href=\"%IP\">%IY年%IM月</a>（%IC件）</h2>\r\n"
        "<p class=\"titles\">%IF ～ %IL</p>\r\n"
        "</article>\r\n"
        "\r\n");
    settings.indexFooter = QStringLiteral(
        "</main>\r\n"
        "<footer>\r\n"
        "<p class=\"made\">Vorendel で作成</p>\r\n"
        "</footer>\r\n"
        "</body>\r\n"
        "</html>\r\n");
    return settings;
}

QByteArray siteSettingsBytes(const SiteSettings &settings)
{
    QByteArray bytes;
    bytes += UrlKey + lineValue(settings.url) + LineEnd;
    bytes += TitleKey + lineValue(settings.title) + LineEnd;
    bytes += AuthorKey + lineValue(settings.author) + LineEnd;
    bytes += RubyKey + (settings.convertRuby ? "ON" : "OFF") + LineEnd;
    for (const auto &[key, templateText] : {std::pair{HeaderKey, &settings.indexHeader},
                                            std::pair{LoopKey, &settings.indexLoop},
                                            std::pair{FooterKey, &settings.indexFooter}}) {
        // The count must be of the encoded bytes: "件" is one character but two bytes, so "件" with
        // a CR LF is announced as 4, followed by those 4 bytes and the separating CR LF.
        const QByteArray encoded = text::encode(*templateText);
        bytes += key + QByteArray::number(encoded.size()) + LineEnd + encoded + LineEnd;
    }
    return bytes;
}

SiteSettings parseSiteSettings(QByteArrayView bytes)
{
    // Keys may come in any order, unknown lines are passed over and the last of a repeated key
    // wins. A missing key leaves the default of SiteSettings, not the shipped template.
    SiteSettings settings;
    SiteReader reader(bytes);
    while (!reader.atEnd()) {
        const QByteArrayView line = reader.line();
        // Only single-line values have their character references turned back; templates keep
        // theirs as written.
        const auto valueOf = [&](const QByteArray &key) {
            return withOutsideCharacters(text::decode(line.sliced(key.size())));
        };
        const auto sectionOf = [&](const QByteArray &key) {
            bool ok = false;
            // A count that is negative or not a number gives an empty template and takes no bytes,
            // so reading goes on at the very next line.
            const qsizetype count = line.sliced(key.size()).toLongLong(&ok);
            return ok && count >= 0 ? text::decode(reader.section(count)) : QString();
        };
        if (line.startsWith(UrlKey))
            settings.url = valueOf(UrlKey);
        else if (line.startsWith(TitleKey))
            settings.title = valueOf(TitleKey);
        else if (line.startsWith(AuthorKey))
            settings.author = valueOf(AuthorKey);
        else if (line.startsWith(RubyKey))
            settings.convertRuby = line.sliced(RubyKey.size()) == "ON";
        else if (line.startsWith(HeaderKey))
            settings.indexHeader = sectionOf(HeaderKey);
        else if (line.startsWith(LoopKey))
            settings.indexLoop = sectionOf(LoopKey);
        else if (line.startsWith(FooterKey))
            settings.indexFooter = sectionOf(FooterKey);
    }
    return settings;
}

Result<SiteSettings> loadSiteSettings(const fs::path &setFolder)
{
    const fs::path path = setFolder / SiteSettingsFileName;
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a missing target goes on to readBytes
    // and is not taken for a set without settings.
    if (!fs::exists(fs::symlink_status(path, error)))
        return shippedSiteSettings();
    Result<QByteArray> bytes = text::readBytes(path);
    if (!bytes)
        return bytes.failure();
    return parseSiteSettings(bytes.value());
}

Status saveSiteSettings(const fs::path &setFolder, const SiteSettings &settings)
{
    return text::writeBytes(setFolder / SiteSettingsFileName, siteSettingsBytes(settings));
}

// An empty box gives an empty string, meaning no address, while nullopt means the text cannot be
// used; callers must tell the two apart.
std::optional<QString> siteUrlFrom(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A query or fragment is refused because the slash added below would land in it and not in the
    // path. The blank is looked for in the typed text itself.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || trimmed.contains(QLatin1Char(' ')))
        return std::nullopt;
    // The result ends in a slash whether or not one was typed, so a file name can be appended
    // directly.
    return trimmed.endsWith(QLatin1Char('/')) ? trimmed : trimmed + QLatin1Char('/');
}

}  // namespace vorendel::settings
