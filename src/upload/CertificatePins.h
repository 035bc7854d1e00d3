#pragma once

#include "base/Result.h"

#include <QByteArray>

#include <filesystem>
#include <optional>

namespace vorendel::upload {

// The public keys the person has trusted, one server a line:
// "<server> sha256//<base64 of the key's SHA-256>\n", the server as libcurl
// takes it ("ftp://host:port"). Kept in the set folder's hidden
// ".vorendel-pins", so the pins go with the set when it is renamed or
// deleted; a missing file holds no pins.
class CertificatePins {
public:
    explicit CertificatePins(std::filesystem::path file) : m_file(std::move(file)) {}

    // The pin as CURLOPT_PINNEDPUBLICKEY takes it ("sha256//…").
    std::optional<QByteArray> pinFor(const QByteArray &server) const;
    // Replaces any earlier pin of that server; the file is written whole.
    Status trust(const QByteArray &server, const QByteArray &pin) const;

private:
    std::filesystem::path m_file;
};

// The name of the pin file in a set folder.
inline constexpr const char *CertificatePinsFileName = ".vorendel-pins";

}  // namespace vorendel::upload
