#pragma once

#include "credentials/CredentialStore.h"
#include "settings/FtpSettings.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::settings {

// What the person should be told after a step; empty texts mean nothing.
struct FtpKeepingReport {
    // The credential store could not be used. Given once per run only: the
    // person needs to hear it once, not at every step.
    QString StoreProblem;
    // FTP.cfg could not be read (and is kept as it is), could not be
    // deleted after it was found cut short, or could not be written.
    QString FileProblem;
};

// Keeps one set's FTP settings for a run: FTP.cfg in the set folder holds
// all but the password, the credential store holds the password.
class FtpSettingsKeeper {
public:
    FtpSettingsKeeper(std::filesystem::path setFolder, const credentials::CredentialStore &store);

    // The opening step: FTP.cfg (when there is one) into the record, the
    // password from line 5 or else from the store.
    FtpKeepingReport Load(FtpSettings &settings);

    // The closing step: when the upload is used or FTP.cfg exists, the
    // password goes into the store and the rest into FTP.cfg. Nothing at
    // all when FTP.cfg was there at opening but could not be read.
    FtpKeepingReport Save(const FtpSettings &settings);

private:
    QString storeProblemOnce(const QString &text);

    std::filesystem::path m_setFolder;
    const credentials::CredentialStore &m_store;
    QString m_key;
    // The password that line 5 of FTP.cfg held at opening, if any.
    std::optional<QString> m_passwordFromFile;
    // The store could not be read at opening, so what it holds is unknown;
    // an unchanged (empty) password must not overwrite it.
    bool m_storedPasswordUnknown = false;
    QString m_passwordAtOpening;
    bool m_toldStoreProblem = false;
    // FTP.cfg could not be read at opening: neither it nor the stored
    // password is touched in this run.
    bool m_keepFile = false;
};

}  // namespace vorendel::settings
