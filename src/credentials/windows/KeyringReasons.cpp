/*
 * Words a failure for display: a Problem::Keyring failure gets a fixed sentence plus any peer
 * text, and the rest go to text::failureReason.
 */
#include "credentials/windows/KeyringReasons.h"

#include "text/windows/FileReasons.h"

namespace vorendel::credentials {

QString storeFailureReason(const Failure &failure)
{
    if (failure.problem != Problem::Keyring)
        return text::failureReason(failure);
    const QString prefix = QStringLiteral("パスワードの保管場所（キーリング）を使えません");
    return failure.peerText.isEmpty() ? prefix + QStringLiteral("。") : prefix + QStringLiteral("：") + failure.peerText;
}

}  // namespace vorendel::credentials
