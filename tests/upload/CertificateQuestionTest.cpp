#include "upload/windows/CertificateQuestion.h"

#include "support/ScriptedPrompts.h"

#include <QtTest>

// The box that asks about a certificate that did not verify: what it shows,
// and that only はい trusts it.
using namespace vorendel;

namespace {

const upload::UntrustedCertificate SelfSigned{QStringLiteral("ftp.example.jp:21"),
                                              QStringLiteral("self-signed certificate"),
                                              QStringLiteral("AB:CD:EF:01")};

}  // namespace

class CertificateQuestionTest : public QObject {
    Q_OBJECT
private slots:
    void namesTheServerTheReasonAndTheFingerprint()
    {
        testing::ScriptedPrompts prompts;
        upload::PromptedTrustQuestions questions(prompts, nullptr);

        QVERIFY(!questions.trustCertificate(SelfSigned));  // the default button: いいえ

        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &asked = prompts.messages.front();
        QCOMPARE(asked.title, QStringLiteral("QH"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QVERIFY(asked.text.contains(SelfSigned.server));
        QVERIFY(asked.text.contains(SelfSigned.reason));
        QVERIFY(asked.text.contains(QStringLiteral("SHA-256")));
        QVERIFY(asked.text.contains(SelfSigned.fingerprint));
    }

    void aTrustNotKeptIsAWarningThatSaysWhy()
    {
        testing::ScriptedPrompts prompts;
        upload::PromptedTrustQuestions questions(prompts, nullptr);
        const QString reason = QStringLiteral("/set/.vorendel-pins: ディスクに空きがありません");

        questions.trustNotKept(reason);

        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &shown = prompts.messages.front();
        QCOMPARE(shown.title, QStringLiteral("QH"));
        QCOMPARE(shown.icon, QMessageBox::Warning);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(shown.text.contains(reason));
    }

    void trustsOnlyWhenAnsweredYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("はい") << int(QMessageBox::Yes) << true;
        QTest::newRow("いいえ") << int(QMessageBox::No) << false;
    }

    void trustsOnlyWhenAnsweredYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, trusted);
        testing::ScriptedPrompts prompts;
        prompts.answerMessage(static_cast<QMessageBox::StandardButton>(answer));
        upload::PromptedTrustQuestions questions(prompts, nullptr);

        QCOMPARE(questions.trustCertificate(SelfSigned), trusted);
    }
};

QTEST_MAIN(CertificateQuestionTest)
#include "CertificateQuestionTest.moc"
