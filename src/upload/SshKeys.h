#pragma once

#include <filesystem>
#include <vector>

namespace vorendel::upload {

// The person's own SSH keys that a login without a password tries, in
// this order: ~/.ssh/id_ed25519, id_ecdsa, id_rsa, those that exist.
std::vector<std::filesystem::path> sshKeyFiles();

}  // namespace vorendel::upload
