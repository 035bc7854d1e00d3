/*
 * Builds message boxes with ui::buildMessageBox, without showing them, and reads their properties
 * back against the ui::Message they were made from. A second test checks the fields that
 * ui::errorMessage fills in around a bare text.
 */
#include "ui/Prompts.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace vorendel;

// The real boxes carry exactly the title, text, icon, buttons and default
// button that the windows ask for; everything else is tested through the
// scripted double.
class PromptsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxIsBuiltAsSpecified_data()
    {
        // The enums travel as int, which QTest stores and prints without a metatype declaration;
        // the test casts them back.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("deleteSetQuestion") << int(QMessageBox::Question) << int(QMessageBox::Retry | QMessageBox::Cancel)
                                           << int(QMessageBox::Cancel);
        QTest::newRow("deleteEntryQuestion") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                             << int(QMessageBox::No);
        QTest::newRow("uploadConfirmation") << int(QMessageBox::NoIcon) << int(QMessageBox::Ok | QMessageBox::Cancel)
                                            << int(QMessageBox::Ok);
    }
    void messageBoxIsBuiltAsSpecified()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        // The text holds a CR LF so that a box that normalised line breaks would fail the
        // comparison below.
        const ui::Message content{QStringLiteral("QH"), QStringLiteral("一行目\r\n二行目"), QMessageBox::Icon(icon),
                                   QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(defaultButton)};
        // No parent is given, so the unique_ptr alone deletes the box.
        std::unique_ptr<QMessageBox> box(ui::buildMessageBox(nullptr, content));
        QCOMPARE(box->windowTitle(), QStringLiteral("QH"));
        QCOMPARE(box->text(), content.text);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(int(box->standardButtons()), buttons);
        // defaultButton() gives a push button, which standardButton() maps back to its enum value.
        // A box with no default button would give NoButton and fail.
        QCOMPARE(int(box->standardButton(box->defaultButton())), defaultButton);
    }

    void errorMessagesCarryTheProgramTitle()
    {
        const ui::Message content = ui::errorMessage(QStringLiteral("x"));
        QCOMPARE(content.title, QStringLiteral("QH"));
        QCOMPARE(content.icon, QMessageBox::Critical);
        QCOMPARE(content.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(PromptsTest)
#include "PromptsTest.moc"
