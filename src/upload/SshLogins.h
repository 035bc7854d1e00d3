#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vorendel::upload {

// The logins of an SFTP request: the password when one is set; without one
// the SSH agent, then the person's key files that need no passphrase
// (~/.ssh/id_ed25519, id_ecdsa, id_rsa), one a connection, since libcurl
// takes one key file per connection.
class SshLogins {
public:
    // A new request: the first way to log in.
    void beginRequest(bool withPassword);
    // What libcurl is to try on the next connection.
    void configure(CURL *easy) const;
    // Moves on to the next key file; false when none is left.
    bool tryNextKey();

private:
    bool m_withPassword = false;
    std::vector<std::filesystem::path> m_keyFiles;
    std::size_t m_attempt = 0;
};

}  // namespace vorendel::upload
