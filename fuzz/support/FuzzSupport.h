#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vorendel::fuzz {

// The fuzzer's input as bytes, the way a file holds them.
QByteArray bytesOf(const uint8_t *data, size_t size);
QByteArray bytesOf(const std::string &bytes);

// Text as the program holds it after reading a file: CP932 decoded, so every
// character has a form in the code page (bytes that start none are kept).
// The line breaks are shaped on the bytes, before decoding, so the text is
// still what some file decodes to (LF and CR are never part of a code).
QString textOf(const std::string &bytes);

// As textOf, with every line break as CR LF: a lone LF becomes CR LF, a lone
// CR stays. The program's templates and bodies hold their breaks that way.
QString crLfTextOf(const std::string &bytes);

// As textOf, as one line: every LF taken out (a lone CR stays a character).
QString lineOf(const std::string &bytes);

// The text with what cannot be read in a report escaped (\r, \n, \uXXXX).
QString shown(const QString &text);
QString shown(const QByteArray &bytes);

// Ends the run, naming the broken property and what was compared;
// libFuzzer then keeps the input that broke it.
[[noreturn]] void fail(const char *property, const QString &detail);

// Fails when the property does not hold. The detail is a callable that
// makes the report, called only then: reports are costly to build and
// most inputs hold.
inline void require(bool holds, const char *property)
{
    if (!holds)
        fail(property, {});
}
template <typename Detail> void require(bool holds, const char *property, Detail &&detail)
{
    if (!holds)
        fail(property, detail());
}

// A failure's data for require's detail: the problem, the path, errno and
// the peer's words.
inline QString described(const Failure &failure)
{
    return QStringLiteral("problem %1 path \"%2\" errno %3 transfer %4 \"%5\"")
        .arg(static_cast<int>(failure.problem))
        .arg(QString::fromStdString(failure.path.string()))
        .arg(failure.systemError)
        .arg(failure.transferCode)
        .arg(failure.peerText);
}

// "expected: …, got: …" for require's detail.
QString compared(const QString &expected, const QString &got);
QString compared(const QByteArray &expected, const QByteArray &got);

// A folder of the run's own under the system's temporary folder (TMPDIR),
// removed when the run ends. Each input starts by emptying what it uses.
const std::filesystem::path &scratchFolder();

// An empty folder at the path (whatever was there is removed first).
std::filesystem::path freshFolder(const std::filesystem::path &path);

QByteArray readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const QByteArray &bytes);

}  // namespace vorendel::fuzz
