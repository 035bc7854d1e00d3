/*
 * Gives the fuzz targets their byte and text conversions, readable failure details, and a
 * per-process scratch folder for file checks. Fuzzer input enters as raw bytes and becomes a
 * QByteArray or decoded text. The scratch folder is made on first use and shared by later inputs,
 * so a target empties its subfolder with freshFolder before each run. File helpers throw when they
 * cannot read or write, while a broken property ends the process through fail.
 */
#include "support/FuzzSupport.h"

#include "text/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vorendel::fuzz {
namespace fs = std::filesystem;

namespace {

void removeScratchFolder();

fs::path makeScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "vorendel-fuzz-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder under " + fs::temp_directory_path().string());
    std::atexit(removeScratchFolder);
    return pattern;
}

fs::path &scratchPath()
{
    static fs::path path = makeScratchFolder();
    return path;
}

void removeScratchFolder()
{
    // The error_code overload reports a failed removal without throwing, so fail still reaches its
    // abort.
    std::error_code error;
    fs::remove_all(scratchPath(), error);
}

}  // namespace

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

QByteArray bytesOf(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString textOf(const std::string &bytes)
{
    return text::decode(bytesOf(bytes));
}

QString crLfTextOf(const std::string &bytes)
{
    std::string shaped;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Looks at the input, not at shaped: "a\n\nb\r\n" becomes "a\r\n\r\nb\r\n", and a lone CR
        // stays as it is.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            shaped += '\r';
        shaped += bytes[i];
    }
    return textOf(shaped);
}

QString lineOf(const std::string &bytes)
{
    std::string line = bytes;
    // Only LF goes; "a\r\nb" becomes "a\rb".
    std::erase(line, '\n');
    return textOf(line);
}

// Backslashes are doubled so that typed "\r" differs from a real CR. Surrogates are escaped one by
// one, even in valid pairs.
QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString compared(const QString &expected, const QString &got)
{
    return QStringLiteral("expected \"%1\", got \"%2\"").arg(shown(expected), shown(got));
}

QString compared(const QByteArray &expected, const QByteArray &got)
{
    return QStringLiteral("expected [%1], got [%2]").arg(shown(expected), shown(got));
}

void fail(const char *property, const QString &detail)
{
    std::fprintf(stderr, "\n*** property broken: %s\n*** %s\n", property, detail.toUtf8().constData());
    std::fflush(stderr);
    // Done by hand because abort runs no atexit handlers.
    removeScratchFolder();
    std::abort();
}

const fs::path &scratchFolder()
{
    return scratchPath();
}

fs::path freshFolder(const fs::path &path)
{
    std::error_code error;
    fs::remove_all(path, error);
    fs::create_directories(path);
    return path;
}

QByteArray readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytesOf(bytes);
}

void writeFile(const fs::path &path, const QByteArray &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    // Flushing here brings out a failed open or write, which the stream's destructor would
    // swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace vorendel::fuzz
