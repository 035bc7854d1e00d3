// Entry files: what is written reads back the same.
//
// - any bytes as an entry file: it loads as the reading rule says (first
//   line the title, the rest the body as the file holds it; a zero-byte
//   file, which has no title line, loads empty but fails the strict read);
//   saved and loaded again it is the same entry, less the one CR LF that a
//   body ending in a line break loses at every save;
// - an entry made from the input (a one-line title, a body whose breaks
//   are CR LF): the file is the title, CR LF and the body; it loads back
//   the same, except that a body ending in a line break loses that one
//   CR LF.
#include "diary/EntryFiles.h"
#include "support/FuzzSupport.h"
#include "support/ReadingRules.h"
#include "text/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace vorendel;
using namespace vorendel::fuzz;
using diary::Entry;

namespace {

const QDate Day(2004, 4, 3);

QString describe(const Entry &entry)
{
    return QStringLiteral("title \"%1\" body \"%2\"").arg(shown(entry.Title), shown(entry.Body));
}

// The writing rule adds no line end after the body and the reading rule
// drops the last one (CR LF or a lone LF): a body ending in a line break
// comes back without it.
Entry withoutFinalBreak(Entry entry)
{
    if (entry.Body.endsWith(QStringLiteral("\r\n")))
        entry.Body.chop(2);
    else if (entry.Body.endsWith(QLatin1Char('\n')))
        entry.Body.chop(1);
    return entry;
}

Entry loaded(const std::filesystem::path &setFolder)
{
    Result<Entry> entry = diary::LoadEntry(setFolder, Day);
    require(entry.ok(), "an entry file that is there loads", [&] { return described(entry.failure()); });
    return entry.value();
}

void save(const std::filesystem::path &setFolder, const Entry &entry)
{
    const Status saved = diary::SaveEntry(setFolder, Day, entry);
    require(saved.ok(), "an entry can be saved", [&] { return described(saved.failure()); });
}

void loadSaveLoad(const QByteArray &bytes, const std::filesystem::path &setFolder)
{
    const std::filesystem::path path = diary::EntryPath(setFolder, Day);
    std::filesystem::create_directories(path.parent_path());
    writeFile(path, bytes);

    const ReadEntry rule = entryOf(text::decode(bytes));
    const Entry expected{rule.Title, rule.Body, rule.titleEnd};
    const Result<Entry> strict = diary::readEntryFile(path);
    require(strict.ok() != bytes.isEmpty(), "only a zero-byte entry file fails the reading rule",
            [&] { return QStringLiteral("file [%1]: %2").arg(shown(bytes), described(strict.failure())); });
    const Entry first = loaded(setFolder);
    require(first == expected, "an entry file loads by the reading rule", [&] {
        return QStringLiteral("file [%1]\nexpected %2\ngot %3").arg(shown(bytes), describe(expected), describe(first));
    });

    save(setFolder, first);
    const Entry again = loaded(setFolder);
    require(again == withoutFinalBreak(first), "load, save, load of an entry gives the same entry", [&] {
        return QStringLiteral("file [%1]\nfirst %2\nagain %3").arg(shown(bytes), describe(first), describe(again));
    });
}

void saveLoad(FuzzedDataProvider &input, const std::filesystem::path &setFolder)
{
    const Entry made{lineOf(input.ConsumeRandomLengthString()), crLfTextOf(input.ConsumeRemainingBytesAsString())};
    save(setFolder, made);
    const QByteArray file = readFile(diary::EntryPath(setFolder, Day));
    const QByteArray expectedFile = text::encode(made.Title + QStringLiteral("\r\n") + made.Body);
    require(file == expectedFile, "an entry file is the title, CR LF and the body",
            [&] { return QStringLiteral("%1\n%2").arg(describe(made), compared(expectedFile, file)); });

    const Entry expected = withoutFinalBreak(made);
    const Entry back = loaded(setFolder);
    require(back == expected, "a saved entry loads back the same, less one line break at the end of the body", [&] {
        return QStringLiteral("saved %1\nexpected %2\ngot %3").arg(describe(made), describe(expected), describe(back));
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::filesystem::path setFolder = freshFolder(scratchFolder() / "set");
    loadSaveLoad(bytesOf(data, size), setFolder);
    FuzzedDataProvider input(data, size);
    saveLoad(input, setFolder);
    return 0;
}
