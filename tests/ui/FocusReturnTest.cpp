/*
 * Checks that hiding an active dialog makes its owner the active window again, once
 * returnFocusToOwners has been called with the application.
 */
#include "ui/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

using namespace vorendel;

class FocusReturnTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::returnFocusToOwners(*qApp); }

    void aClosedDialogGivesTheKeyboardBackToItsOwner()
    {
        QWidget owner;
        owner.show();
        QDialog dialog(&owner);
        dialog.show();
        dialog.activateWindow();
        // The dialog must really be active first; otherwise an owner that never lost the keyboard
        // would pass.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.hide();
        QTRY_COMPARE(QApplication::activeWindow(), &owner);
    }
};

QTEST_MAIN(FocusReturnTest)
#include "FocusReturnTest.moc"
