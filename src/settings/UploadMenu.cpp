#include "UploadMenu.h"

namespace vorendel::settings {

UploadMenuItem uploadMenuFor(const FtpSettings &settings)
{
    const bool automatic = settings.UseFTP && settings.AutoUpload;
    return {settings.UseFTP && !settings.AutoUpload,
            automatic ? QStringLiteral("FTPアップロード（自動）") : QStringLiteral("FTPアップロード(&U)")};
}

}  // namespace vorendel::settings
