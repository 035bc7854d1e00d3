#pragma once

#include <QString>

#include <variant>

namespace vorendel::upload {

// Selects the directory on the server the next page goes to; empty: the
// login directory.
struct ChangeDirectory {
    QString directory;
    bool operator==(const ChangeDirectory &) const = default;
};

// Stores a local file under a name in the directory the last change selected.
struct SendFile {
    QString localPath;
    QString remoteName;
    bool operator==(const SendFile &) const = default;
};

using TransferOperation = std::variant<ChangeDirectory, SendFile>;

}  // namespace vorendel::upload
