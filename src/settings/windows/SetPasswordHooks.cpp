#include "settings/windows/SetPasswordHooks.h"

#include "credentials/CredentialStore.h"
#include "sets/SetPasswords.h"
#include "ui/Prompts.h"

#include <QApplication>

#include <memory>

namespace vorendel::settings {

namespace {

// Tells the person of the first failure only: with no store at all, every
// rename and delete would fail alike.
class StoreFailureNotice {
public:
    explicit StoreFailureNotice(ui::Prompts &prompts) : m_prompts(prompts) {}
    void tell(const QString &what, const Status &status)
    {
        if (status || m_told)
            return;
        m_told = true;
        m_prompts.message(QApplication::activeWindow(), ui::errorMessage(what + QStringLiteral("\r\n") + status.reason()));
    }

private:
    ui::Prompts &m_prompts;
    bool m_told = false;
};

}  // namespace

sets::frmSelectSet::SetHooks SetPasswordHooks(const credentials::CredentialStore &store, std::filesystem::path programFolder,
                                              ui::Prompts &prompts)
{
    auto notice = std::make_shared<StoreFailureNotice>(prompts);
    auto renamed = [&store, programFolder, notice](const QString &oldName, const QString &newName) {
        notice->tell(QStringLiteral("セットのFTPパスワードを新しい名前に移せませんでした。"),
                     sets::MoveSetPassword(store, programFolder, oldName, newName));
    };
    auto deleted = [&store, programFolder, notice](const QString &name) {
        notice->tell(QStringLiteral("削除したセットのFTPパスワードを消せませんでした。"),
                     sets::RemoveSetPassword(store, programFolder, name));
    };
    return {renamed, deleted};
}

}  // namespace vorendel::settings
