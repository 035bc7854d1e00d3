#pragma once

#include "credentials/CredentialStore.h"
#include "settings/FtpSettings.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::text {
class SaveRecorder;
}

namespace vorendel::settings {

// What a step could not do, for the person to be told; success in both
// fields when all went well.
struct FtpKeepingReport {
    // The credential store could not be used, so the password is kept for
    // this run only (or stays in line 5, below). Given once per run only:
    // the person needs to hear it once, not at every step.
    Status store;
    // With a store failure at closing: the password that came in line 5 of
    // FTP.cfg stays there, the only copy of it.
    bool passwordKeptInLine5 = false;

    enum class FileStep {
        Read,            // FTP.cfg is there but could not be read: kept as it is, never written over
        DeleteCutShort,  // FTP.cfg ended before its sixth line and could not be deleted
        Write,           // FTP.cfg could not be written at closing
    };
    FileStep fileStepFailed = FileStep::Read;
    Status file;
};

// Keeps one set's FTP settings for a run: FTP.cfg in the set folder holds
// all but the password, the credential store holds the password.
class FtpSettingsKeeper {
public:
    FtpSettingsKeeper(std::filesystem::path setFolder, const credentials::CredentialStore &store);

    // The opening step: FTP.cfg (when there is one) into the record, the
    // password from line 5 or else from the store.
    FtpKeepingReport load(FtpSettings &settings);

    // The closing step: when the upload is used or FTP.cfg exists, the
    // password goes into the store and the rest into FTP.cfg. Nothing at
    // all when FTP.cfg was there at opening but could not be read.
    FtpKeepingReport save(const FtpSettings &settings);

    // Told of each write (or removal) of FTP.cfg from then on.
    void setSaveRecorder(text::SaveRecorder *recorder) { m_recorder = recorder; }

private:
    void recordSave();

    Status storeProblemOnce(const Status &failed);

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
    text::SaveRecorder *m_recorder = nullptr;
};

}  // namespace vorendel::settings
