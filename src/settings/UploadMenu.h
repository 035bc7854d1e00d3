#pragma once

#include "settings/FtpSettings.h"

#include <QString>

namespace vorendel::settings {

// What the main window's Upload item shows for the FTP settings.
struct UploadMenuItem {
    bool enabled = false;
    QString caption;
    bool operator==(const UploadMenuItem &) const = default;
};

// The item is for uploading by hand: it is enabled only while the upload
// is used and does not already run after every output.
UploadMenuItem uploadMenuFor(const FtpSettings &settings);

}  // namespace vorendel::settings
