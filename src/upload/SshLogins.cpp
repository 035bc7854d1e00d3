/*
 * Steps through the ways to log in over SSH. beginRequest fixes the list of key files, configure
 * sets a curl handle for the current attempt, and tryNextKey moves on before the next connection.
 */
#include "upload/SshLogins.h"

#include "upload/SshKeys.h"

namespace vorendel::upload {

void SshLogins::beginRequest(bool withPassword)
{
    m_withPassword = withPassword;
    m_keyFiles = withPassword ? std::vector<std::filesystem::path>{} : sshKeyFiles();
    m_attempt = 0;
}

void SshLogins::configure(CURL *easy) const
{
    const bool withKeyFile = m_attempt < m_keyFiles.size();
    long methods = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    // The first attempt offers the agent and the first key file together, later ones a key file
    // alone.
    if (!m_withPassword)
        methods = (m_attempt == 0 ? CURLSSH_AUTH_AGENT : 0) | (withKeyFile ? CURLSSH_AUTH_PUBLICKEY : 0);
    curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, methods);
    // Without a public key file libssh2 reads the public key from the private one.
    curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, withKeyFile ? m_keyFiles[m_attempt].c_str() : nullptr);
    curl_easy_setopt(easy, CURLOPT_SSH_PUBLIC_KEYFILE, nullptr);
}

bool SshLogins::tryNextKey()
{
    // Adding 1 rather than subtracting it from the size keeps an empty list from wrapping around.
    if (m_withPassword || m_attempt + 1 >= m_keyFiles.size())
        return false;
    ++m_attempt;
    return true;
}

}  // namespace vorendel::upload
