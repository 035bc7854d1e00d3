#include "history/GitHandles.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// libgit2 ends the words of a refused system call with the system's own
// ("...: No space left on device"), while errno itself may be gone by the
// time it returns: the error that those words name.
int systemErrorIn(const QByteArray &words, int lastError)
{
    const auto named = [&](int error) { return error != 0 && words.endsWith(std::strerror(error)); };
    if (named(lastError))
        return lastError;
    for (int error : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EIO, ENOENT, ENOTDIR, EMFILE, ENOMEM})
        if (named(error))
            return error;
    return 0;
}

}  // namespace

Failure gitFailure(const fs::path &gitFolder)
{
    const int lastError = errno;
    const git_error *error = git_error_last();
    // libgit2 names its folder with a closing "/".
    Failure failure =
        fileFailure(Problem::HistoryFailed, gitFolder.has_filename() ? gitFolder : gitFolder.parent_path());
    if (error) {
        const QByteArray words(error->message);
        failure.peerText = QString::fromUtf8(words);
        if (error->klass == GIT_ERROR_OS)
            failure.systemError = systemErrorIn(words, lastError);
    }
    return failure;
}

Failure gitPeerFailure(Problem problem)
{
    const git_error *error = git_error_last();
    return peerFailure(problem, error && error->message ? QString::fromUtf8(error->message).trimmed() : QString());
}

RawTreeEntry rawTreeEntry(const char *tree, std::size_t size, const std::string &name)
{
    const char *at = tree;
    const char *const end = tree + size;
    while (at < end) {
        const char *space = static_cast<const char *>(std::memchr(at, ' ', static_cast<size_t>(end - at)));
        if (!space)
            break;
        const char *nul = static_cast<const char *>(std::memchr(space, '\0', static_cast<size_t>(end - space)));
        if (!nul || end - nul < 1 + GIT_OID_RAWSZ)
            break;
        if (static_cast<size_t>(nul - space - 1) == name.size() &&
            std::memcmp(space + 1, name.data(), name.size()) == 0)
            return {nul + 1 - tree, space - at == 5 && std::memcmp(at, "40000", 5) == 0};
        at = nul + 1 + GIT_OID_RAWSZ;
    }
    return {};
}

}  // namespace vorendel::history
