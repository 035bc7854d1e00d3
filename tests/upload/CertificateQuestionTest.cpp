/*
 * Asks through upload::PromptedTrustQuestions with ScriptedPrompts in place of real boxes, then
 * examines the recorded ui::Message. The certificate and the host key questions have the same
 * form, Yes and No with No as the default, and return whether to trust. trustNotKept() asks for no
 * decision and only warns. The prompts are created before the questions object that is built on
 * them.
 */
#include "upload/windows/CertificateQuestion.h"
#include "upload/windows/HostKeyQuestion.h"

#include "support/ScriptedPrompts.h"

#include <QtTest>

#include <cerrno>

// The boxes that ask about a certificate that did not verify and about an
// SSH host key that known_hosts lacks: what they show, and that only はい
// trusts.
using namespace vorendel;

namespace {

// Server, reason and fingerprint share no text, so each contains() check below can be met only by
// its own field.
const upload::UntrustedCertificate SelfSigned{QStringLiteral("ftp.example.jp:21"),
                                              QStringLiteral("self-signed certificate"),
                                              QStringLiteral("AB:CD:EF:01")};
const upload::UnknownHostKey NewHostKey{QStringLiteral("sftp.example.jp:2222"), QStringLiteral("ssh-ed25519"),
                                        QStringLiteral("SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s")};

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but its caller
// goes on with the next check.
void expectAQuestionBox(const ui::Message &asked)
{
    QCOMPARE(asked.title, QStringLiteral("QH"));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::No);
}

}  // namespace

class CertificateQuestionTest : public QObject {
    Q_OBJECT
private slots:
    void namesTheServerTheReasonAndTheFingerprint()
    {
        tests::ScriptedPrompts prompts;
        upload::PromptedTrustQuestions questions(prompts, nullptr);

        QVERIFY(!questions.trustCertificate(SelfSigned));  // the default button: いいえ

        // The count comes first because front() needs a list that is not empty; a failed QCOMPARE
        // ends the test here.
        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &asked = prompts.messages.front();
        QCOMPARE(asked.title, QStringLiteral("QH"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QVERIFY(asked.text.contains(SelfSigned.server));
        QVERIFY(asked.text.contains(SelfSigned.reason));
        // The box must name the hash as well, so that a person knows which fingerprint of the
        // server to compare.
        QVERIFY(asked.text.contains(QStringLiteral("SHA-256")));
        QVERIFY(asked.text.contains(SelfSigned.fingerprint));
    }

    void aTrustNotKeptIsAWarningThatSaysWhy()
    {
        tests::ScriptedPrompts prompts;
        upload::PromptedTrustQuestions questions(prompts, nullptr);
        // The path, a colon and the Japanese text for ENOSPC, a full disk: the box must say both
        // which file and why.
        const QString reason = QStringLiteral("/set/.vorendel-pins: ディスクに空きがありません");

        questions.trustNotKept(systemFailure("/set/.vorendel-pins", ENOSPC));

        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &shown = prompts.messages.front();
        QCOMPARE(shown.title, QStringLiteral("QH"));
        QCOMPARE(shown.icon, QMessageBox::Warning);
        // Ok is the only button, as there is nothing left to decide.
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(shown.text.contains(reason));
    }

    void hostKey_namesTheServerTheKeyTypeAndTheFingerprint()
    {
        tests::ScriptedPrompts prompts;
        upload::PromptedTrustQuestions questions(prompts, nullptr);

        QVERIFY(!questions.trustHostKey(NewHostKey));  // the default button: いいえ

        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &asked = prompts.messages.front();
        expectAQuestionBox(asked);
        QVERIFY(asked.text.contains(NewHostKey.server));
        QVERIFY(asked.text.contains(NewHostKey.keyType));
        QVERIFY(asked.text.contains(NewHostKey.fingerprint));
        // The text must mention the file in which the key was looked up.
        QVERIFY(asked.text.contains(QStringLiteral("known_hosts")));
    }

    void trustsOnlyWhenAnsweredYes_data()
    {
        // The button is stored as int and cast back in the test, which spares a metatype for the
        // enum.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("はい") << int(QMessageBox::Yes) << true;
        QTest::newRow("いいえ") << int(QMessageBox::No) << false;
    }

    // Puts the same answer to both kinds of question, so the two cannot come to treat Yes and No
    // differently.
    void trustsOnlyWhenAnsweredYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, trusted);
        tests::ScriptedPrompts prompts;
        prompts.answerMessage(static_cast<QMessageBox::StandardButton>(answer));
        upload::PromptedTrustQuestions questions(prompts, nullptr);

        QCOMPARE(questions.trustCertificate(SelfSigned), trusted);
        // The answer is scripted anew, so the second question does not depend on what the first
        // one left in the prompts.
        prompts.answerMessage(static_cast<QMessageBox::StandardButton>(answer));
        QCOMPARE(questions.trustHostKey(NewHostKey), trusted);
    }
};

QTEST_MAIN(CertificateQuestionTest)
#include "CertificateQuestionTest.moc"
