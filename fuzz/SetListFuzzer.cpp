// SetList.txt: what is written reads back the same.
//
// - any bytes as SetList.txt: the list read holds every line of the file
//   once (an empty line as an empty name), in sorted order; written and read
//   again it is the same list;
// - names made from the input (one-line texts): the file written is every
//   name of the sorted list followed by CR LF, and reads back as that list.
#include "sets/SetList.h"
#include "support/FuzzSupport.h"
#include "support/ReadingRules.h"
#include "text/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace vorendel;
using namespace vorendel::fuzz;
using sets::SetList;

namespace {

QString describe(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + shown(name) + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Case-insensitive first, then exact: the list's documented order.
bool inOrder(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) <= 0;
}

bool sameNames(QStringList a, QStringList b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

SetList readList(const std::filesystem::path &folder)
{
    Result<SetList> list = sets::readSetList(folder);
    require(list.ok(), "a SetList.txt that is there can be read", [&] { return described(list.failure()); });
    return list.value();
}

SetList writeAndRead(const std::filesystem::path &folder, const SetList &list)
{
    const Status written = sets::writeSetList(folder, list);
    require(written.ok(), "SetList.txt can be written", [&] { return described(written.failure()); });
    QString expected;
    for (const QString &name : list.names())
        expected += name + QStringLiteral("\r\n");
    const QByteArray file = readFile(sets::setListPath(folder));
    require(file == text::encode(expected), "SetList.txt is every name followed by CR LF", [&] {
        return QStringLiteral("%1\n%2").arg(describe(list.names()), compared(text::encode(expected), file));
    });
    const SetList back = readList(folder);
    require(back.names() == list.names(), "a written SetList.txt reads back as the same list",
            [&] { return QStringLiteral("written %1\nread %2").arg(describe(list.names()), describe(back.names())); });
    return back;
}

void requireSorted(const QStringList &names)
{
    for (qsizetype i = 1; i < names.size(); ++i)
        require(inOrder(names.at(i - 1), names.at(i)), "the set list is in sorted order",
                [&] { return describe(names); });
}

void readWriteRead(const QByteArray &bytes, const std::filesystem::path &folder)
{
    writeFile(sets::setListPath(folder), bytes);
    const SetList first = readList(folder);
    const QStringList lines = linesOf(text::decode(bytes));
    require(sameNames(first.names(), lines), "every line of SetList.txt is one name of the list", [&] {
        return QStringLiteral("file [%1]\nlines %2\nlist %3")
            .arg(shown(bytes), describe(lines), describe(first.names()));
    });
    requireSorted(first.names());
    writeAndRead(folder, first);
}

void writeRead(FuzzedDataProvider &input, const std::filesystem::path &folder)
{
    QStringList names;
    while (input.remaining_bytes() > 0 && names.size() < 32)
        names.append(lineOf(input.ConsumeRandomLengthString()));
    const SetList list(names);
    require(sameNames(list.names(), names), "the list holds every name added", [&] { return describe(list.names()); });
    requireSorted(list.names());
    writeAndRead(folder, list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::filesystem::path folder = freshFolder(scratchFolder() / "program");
    readWriteRead(bytesOf(data, size), folder);
    FuzzedDataProvider input(data, size);
    writeRead(input, folder);
    return 0;
}
