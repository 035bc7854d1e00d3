/*
 * Asks the person about a server certificate that failed verification, and warns when a trust once
 * given cannot be stored. The free functions build each box as a ui::Message, and the
 * PromptedTrustQuestions overrides hand it to m_prompts with m_parent.
 */
#include "upload/windows/CertificateQuestion.h"

#include "text/windows/FileReasons.h"

namespace vorendel::upload {

ui::Message certificateQuestionMessage(const UntrustedCertificate &certificate)
{
    // All three values go in through one arg call, so a "%2" inside the server's name is not
    // itself replaced.
    const QString text = QStringLiteral("サーバー %1 の証明書を確かめられません（%2）。\n\n"
                                        "証明書の SHA-256 指紋：\n%3\n\n"
                                        "この証明書をこのサーバーのものとして信頼し、送信を続けますか？\n"
                                        "（「はい」なら、以後この証明書だけを受け入れます）")
                             .arg(certificate.server, certificate.reason, certificate.fingerprint);
    return {ui::ProgramShortName, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

ui::Message trustNotKeptMessage(const QString &reason)
{
    const QString text = QStringLiteral("信頼した証明書を記録できません（%1）。\n"
                                        "今回の送信には使いますが、次に起動したときにまた確かめます。")
                             .arg(reason);
    return {ui::ProgramShortName, text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
}

void PromptedTrustQuestions::trustNotKept(const Failure &failure)
{
    m_prompts.message(m_parent, trustNotKeptMessage(text::failureReason(failure)));
}

bool PromptedTrustQuestions::trustCertificate(const UntrustedCertificate &certificate)
{
    // Any answer other than Yes counts as a refusal.
    return m_prompts.message(m_parent, certificateQuestionMessage(certificate)) == QMessageBox::Yes;
}

}  // namespace vorendel::upload
