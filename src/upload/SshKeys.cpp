/*
 * Finds which of the usual private key files exist in the home folder's .ssh, looking again at
 * every call.
 */
#include "upload/SshKeys.h"

#include <QDir>

namespace vorendel::upload {

std::vector<std::filesystem::path> sshKeyFiles()
{
    const std::filesystem::path folder = std::filesystem::path(QDir::homePath().toStdString()) / ".ssh";
    std::vector<std::filesystem::path> found;
    for (const char *name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
        std::error_code error;
        // With an error code, a missing or unreadable path counts as no file instead of throwing.
        if (std::filesystem::is_regular_file(folder / name, error))
            found.push_back(folder / name);
    }
    return found;
}

}  // namespace vorendel::upload
