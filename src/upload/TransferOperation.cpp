#include "upload/TransferOperation.h"

namespace vorendel::upload {
namespace {

const QLatin1String ChangeDirectoryVerb("CD ");
const QLatin1String SendFileVerb("SEND ");

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The split of "<local> <remote>" whose remote part is the local file's own
// name. There is at most one: both parts end the text after its last "/".
std::optional<SendFile> splitAtOwnName(const QString &arguments)
{
    for (qsizetype blank = arguments.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = arguments.indexOf(QLatin1Char(' '), blank + 1)) {
        const QString local = arguments.left(blank);
        const QString remote = arguments.mid(blank + 1);
        if (!remote.isEmpty() && fileNameOf(local) == remote)
            return SendFile{local, remote};
    }
    return std::nullopt;
}

SendFile parseSendArguments(const QString &arguments)
{
    if (auto ownName = splitAtOwnName(arguments))
        return *ownName;
    const qsizetype lastBlank = arguments.lastIndexOf(QLatin1Char(' '));
    if (lastBlank < 0)
        return {arguments, fileNameOf(arguments)};
    return {arguments.left(lastBlank), arguments.mid(lastBlank + 1)};
}

}  // namespace

std::optional<TransferOperation> parseOperation(const QString &text)
{
    if (text.startsWith(ChangeDirectoryVerb))
        return ChangeDirectory{text.mid(ChangeDirectoryVerb.size())};
    if (text.startsWith(SendFileVerb))
        return parseSendArguments(text.mid(SendFileVerb.size()));
    return std::nullopt;
}

}  // namespace vorendel::upload
