#include "settings/windows/frmConfig.h"

#include "ui/Placement.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowLayout.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vorendel;
using namespace vorendel::settings;
using vorendel::tests::ScriptedPrompts;

namespace {

const FormatSettings Start{QStringLiteral("<html>\r\n<h1>%Y/%M</h1>"), QStringLiteral("<h2>%T</h2>\r\n%S\r\n"),
                           QStringLiteral("</html>"), true, false, true};
const FtpSettings StartFtp{false, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"),
                           QStringLiteral("pw"), false};

// The main window's part: an owner somewhere on the screen, and the format
// settings window opened over it as its menu item opens it.
struct Fixture {
    Fixture()
    {
        owner.setGeometry(137, 91, 300, 200);
        owner.show();
        open();
        ui::placeBelowRightOfOwner(*window, owner);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A window over the records as they stand; the records are what its
    // owner holds: replaced by what the window hands back.
    void open()
    {
        window = std::make_unique<frmConfig>(format, ftp, prompts, &owner);
        QObject::connect(window.get(), &frmConfig::formatSettingsAccepted,
                         [this](const FormatSettings &edited) { format = edited; });
        QObject::connect(window.get(), &frmConfig::ftpSettingsAccepted, [this](const FtpSettings &edited) {
            ftp = edited;
            ++ftpApplied;
        });
    }
    template <typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QPlainTextEdit *box(const char *name) const { return find<QPlainTextEdit>(name); }
    QCheckBox *check(const char *name) const { return find<QCheckBox>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    void replaceText(const char *name, const QString &text) const
    {
        box(name)->selectAll();
        box(name)->insertPlainText(text);
    }
    // Clicks btnFTP and lets `inside` work in the FTP window while it is modal.
    void inFtpWindow(const std::function<void(QDialog *)> &inside) const
    {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto *ftpWindow = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(ftpWindow && ftpWindow->objectName() == QStringLiteral("frmFTP"));
            reached = true;
            inside(ftpWindow);
            if (ftpWindow->isVisible())
                ftpWindow->reject();
        });
        QTest::mouseClick(button("btnFTP"), Qt::LeftButton);
        QVERIFY(reached);
    }

    QWidget owner;
    FormatSettings format = Start;
    FtpSettings ftp = StartFtp;
    int ftpApplied = 0;
    ScriptedPrompts prompts;
    std::unique_ptr<frmConfig> window;
};

}  // namespace

class ConfigWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheControlsAndCaptions()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("HTML書式設定"));
        QVERIFY(!(f.window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        const std::pair<const char *, const char *> labels[] = {
            {"Label1", "ヘッダ："},
            {"Label2", "ループ部分："},
            {"Label3", "フッタ："},
            {"Label4", "[%T : タイトル] [%Y : 年] [%M : 月] [%D : 日] [%W : 曜日（漢字）] [%S : 本文] [%G : 元号] [%E : 和暦の年]"},
            {"Label6", "[%Y : 年] [%M : 月] [%N : 次のファイル名] [%B : 前のファイル名] [%G : 元号] [%E : 和暦の年]"},
        };
        for (const auto &[name, caption] : labels)
            QCOMPARE(f.find<QLabel>(name)->text(), QString::fromUtf8(caption));
        QCOMPARE(f.find<QGroupBox>("Frame1")->title(), QStringLiteral("ループ部分の特殊文字"));
        QCOMPARE(f.find<QLabel>("Label4")->parentWidget(), f.find<QGroupBox>("Frame1"));
        QCOMPARE(f.find<QGroupBox>("Frame2")->title(), QStringLiteral("ヘッダ＆フッタ部分"));
        QCOMPARE(f.find<QLabel>("Label6")->parentWidget(), f.find<QGroupBox>("Frame2"));
        QCOMPARE(f.check("optCrLfToBR")->text(), QStringLiteral("改行を<br>に変換"));
        QCOMPARE(f.check("optReverse")->text(), QStringLiteral("日付逆順(31日→1日）(&R)"));
        QCOMPARE(f.button("btnFTP")->text(), QStringLiteral("&FTP設定"));
        QCOMPARE(f.button("btnPreview")->text(), QStringLiteral("プレビュー(&P)"));
        QCOMPARE(f.button("btnOK")->text(), QStringLiteral("&OK"));
        QCOMPARE(f.button("btnCancel")->text(), QStringLiteral("キャンセル"));
        for (const char *name : {"txtHeader", "txtLoop", "txtFooter"}) {
            QVERIFY(f.box(name)->isVisible());
            QCOMPARE(f.box(name)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        for (const char *name : {"btnFTP", "btnPreview", "btnOK", "btnCancel"})
            QVERIFY(!f.button(name)->isDefault() && !f.button(name)->autoDefault());
    }

    // Every control inside the window (or its frame), none over another,
    // every caption and both placeholder lists whole.
    void theControlsFitAndTheirCaptionsAreWhole()
    {
        Fixture f;
        tests::verifyControlsApartAndInside(f.window.get());
        tests::verifyEveryCaptionWhole(f.window.get());
        // Each caption stands left of its template box, at its top.
        for (const auto &[label, box] : {std::pair{"Label1", "txtHeader"}, std::pair{"Label2", "txtLoop"},
                                         std::pair{"Label3", "txtFooter"}}) {
            QVERIFY2(f.find<QLabel>(label)->geometry().right() < f.box(box)->x(), label);
            QCOMPARE(f.find<QLabel>(label)->y(), f.box(box)->y());
        }
    }

    // Tab goes down the three template boxes (typing no tab), then along
    // the bottom of the window and back to the header.
    void tabGoesDownTheTemplatesAlongTheButtonsToTheHeader()
    {
        Fixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        tests::verifyTabOrder(f.window.get(),
                              {QStringLiteral("txtHeader"), QStringLiteral("txtLoop"), QStringLiteral("txtFooter"),
                               QStringLiteral("optCrLfToBR"), QStringLiteral("optReverse"), QStringLiteral("btnFTP"),
                               QStringLiteral("btnPreview"), QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                               QStringLiteral("txtHeader")});
    }

    void standsBelowRightOfItsOwnerWhereverTheOwnerIs()
    {
        Fixture f;
        const int offset = ui::twips(300);
        QCOMPARE(f.window->pos(), f.owner.pos() + QPoint(offset, offset));
        f.owner.move(400, 250);
        frmConfig again(f.format, f.ftp, f.prompts, &f.owner);
        ui::placeBelowRightOfOwner(again, f.owner);
        again.show();
        QCOMPARE(again.pos(), QPoint(400 + offset, 250 + offset));
    }

    void opensWithTheRecordAndOkTakesTheBoxes()
    {
        Fixture f;
        QCOMPARE(f.box("txtHeader")->toPlainText(), QStringLiteral("<html>\n<h1>%Y/%M</h1>"));
        QCOMPARE(f.box("txtLoop")->toPlainText(), QStringLiteral("<h2>%T</h2>\n%S\n"));
        QVERIFY(f.check("optReverse")->isChecked());
        QVERIFY(!f.check("optCrLfToBR")->isChecked());

        f.replaceText("txtHeader", QStringLiteral("<head>\n\n "));
        f.box("txtLoop")->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.box("txtLoop"), QStringLiteral("<hr>"));
        QTest::keyClick(f.box("txtLoop"), Qt::Key_Return);
        f.box("txtFooter")->clear();
        QTest::mouseClick(f.check("optReverse"), Qt::LeftButton);
        QTest::mouseClick(f.check("optCrLfToBR"), Qt::LeftButton);
        QVERIFY(f.window->isVisible());
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);

        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.format, (FormatSettings{QStringLiteral("<head>\r\n\r\n "), QStringLiteral("<h2>%T</h2>\r\n%S\r\n<hr>\r\n"),
                                           QString(), false, true, true}));
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void cancelAndTheCloseBoxLeaveTheRecordAndTheNextOpeningShowsIt_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndTheCloseBoxLeaveTheRecordAndTheNextOpeningShowsIt()
    {
        QFETCH(bool, closeBox);
        Fixture f;
        f.replaceText("txtHeader", QStringLiteral("changed"));
        QTest::mouseClick(f.check("optReverse"), Qt::LeftButton);
        if (closeBox)
            f.window->close();
        else
            QTest::mouseClick(f.button("btnCancel"), Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.format, Start);

        frmConfig again(f.format, f.ftp, f.prompts, &f.owner);
        QCOMPARE(again.findChild<QPlainTextEdit *>(QStringLiteral("txtHeader"))->toPlainText(),
                 QStringLiteral("<html>\n<h1>%Y/%M</h1>"));
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("optReverse"))->isChecked());
    }

    void enterAndEscCloseNothing()
    {
        Fixture f;
        QTest::keyClick(f.check("optReverse"), Qt::Key_Return);
        QTest::keyClick(f.check("optReverse"), Qt::Key_Escape);
        QTest::keyClick(f.box("txtFooter"), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        f.box("txtFooter")->moveCursor(QTextCursor::End);
        QTest::keyClick(f.box("txtFooter"), Qt::Key_Enter);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.box("txtFooter")->toPlainText(), QStringLiteral("</html>\n"));
        QCOMPARE(f.format, Start);
    }

    void theFtpWindowStandsBelowRightOfThisOneAndItsOkSurvivesACancelHere()
    {
        Fixture f;
        f.replaceText("txtHeader", QStringLiteral("dropped"));
        f.inFtpWindow([&](QDialog *ftpWindow) {
            const int offset = ui::twips(300);
            QCOMPARE(ftpWindow->pos(), f.window->pos() + QPoint(offset, offset));
            QCOMPARE(ftpWindow->parentWidget(), f.window.get());
            QVERIFY(ftpWindow->isModal());
            QTest::mouseClick(ftpWindow->findChild<QCheckBox *>(QStringLiteral("optUseFTP")), Qt::LeftButton);
            auto *url = ftpWindow->findChild<QLineEdit *>(QStringLiteral("txtURL"));
            url->selectAll();
            url->insert(QStringLiteral("ftp://new"));
            QTest::mouseClick(ftpWindow->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QCOMPARE(f.ftpApplied, 1);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.box("txtHeader")->toPlainText(), QStringLiteral("dropped"));
        QTest::mouseClick(f.button("btnCancel"), Qt::LeftButton);

        QCOMPARE(f.format, Start);
        FtpSettings expected = StartFtp;
        expected.UseFTP = true;
        expected.URL = QStringLiteral("ftp://new");
        QCOMPARE(f.ftp, expected);
    }

    void theFtpWindowOpenedAgainShowsWhatItsLastOkHandedBack()
    {
        Fixture f;
        f.inFtpWindow([](QDialog *ftpWindow) {
            auto *url = ftpWindow->findChild<QLineEdit *>(QStringLiteral("txtURL"));
            url->selectAll();
            url->insert(QStringLiteral("ftp://first"));
            QTest::mouseClick(ftpWindow->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        f.inFtpWindow([](QDialog *ftpWindow) {
            auto *url = ftpWindow->findChild<QLineEdit *>(QStringLiteral("txtURL"));
            QCOMPARE(url->text(), QStringLiteral("ftp://first"));
        });
        QCOMPARE(f.ftpApplied, 1);
    }

    void aCancelInTheFtpWindowChangesNothing()
    {
        Fixture f;
        f.inFtpWindow([](QDialog *ftpWindow) {
            QTest::mouseClick(ftpWindow->findChild<QCheckBox *>(QStringLiteral("optUseFTP")), Qt::LeftButton);
            QTest::mouseClick(ftpWindow->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        QCOMPARE(f.ftpApplied, 0);
        QCOMPARE(f.ftp, StartFtp);
        QVERIFY(f.window->isVisible());
    }

    // A line equal to its own section's end marker would end the section
    // early when QH.cfg is read again, and the rest of it would be lost.
    void aTemplateLineEqualToItsMarkerIsRefusedAndTheWindowStaysOpen_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::newRow("header") << QByteArray("txtHeader") << QStringLiteral("a\n<!--- Header End --->\nb")
                                << QStringLiteral("「ヘッダ」");
        QTest::newRow("loop") << QByteArray("txtLoop") << QStringLiteral("<!--- Loop End --->") << QStringLiteral("「ループ部分」");
        QTest::newRow("footer") << QByteArray("txtFooter") << QStringLiteral("x\n<!--- Footer End --->\n")
                                << QStringLiteral("「フッタ」");
    }
    void aTemplateLineEqualToItsMarkerIsRefusedAndTheWindowStaysOpen()
    {
        QFETCH(QByteArray, box);
        QFETCH(QString, text);
        QFETCH(QString, section);
        Fixture f;
        f.replaceText(box.constData(), text);
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.format, Start);
        QCOMPARE(f.prompts.messages.size(), 1);
        const ui::Message &told = f.prompts.messages.first();
        QCOMPARE(told.title, ui::ProgramShortName);
        QCOMPARE(told.icon, QMessageBox::Critical);
        QVERIFY2(told.text.startsWith(section), qPrintable(told.text));
        QCOMPARE(f.box(box.constData())->toPlainText(), text);
    }

    void templatesKeepTheLineBreaksOfTheRecordThroughAnEditElsewhere()
    {
        Fixture f;
        f.format.Header = QStringLiteral("<p>\ra</p>\r\n");
        f.format.Loop = QStringLiteral("%T\n%S\r\r\n");
        f.format.Footer = QStringLiteral("</html>\r");
        f.open();
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QPlainTextEdit *loop = f.box("txtLoop");
        loop->setFocus();
        loop->moveCursor(QTextCursor::End);
        QTest::keyClicks(loop, QStringLiteral("<hr>"));
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);
        QCOMPARE(f.format.Header, QStringLiteral("<p>\ra</p>\r\n"));
        QCOMPARE(f.format.Loop, QStringLiteral("%T\n%S\r\r\n<hr>"));
        QCOMPARE(f.format.Footer, QStringLiteral("</html>\r"));
    }

    void aLineEqualToAnotherSectionsMarkerIsKept()
    {
        Fixture f;
        f.replaceText("txtHeader", QStringLiteral("<!--- Loop End --->\n<!--- Footer End --->"));
        f.replaceText("txtFooter", QStringLiteral(" <!--- Footer End --->"));
        QTest::mouseClick(f.button("btnOK"), Qt::LeftButton);
        QVERIFY(f.prompts.messages.isEmpty());
        QCOMPARE(f.format.Header, QStringLiteral("<!--- Loop End --->\r\n<!--- Footer End --->"));
        QCOMPARE(f.format.Footer, QStringLiteral(" <!--- Footer End --->"));
    }
};

QTEST_MAIN(ConfigWindowTest)
#include "frmConfigTest.moc"
