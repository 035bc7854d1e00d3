#pragma once

#include "base/Result.h"
#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::upload {

// The person's SSH host keys, kept where and as their OpenSSH client keeps
// them: ~/.ssh/known_hosts, one "names keytype base64" line per key.

// A server's host key as it arrived: the key blob of the SSH protocol,
// which starts with the key type's name ("ssh-ed25519", "ecdsa-sha2-nistp256").
struct HostKey {
    QByteArray type;
    QByteArray blob;
};

// The key with its type read from the blob; nothing for a blob too short to hold one.
std::optional<HostKey> hostKeyFromBlob(const QByteArray &blob);

// "SHA256:" and the unpadded base64 of the blob's SHA-256, as `ssh-keygen -l` prints it.
QString hostKeyFingerprint(const HostKey &key);

// What known_hosts says of one server: the keys it lists for it ("keytype
// base64") and those it marks @revoked. A line names the server by its name
// (see knownHostsName), by patterns with "*" and "?" (none of its patterns
// with a leading "!" matching), or hashed ("|1|salt|hash"). Comments,
// @cert-authority lines and lines of other servers are left out.
struct KnownKeys {
    QByteArrayList listed;
    QByteArrayList revoked;
};
KnownKeys knownKeysFor(const QByteArray &knownHosts, const QByteArray &name);

// $HOME/.ssh/known_hosts, read when asked (tests point HOME elsewhere).
std::filesystem::path knownHostsFile();

// How known_hosts names the server of an sftp:// URL: the host alone on
// port 22, "[host]:port" on any other.
QByteArray knownHostsName(const Server &server);

// Adds the one line for the key at the end of the file, leaving every line
// before it byte for byte as it was; makes the folder (0700) and the file
// (0600) when they are missing.
Status appendKnownHost(const std::filesystem::path &file, const QByteArray &name, const HostKey &key);

}  // namespace vorendel::upload
