#pragma once

#include "ui/Prompts.h"
#include "upload/TrustQuestions.h"

class QWidget;

namespace vorendel::upload {

// The box that asks whether to trust a certificate that did not verify.
ui::Message certificateQuestionMessage(const UntrustedCertificate &certificate);
// The box that says a trust given could not be remembered.
ui::Message trustNotKeptMessage(const QString &reason);

// Answers the upload's questions with boxes over the main window.
class PromptedTrustQuestions final : public TrustQuestions {
public:
    PromptedTrustQuestions(ui::Prompts &prompts, QWidget *parent) : m_prompts(prompts), m_parent(parent) {}

    bool trustCertificate(const UntrustedCertificate &certificate) override;
    // The box of HostKeyQuestion.h.
    bool trustHostKey(const UnknownHostKey &key) override;
    void trustNotKept(const Failure &failure) override;

private:
    ui::Prompts &m_prompts;
    QWidget *m_parent;
};

}  // namespace vorendel::upload
