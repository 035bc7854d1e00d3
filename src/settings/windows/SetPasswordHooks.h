#pragma once

#include "sets/windows/frmSelectSet.h"

#include <filesystem>

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::settings {


// The set list window's hooks: a renamed set takes its stored FTP password
// to its new name, a deleted set's password is removed. A store that cannot
// do it is reported once per set list window; the store and the prompts must
// outlive the window.
sets::frmSelectSet::SetHooks SetPasswordHooks(const credentials::CredentialStore &store, std::filesystem::path programFolder,
                                              ui::Prompts &prompts);

}  // namespace vorendel::settings
