/*
 * Puts the question of an unlisted SSH host key to the person, as the part of
 * PromptedTrustQuestions kept apart from its certificate boxes.
 */
#include "upload/windows/HostKeyQuestion.h"

#include "upload/windows/CertificateQuestion.h"

namespace vorendel::upload {

ui::Message hostKeyQuestionMessage(const UnknownHostKey &key)
{
    const QString text = QStringLiteral("サーバー %1 のホスト鍵は known_hosts に記録されていません。\n\n"
                                        "ホスト鍵の種類：%2\n指紋：\n%3\n\n"
                                        "この鍵をこのサーバーのものとして信頼し、送信を続けますか？\n"
                                        "（「はい」なら、~/.ssh/known_hosts に記録します）")
                             .arg(key.server, key.keyType, key.fingerprint);
    // No is the default button, so accepting a key takes a deliberate Yes.
    return {ui::ProgramShortName, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

bool PromptedTrustQuestions::trustHostKey(const UnknownHostKey &key)
{
    // Any other answer refuses the key.
    return m_prompts.message(m_parent, hostKeyQuestionMessage(key)) == QMessageBox::Yes;
}

}  // namespace vorendel::upload
