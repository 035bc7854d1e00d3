#include "settings/windows/frmFTP.h"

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

namespace {

const FtpSettings Typical{true, QStringLiteral("ftp://example.jp"), QStringLiteral("/www"), QStringLiteral("taro"),
                          QStringLiteral("pw"), false};

// One FTP settings window over a record, shown as the main window shows it.
struct Fixture {
    explicit Fixture(const FtpSettings &start = Typical) : settings(start)
    {
        window = std::make_unique<frmFTP>(settings, [this] { ++applied; });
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
    int applied = 0;
    std::unique_ptr<frmFTP> window;
};

QRect twips(int left, int top, int width, int height)
{
    return ui::twipsRect(left, top, width, height);
}

// A caption stands at its designed place and is at least as wide as
// designed; it may run on to the right so that its text is never cut off.
bool captionPlacedAt(const QWidget *caption, const QRect &designed)
{
    const QRect actual = caption->geometry();
    return actual.topLeft() == designed.topLeft() && actual.height() == designed.height() &&
           actual.width() >= designed.width() && actual.width() >= caption->sizeHint().width();
}

}  // namespace

class FtpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheControlsWithTheirCaptionsAndPlaces()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("FTP設定"));
        const Qt::WindowFlags flags = f.window->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QCOMPARE(f.window->width(), ui::twips(5010));

        QCOMPARE(f.box("optUseFTP")->text(), QStringLiteral("FTPアップロード機能を使う"));
        QVERIFY(captionPlacedAt(f.box("optUseFTP"), twips(480, 120, 2415, 255)));
        auto *frame = f.find<QGroupBox>("Frame1");
        QCOMPARE(frame->title(), QStringLiteral("設定"));
        QCOMPARE(frame->geometry(), twips(120, 480, 4815, 2655));
        struct Labelled {
            const char *label;
            const char *caption;
            QRect labelPlace;
            const char *box;
            QRect boxPlace;
        };
        const Labelled rows[] = {
            {"Label1", "&URL", twips(120, 240, 375, 255), "txtURL", twips(360, 600, 1815, 270)},
            {"Label4", "ディレクトリ(&D)", twips(2640, 240, 1095, 255), "txtDirectory", twips(2760, 600, 1815, 270)},
            {"Label2", "ユーザー名(&N)", twips(120, 1200, 1215, 255), "txtUserName", twips(360, 1560, 1815, 270)},
            {"Label3", "パスワード(&P)", twips(2640, 1200, 1095, 255), "txtPassword", twips(2760, 1560, 1815, 270)},
        };
        for (const Labelled &row : rows) {
            auto *label = f.find<QLabel>(row.label);
            QCOMPARE(label->parentWidget(), frame);
            QCOMPARE(label->text(), QString::fromUtf8(row.caption));
            QVERIFY(captionPlacedAt(label, row.labelPlace));
            QCOMPARE(label->buddy(), f.text(row.box));
            QCOMPARE(f.text(row.box)->parentWidget(), frame);
            QCOMPARE(f.text(row.box)->geometry(), row.boxPlace);
        }
        QCOMPARE(f.text("txtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.text("txtPassword")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                            f.text("txtPassword")),
                 int('*'));
        QCOMPARE(f.box("optAutoUpload")->parentWidget(), frame);
        QCOMPARE(f.box("optAutoUpload")->text(), QStringLiteral("出力と同時にアップロード"));
        QVERIFY(captionPlacedAt(f.box("optAutoUpload"), twips(480, 2160, 2775, 255)));
        QCOMPARE(f.button("btnOK")->text(), QStringLiteral("&OK"));
        QCOMPARE(f.button("btnOK")->geometry(), twips(960, 3240, 1335, 375));
        QVERIFY(f.button("btnOK")->isDefault());
        QCOMPARE(f.button("btnCancel")->text(), QStringLiteral("キャンセル"));
        QCOMPARE(f.button("btnCancel")->geometry(), twips(2400, 3240, 1335, 375));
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
        QCOMPARE(f.applied, 0);
    }

    void layoutFollowsTheUseBox_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<int>("buttonTop");
        QTest::addColumn<int>("outerHeight");
        QTest::newRow("ticked") << true << 3240 << 4065;
        QTest::newRow("unticked") << false << 480 << 1305;
    }
    void layoutFollowsTheUseBox()
    {
        QFETCH(bool, used);
        QFETCH(int, buttonTop);
        QFETCH(int, outerHeight);
        FtpSettings start = Typical;
        start.UseFTP = used;
        Fixture f(start);
        auto check = [&](bool shown, int top, int height) {
            QCOMPARE(f.find<QGroupBox>("Frame1")->isVisible(), shown);
            QCOMPARE(f.button("btnOK")->y(), ui::twips(top));
            QCOMPARE(f.button("btnCancel")->y(), ui::twips(top));
            QCOMPARE(f.window->frameGeometry().height(), ui::twips(height));
            QVERIFY(f.button("btnOK")->isVisible() && f.button("btnOK")->isEnabled());
            QVERIFY(f.window->rect().contains(f.button("btnOK")->geometry()));
        };
        check(used, buttonTop, outerHeight);

        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QCoreApplication::processEvents();
        check(!used, used ? 480 : 3240, used ? 1305 : 4065);
        QTest::keyClick(f.box("optUseFTP"), Qt::Key_Space);
        check(used, buttonTop, outerHeight);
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
        QCOMPARE(f.applied, 1);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
    }

    void autoUploadIsTakenWhileTheFrameIsHidden()
    {
        FtpSettings start = Typical;
        start.AutoUpload = true;
        Fixture f(start);
        QTest::mouseClick(f.box("optUseFTP"), Qt::LeftButton);
        QVERIFY(!f.find<QGroupBox>("Frame1")->isVisible());
        QTest::keyClick(f.window.get(), Qt::Key_Return);
        QCOMPARE(f.applied, 1);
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
        QCOMPARE(f.applied, 0);
    }
};

QTEST_MAIN(FtpWindowTest)
#include "frmFTPTest.moc"
