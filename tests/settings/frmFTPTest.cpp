#include "settings/windows/frmFTP.h"

#include "support/WindowLayout.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <memory>

using namespace vorendel;
using namespace vorendel::settings;

Q_DECLARE_METATYPE(vorendel::settings::FtpSettings)

namespace {

const FtpSettings Typical{true, QStringLiteral("ftp://example.jp"), QStringLiteral("/www"), QStringLiteral("taro"),
                          QStringLiteral("pw"), false};

// One FTP settings window over a record, shown as the main window shows it;
// the record is what its owner holds: replaced by what the window hands back.
struct Fixture {
    explicit Fixture(const FtpSettings &start = Typical) : settings(start)
    {
        window = std::make_unique<frmFTP>(settings);
        QObject::connect(window.get(), &frmFTP::ftpSettingsAccepted, [this](const FtpSettings &edited) {
            settings = edited;
            ++accepted;
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
    template <typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QCheckBox *box(const char *name) const { return find<QCheckBox>(name); }
    QLineEdit *text(const char *name) const { return find<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // As typed over the old text (QTest types Latin-1 only, so the text is inserted).
    void type(const char *name, const QString &value) const
    {
        text(name)->selectAll();
        text(name)->insert(value);
    }

    FtpSettings settings;
    int accepted = 0;
    std::unique_ptr<frmFTP> window;
};

}  // namespace

class FtpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheControlsWithTheirCaptionsAndAccessKeys()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("FTP設定"));
        const Qt::WindowFlags flags = f.window->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());

        QCOMPARE(f.box("optUseFTP")->text(), QStringLiteral("FTPアップロード機能を使う"));
        auto *frame = f.find<QGroupBox>("Frame1");
        QCOMPARE(frame->title(), QStringLiteral("設定"));
        struct Labelled {
            const char *label;
            const char *caption;
            const char *box;
        };
        const Labelled rows[] = {
            {"Label1", "&URL", "txtURL"},
            {"Label4", "ディレクトリ(&D)", "txtDirectory"},
            {"Label2", "ユーザー名(&N)", "txtUserName"},
            {"Label3", "パスワード(&P)", "txtPassword"},
        };
        for (const Labelled &row : rows) {
            auto *label = f.find<QLabel>(row.label);
            QCOMPARE(label->parentWidget(), frame);
            QCOMPARE(label->text(), QString::fromUtf8(row.caption));
            QCOMPARE(label->buddy(), f.text(row.box));
            QCOMPARE(f.text(row.box)->parentWidget(), frame);
            // Each caption stands above its box.
            QVERIFY2(label->geometry().bottom() < f.text(row.box)->y(), row.label);
            QVERIFY2(label->x() <= f.text(row.box)->x() && f.text(row.box)->x() < label->geometry().right(), row.label);
        }
        QCOMPARE(f.text("txtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.text("txtPassword")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                            f.text("txtPassword")),
                 int('*'));
        QCOMPARE(f.box("optAutoUpload")->parentWidget(), frame);
        QCOMPARE(f.box("optAutoUpload")->text(), QStringLiteral("出力と同時にアップロード"));
        QCOMPARE(f.button("btnOK")->text(), QStringLiteral("&OK"));
        QVERIFY(f.button("btnOK")->isDefault());
        QCOMPARE(f.button("btnCancel")->text(), QStringLiteral("キャンセル"));
    }

    // Ticked or not: every shown control inside the window, none over
    // another, every caption whole.
    void theControlsFitWithTheFrameShownOrHidden()
    {
        Fixture f;
        tests::verifyControlsApartAndInside(f.window.get());
        tests::verifyEveryCaptionWhole(f.window.get());
        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QVERIFY(!f.find<QGroupBox>("Frame1")->isVisible());
        tests::verifyControlsApartAndInside(f.window.get());
    }

    void tabGoesDownTheWindowRowByRow()
    {
        Fixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        tests::verifyTabOrder(f.window.get(), {QStringLiteral("optUseFTP"), QStringLiteral("txtURL"),
                                                 QStringLiteral("txtDirectory"), QStringLiteral("txtUserName"),
                                                 QStringLiteral("txtPassword"), QStringLiteral("optAutoUpload"),
                                                 QStringLiteral("btnOK"), QStringLiteral("btnCancel"), QStringLiteral("optUseFTP")});
    }

    void opensWithTheRecord()
    {
        Fixture f({false, QStringLiteral("u"), QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("p"), true});
        QVERIFY(!f.box("optUseFTP")->isChecked());
        QCOMPARE(f.text("txtURL")->text(), QStringLiteral("u"));
        QCOMPARE(f.text("txtDirectory")->text(), QStringLiteral("d"));
        QCOMPARE(f.text("txtUserName")->text(), QStringLiteral("n"));
        QCOMPARE(f.text("txtPassword")->text(), QStringLiteral("p"));
        QVERIFY(f.box("optAutoUpload")->isChecked());
        QCOMPARE(f.accepted, 0);
    }

    void layoutFollowsTheUseBox_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<int>("outerHeight");
        QTest::newRow("ticked") << true << 4065;
        QTest::newRow("unticked") << false << 1305;
    }
    // Ticked, the settings frame shows and the buttons stand below it;
    // unticked, the frame goes and the window shrinks to the check box with
    // the buttons right below it.
    void layoutFollowsTheUseBox()
    {
        QFETCH(bool, used);
        QFETCH(int, outerHeight);
        FtpSettings start = Typical;
        start.UseFTP = used;
        Fixture f(start);
        auto check = [&](bool shown, int height) {
            const QGroupBox *frame = f.find<QGroupBox>("Frame1");
            QCOMPARE(frame->isVisible(), shown);
            const QWidget *above = shown ? static_cast<const QWidget *>(frame) : f.box("optUseFTP");
            for (QPushButton *button : {f.button("btnOK"), f.button("btnCancel")}) {
                QVERIFY(button->isVisible() && button->isEnabled());
                QVERIFY(f.window->rect().contains(button->geometry()));
                QVERIFY(button->y() > above->geometry().bottom());
                QCOMPARE(button->y(), f.button("btnOK")->y());
            }
            QCOMPARE(f.window->frameGeometry().height(), ui::twips(height));
        };
        check(used, outerHeight);

        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QCoreApplication::processEvents();
        check(!used, used ? 1305 : 4065);
        QTest::keyClick(f.box("optUseFTP"), Qt::Key_Space);
        check(used, outerHeight);
        QCOMPARE(f.settings, start);
    }

    void okTakesEveryBoxAsTypedAndApplies()
    {
        Fixture f;
        f.type("txtURL", QStringLiteral(" ftp://h:2121 "));
        f.type("txtDirectory", QStringLiteral("/日記"));
        f.type("txtUserName", QStringLiteral("hanako"));
        f.type("txtPassword", QStringLiteral("新しい pw"));
        QTest::mouseClick(f.box("optAutoUpload"), Qt::LeftButton);
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);
        QCOMPARE(f.settings, (FtpSettings{true, QStringLiteral(" ftp://h:2121 "), QStringLiteral("/日記"),
                                          QStringLiteral("hanako"), QStringLiteral("新しい pw"), true}));
        QCOMPARE(f.accepted, 1);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
    }

    void okTakesCredentialsOutOfTheUrl_data()
    {
        QTest::addColumn<QString>("typedUrl");
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<FtpSettings>("stored");
        QTest::newRow("empty user name") << QStringLiteral("ftp://taro:secret@host") << QString()
                                         << FtpSettings{true, QStringLiteral("ftp://host"), QStringLiteral("/www"),
                                                        QStringLiteral("taro"), QStringLiteral("secret"), false};
        QTest::newRow("another user name kept") << QStringLiteral("ftp://taro:secret@host/") << QStringLiteral("hanako")
                                                << FtpSettings{true, QStringLiteral("ftp://host/"), QStringLiteral("/www"),
                                                               QStringLiteral("hanako"), QStringLiteral("secret"), false};
        QTest::newRow("user alone") << QStringLiteral("sftp://jiro@host:22") << QString()
                                    << FtpSettings{true, QStringLiteral("sftp://host:22"), QStringLiteral("/www"),
                                                   QStringLiteral("jiro"), QStringLiteral("pw"), false};
    }
    void okTakesCredentialsOutOfTheUrl()
    {
        QFETCH(QString, typedUrl);
        QFETCH(QString, typedUser);
        QFETCH(FtpSettings, stored);
        Fixture f;
        f.type("txtURL", typedUrl);
        f.type("txtUserName", typedUser);
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);
        QCOMPARE(f.settings, stored);
        QCOMPARE(f.accepted, 1);
    }

    void aWarningUnderThePlainFtpUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("warned");
        QTest::newRow("ftp://") << QStringLiteral("ftp://example.jp") << true;
        QTest::newRow("FTP:// with a port") << QStringLiteral("FTP://example.jp:2121") << true;
        QTest::newRow("bare host") << QStringLiteral("example.jp") << true;
        QTest::newRow("ftpes://") << QStringLiteral("ftpes://example.jp") << false;
        QTest::newRow("ftps://") << QStringLiteral("ftps://example.jp") << false;
        QTest::newRow("sftp://") << QStringLiteral("sftp://example.jp") << false;
        QTest::newRow("empty") << QString() << false;
    }
    // Shown once, under the URL box, as the person types; whole and apart
    // from the other controls.
    void aWarningUnderThePlainFtpUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, warned);
        FtpSettings start = Typical;
        start.URL = QStringLiteral("sftp://example.jp");
        Fixture f(start);
        auto *warning = f.find<QLabel>("lblPlainFtpWarning");
        QVERIFY(!warning->isVisible());

        f.type("txtURL", url);
        QCOMPARE(warning->isVisible(), warned);
        QCOMPARE(warning->text(), QStringLiteral("パスワードが暗号化されません。ftpes://、ftps:// か sftp:// なら安全です"));
        QCOMPARE(f.window->findChildren<QLabel *>(QStringLiteral("lblPlainFtpWarning")).size(), 1);
        QVERIFY(warning->y() > f.text("txtURL")->geometry().bottom());
        QVERIFY(warning->geometry().bottom() < f.text("txtUserName")->y());
        tests::verifyControlsApartAndInside(f.window.get());
        tests::verifyEveryCaptionWhole(f.window.get());

        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QVERIFY(!warning->isVisible());
        QCOMPARE(f.window->frameGeometry().height(), ui::twips(1305));
    }

    void autoUploadIsTakenWhileTheFrameIsHidden()
    {
        FtpSettings start = Typical;
        start.AutoUpload = true;
        Fixture f(start);
        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QVERIFY(!f.find<QGroupBox>("Frame1")->isVisible());
        QTest::keyClick(f.window.get(), Qt::Key_Return);
        QCOMPARE(f.accepted, 1);
        QVERIFY(!f.settings.UseFTP);
        QVERIFY(f.settings.AutoUpload);
    }

    void cancelEscAndTheCloseBoxChangeNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void cancelEscAndTheCloseBoxChangeNothing()
    {
        QFETCH(QString, how);
        Fixture f;
        f.type("txtURL", QStringLiteral("changed"));
        f.type("txtPassword", QStringLiteral("changed"));
        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        if (how == QStringLiteral("cancel"))
            QTest::mouseClick(f.button("btnCancel"), Qt::LeftButton);
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(f.text("txtURL"), Qt::Key_Escape);
        else
            f.window->close();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.settings, Typical);
        QCOMPARE(f.accepted, 0);
    }
};

QTEST_MAIN(FtpWindowTest)
#include "frmFTPTest.moc"
