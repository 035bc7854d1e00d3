#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace vorendel::upload {

// "CD " + directory.
struct ChangeDirectory {
    QString directory;
    bool operator==(const ChangeDirectory &) const = default;
};

// "SEND " + local path + " " + remote name.
struct SendFile {
    QString localPath;
    QString remoteName;
    bool operator==(const SendFile &) const = default;
};

using TransferOperation = std::variant<ChangeDirectory, SendFile>;

// Reads an operation text; nothing when it is neither a CD nor a SEND.
// Local and remote names may both contain blanks: the remote name is the
// trailing part that equals the local path's file name, as the upload sends
// it ("SEND /set/my page.html my page.html"); failing that, the last
// blank-separated word; with no blank at all, the local file's own name.
std::optional<TransferOperation> parseOperation(const QString &text);

}  // namespace vorendel::upload
