/*
 * Drives the upload status window through StatusWindow, which makes a frmSendState on demand,
 * passes text to it and lets go of it when it is closed. The helpers reach the text box and the
 * button by object name, so the tests can compare what the box shows with what statusText()
 * returns. The two ways of closing are told apart: the button hides the window and keeps its text,
 * while the close box discards both. The scrolling checks use more lines than the box can show at
 * once.
 */
#include "upload/windows/StatusLines.h"
#include "upload/windows/StatusWindow.h"
#include "upload/windows/frmSendState.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace vorendel;
using upload::StatusWindow;
using upload::frmSendState;

namespace {

// The lookup goes by type and object name, so both must match the control in the window; findChild
// gives null otherwise.
QPlainTextEdit *statusBox(const frmSendState *window)
{
    return window->findChild<QPlainTextEdit *>(QStringLiteral("txtStatus"));
}

QPushButton *closeButton(const frmSendState *window)
{
    return window->findChild<QPushButton *>(QStringLiteral("btnClose"));
}

// The caret sits at the text's end, where the box has scrolled to.
void verifyEndInView(const frmSendState *window)
{
    const QPlainTextEdit *box = statusBox(window);
    // Position and size both count UTF-16 units, and a line break counts as one in each, so
    // equality puts the caret after the last character.
    QCOMPARE(box->textCursor().position(), box->toPlainText().size());
    // Text that fits would be in view without any scrolling, so the next check means something
    // only when there is a range to scroll.
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    // cursorRect() is in viewport coordinates, so it is held against the viewport's rectangle and
    // not the box's.
    QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
}

QString manyLines(int count)
{
    QString text;
    for (int line = 1; line <= count; ++line)
        text += QStringLiteral("line %1\r\n").arg(line);
    return text;
}

}  // namespace

class SendStateWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsCaptionAndControls()
    {
        StatusWindow status;
        status.show();
        frmSendState *window = status.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("送信状況"));
        QCOMPARE(closeButton(window)->text(), QStringLiteral("閉じる"));
        QVERIFY(statusBox(window)->isReadOnly());
        QVERIFY(statusBox(window)->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(statusBox(window)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean the person cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
    }

    void comesIntoBeingHiddenAndEmptyAtTheFirstWrite()
    {
        StatusWindow status;
        QVERIFY(!status.window());
        status.append(upload::stateLine(1));
        QVERIFY(status.window());
        QVERIFY(!status.window()->isVisible());
        QCOMPARE(status.window()->statusText(), QString::fromUtf8("接続先を探しています...\r\n"));
    }

    void writesAppendWithCrLfAndReplaceDropsEverything()
    {
        StatusWindow status;
        status.append(upload::stateLine(5));
        status.append(upload::stateLine(0));
        status.append(upload::stateLine(11, transferFailure(67, QStringLiteral("530 Login incorrect."))));
        const QString refused = QString::fromUtf8("サーバーがログインを断りました。ユーザー名とパスワードを確かめて下さい"
                                                  "（サーバーの応答：530 Login incorrect.）");
        QCOMPARE(status.window()->statusText(),
                 QString::fromUtf8("データ送受信中\r\n\r\nエラーが発生しました！\r\n    ") + refused + QStringLiteral("\r\n"));
        // The box takes CR LF as a single line break and toPlainText() gives it back as a bare LF,
        // so the same content is expected in two forms.
        QCOMPARE(statusBox(status.window())->toPlainText(),
                 QString::fromUtf8("データ送受信中\n\nエラーが発生しました！\n    ") + refused + QStringLiteral("\n"));

        status.replace(upload::directoryChangeLine());
        QCOMPARE(status.window()->statusText(), QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"));
    }

    void keepsTheLastLineInViewShownOrHidden()
    {
        StatusWindow status;
        status.show();
        frmSendState *window = status.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        status.replace(manyLines(200));
        verifyEndInView(window);
        status.append(manyLines(50));
        verifyEndInView(window);

        closeButton(window)->click();
        QVERIFY(!window->isVisible());
        status.append(manyLines(100));
        // While the window is hidden only the caret is checked; whether it is in view is checked
        // after the window is exposed again.
        QCOMPARE(statusBox(window)->textCursor().position(), statusBox(window)->toPlainText().size());
        status.show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        verifyEndInView(window);
    }

    void showsTheLastLineOfWhatWasWrittenBeforeItWasEverShown()
    {
        StatusWindow status;
        // This write makes the window without showing it, so the text is in place before the first
        // show has to bring its end into view.
        status.append(manyLines(200));
        status.show();
        QVERIFY(QTest::qWaitForWindowExposed(status.window()));
        verifyEndInView(status.window());
    }

    void closeButtonHidesAndKeepsTheWindowWithItsText()
    {
        StatusWindow status;
        status.show();
        frmSendState *window = status.window();
        status.append(upload::stateLine(12));
        closeButton(window)->click();
        QVERIFY(!window->isVisible());
        // The same pointer shows that the window was hidden and not replaced by a new one.
        QCOMPARE(status.window(), window);

        status.show();
        QCOMPARE(status.window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->statusText(), QString::fromUtf8("全ての動作が完了しました\r\n"));
    }

    void closeBoxDiscardsTheWindowAndItsText()
    {
        StatusWindow status;
        status.show();
        // A QPointer turns null when its object is destroyed, so the deletion can be seen without
        // touching the dead window.
        QPointer<frmSendState> first = status.window();
        status.append(upload::stateLine(12));
        first->close();
        QVERIFY(!status.window());
        // StatusWindow has let go of the window already, but its destruction may wait for the
        // event loop, which QTRY_VERIFY keeps running.
        QTRY_VERIFY(first.isNull());

        // The next write starts over with a new hidden window, which holds this line and nothing
        // of the earlier text.
        status.append(upload::stateLine(4));
        QVERIFY(status.window());
        QVERIFY(!status.window()->isVisible());
        QCOMPARE(status.window()->statusText(), QString::fromUtf8("接続完了しました\r\n"));
    }
};

QTEST_MAIN(SendStateWindowTest)
#include "frmSendStateTest.moc"
