/*
 * Drives real Qt text widgets with key presses, pastes and undo. It checks that ui::KeptLineBreaks
 * gives a text back with its own mixture of line breaks, though a QPlainTextEdit does not tell
 * them apart, and that a QLineEdit prepared by ui::makeWholeLineBox takes long titles and pasted
 * lines. A KeptLineBreaks is attached to its box first, gets the text through setText(), and is
 * read with text() after the box was edited. Most edits stand in one table of given text, action
 * and expected text, which a single test runs row by row.
 */
#include "ui/TextBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace vorendel;

namespace {

// Puts the caret at a place in the box's text, counted in its characters
// (each line break one).
void caretAt(QPlainTextEdit &box, int position)
{
    // textCursor() returns a copy, so moving it has no effect on the box until setTextCursor()
    // hands it back.
    QTextCursor caret = box.textCursor();
    caret.setPosition(position);
    box.setTextCursor(caret);
}

void caretAtEnd(QPlainTextEdit &box)
{
    box.moveCursor(QTextCursor::End);
}

// One row of the edit table: the edit runs on a box that already holds the given text, and the
// name becomes the name of the test row.
struct BoxEdit {
    const char *name;
    QString given;
    std::function<void(QPlainTextEdit &)> edit;
    QString expected;
};

const QList<BoxEdit> &boxEdits()
{
    // Built on the first call and kept for the whole run, so the index chosen in the data function
    // still means the same row in the test, and references into the list stay valid.
    static const QList<BoxEdit> edits{
        // Every kind of line break a file can hold survives an edit elsewhere.
        {"loneCrSurvivesTypingAtTheEnd", QStringLiteral("a\rb\r\nc"),
         [](QPlainTextEdit &box) {
             caretAtEnd(box);
             QTest::keyClicks(&box, QStringLiteral("!"));
         },
         QStringLiteral("a\rb\r\nc!")},
        {"loneLfSurvivesTypingAtTheStart", QStringLiteral("a\nb\nc"),
         [](QPlainTextEdit &box) {
             // The typed letter pushes both breaks along, from places 1 and 3 to 2 and 4, and
             // their kinds must move with them.
             caretAt(box, 0);
             QTest::keyClicks(&box, QStringLiteral("x"));
         },
         QStringLiteral("xa\nb\nc")},
        {"crBeforeCrLfSurvivesAnEditInTheLineAfter", QStringLiteral("a\r\r\nb"),
         [](QPlainTextEdit &box) {
             // The given text has two breaks, a lone CR and then a CR LF, so its lines are "a", an
             // empty one and "b". Backspace takes the "b" and leaves both breaks alone.
             caretAtEnd(box);
             QTest::keyClick(&box, Qt::Key_Backspace);
             QTest::keyClicks(&box, QStringLiteral("B"));
         },
         QStringLiteral("a\r\r\nB")},
        {"allKindsSurviveAnEditInTheMiddle", QString::fromUtf16(u"1\r2\n3\r\n4\u20295\r\r\n6"),
         [](QPlainTextEdit &box) {
             // Caret places count CR LF as one: 1, break, 2, break, 3, break puts "4" at 6,
             // although it is at index 7 of the string.
             caretAt(box, 6);  // before "4"
             QTest::keyClicks(&box, QStringLiteral("x"));
         },
         QString::fromUtf16(u"1\r2\n3\r\nx4\u20295\r\r\n6")},
        // Line breaks the person makes are CR LF, in the place they were made.
        {"enterBeforeAnLfBreakPutsTheNewBreakFirst", QStringLiteral("a\nb"),
         [](QPlainTextEdit &box) {
             // Place 1 lies between "a" and the LF, so the new break comes first and the old LF
             // moves to place 2.
             caretAt(box, 1);
             QTest::keyClick(&box, Qt::Key_Return);
         },
         QStringLiteral("a\r\n\nb")},
        {"enterAfterAnLfBreakPutsTheNewBreakSecond", QStringLiteral("a\nb"),
         [](QPlainTextEdit &box) {
             // Place 2 lies after the LF. The box looks the same as in the row before, "a", an
             // empty line and "b", so only the place of the caret tells which break is the new
             // one.
             caretAt(box, 2);
             QTest::keyClick(&box, Qt::Key_Return);
         },
         QStringLiteral("a\n\r\nb")},
        {"shiftEnterIsALineBreakToo", QStringLiteral("a\rb"),
         [](QPlainTextEdit &box) {
             caretAtEnd(box);
             // Qt takes Shift+Enter as a line separator (U+2028) within the paragraph rather than
             // a new paragraph, yet the text must hold CR LF for it.
             QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(&box, QStringLiteral("c"));
         },
         QStringLiteral("a\rb\r\nc")},
        {"aPasteOfLinesGivesCrLf", QStringLiteral("a\nb"),
         [](QPlainTextEdit &box) {
             // The pasted LF and lone CR both count as breaks made by the person and become CR LF,
             // while the LF already in the box stays.
             QApplication::clipboard()->setText(QStringLiteral("x\ny\rz"));
             caretAtEnd(box);
             box.paste();
         },
         QStringLiteral("a\nbx\r\ny\r\nz")},
        // Line breaks the person removes are gone; the others stay as they were.
        {"backspaceJoiningTwoLinesRemovesThatBreakOnly", QStringLiteral("a\nb\rc"),
         [](QPlainTextEdit &box) {
             // Backspace takes out the LF at place 1; the lone CR then moves from place 3 to 2 and
             // must keep its kind.
             caretAt(box, 2);  // start of "b"
             QTest::keyClick(&box, Qt::Key_Backspace);
         },
         QStringLiteral("ab\rc")},
        {"replacingEverythingGivesCrLf", QStringLiteral("a\nb\rc"),
         [](QPlainTextEdit &box) {
             // Typing over the selection removes both old breaks, so the break made next must not
             // inherit the LF that once stood first.
             box.selectAll();
             QTest::keyClicks(&box, QStringLiteral("x"));
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClicks(&box, QStringLiteral("y"));
         },
         QStringLiteral("x\r\ny")},
        // Characters a plain-text reading would change stay as they are.
        {"noBreakSpaceAndKeptBytesStay", QString::fromUtf16(u"a\u00A0b\xDC81\nc"),
         [](QPlainTextEdit &box) {
             // QPlainTextEdit's own toPlainText() turns U+00A0 into an ordinary space, and U+DC81
             // is half of a surrogate pair without its partner. Both must come through an edit
             // elsewhere in the text.
             caretAtEnd(box);
             QTest::keyClicks(&box, QStringLiteral("!"));
         },
         QString::fromUtf16(u"a\u00A0b\xDC81\nc!")},
        {"anEditThatIsUndoneGivesBackTheText", QStringLiteral("a\rb"),
         [](QPlainTextEdit &box) {
             caretAtEnd(box);
             // Qt joins letters typed in a row into one undo step, so a single undo() takes back
             // all three.
             QTest::keyClicks(&box, QStringLiteral("xyz"));
             box.undo();
         },
         QStringLiteral("a\rb")},
    };
    return edits;
}

}  // namespace

class TextBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void aTextGivenComesBackUnchangedWithoutAnEdit_data()
    {
        QTest::addColumn<QString>("text");
        // A null QString compares equal to an empty one, so this row accepts either from text().
        QTest::newRow("empty") << QString();
        QTest::newRow("crLf") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("loneCr") << QStringLiteral("\ra\rb\r");
        QTest::newRow("loneLf") << QStringLiteral("\na\nb\n");
        QTest::newRow("crCrLf") << QStringLiteral("a\r\r\nb\r\r\n");
        QTest::newRow("lfCr") << QStringLiteral("a\n\rb");
        // QTextDocument uses these three characters for its own structure, and toPlainText() gives
        // each as a line feed. They must come back as themselves.
        QTest::newRow("separators") << QString::fromUtf16(u"a\u2029b\uFDD0c\uFDD1d");
        QTest::newRow("keptBytes") << QString::fromUtf16(u"\xDC80\xDCFF\u00A0\t\x0001");
    }
    void aTextGivenComesBackUnchangedWithoutAnEdit()
    {
        QFETCH(QString, text);
        QPlainTextEdit box;
        // Declared after the box, so it is destroyed before the box it was given.
        ui::KeptLineBreaks kept(&box);
        kept.setText(text);
        QCOMPARE(kept.text(), text);
    }

    void anEditKeepsEveryLineBreakItDidNotTouch_data()
    {
        // Only the index goes through QTest's table, as a BoxEdit holds a function; the test looks
        // the row up in the same static list.
        QTest::addColumn<int>("index");
        for (int i = 0; i < boxEdits().size(); ++i)
            QTest::newRow(boxEdits().at(i).name) << i;
    }
    void anEditKeepsEveryLineBreakItDidNotTouch()
    {
        QFETCH(int, index);
        const BoxEdit &c = boxEdits().at(index);
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *kept = new ui::KeptLineBreaks(&box);
        kept->setText(c.given);
        c.edit(box);
        QCOMPARE(kept->text(), c.expected);
    }

    // The main window hands the body on at every change of the box.
    void theTextIsUpToDateWhenTheBoxSaysItChanged()
    {
        QPlainTextEdit box;
        auto *kept = new ui::KeptLineBreaks(&box);
        QStringList seen;
        // The text is read inside the signal itself, so a record of the breaks that was updated
        // only afterwards would give a stale text here.
        connect(&box, &QPlainTextEdit::textChanged, this, [&] { seen.append(kept->text()); });
        kept->setText(QStringLiteral("a\nb"));
        // Drops whatever setText() caused, leaving one entry for each of the two typed letters.
        seen.clear();
        caretAtEnd(box);
        QTest::keyClicks(&box, QStringLiteral("cd"));
        QCOMPARE(seen, (QStringList{QStringLiteral("a\nbc"), QStringLiteral("a\nbcd")}));
    }

    // A text given to a box that was scrolled down shows from its top, with
    // the scroll bar sized for it as in a box that never held another text.
    void aTextGivenShowsFromItsTopWithItsScrollBarSized()
    {
        QString longText;
        for (int line = 0; line < 200; ++line)
            longText += QStringLiteral("line %1 of a long entry that wraps in a narrow box\r\n").arg(line);
        // Half of the long text, so the box was scrolled further down for the first text than the
        // second one reaches.
        const QString otherText = longText.left(longText.size() / 2);
        // Gives the scroll bar's range, value and page step and the caret's place after a new box
        // held first one text and then another. A null first text means the box holds the second
        // one only.
        const auto shown = [](const QString &first, const QString &second) {
            auto *box = new QPlainTextEdit;
            box->resize(200, 150);
            box->show();
            auto *kept = new ui::KeptLineBreaks(box);
            if (!first.isNull()) {
                kept->setText(first);
                box->moveCursor(QTextCursor::End);
            }
            kept->setText(second);
            // Lets pending layout and resize events run before the scroll bar is read.
            QCoreApplication::processEvents();
            const QScrollBar *bar = box->verticalScrollBar();
            const QList<int> state{bar->minimum(), bar->maximum(), bar->value(), bar->pageStep(),
                                   box->textCursor().position()};
            delete box;
            return state;
        };
        const QList<int> fresh = shown(QString(), otherText);
        // The maximum must be above 0, or the text would fit the box and a value of 0 would prove
        // nothing.
        QVERIFY(fresh.at(1) > 0);
        QCOMPARE(fresh.at(2), 0);
        QCOMPARE(shown(longText, otherText), fresh);
    }

    void theTitleBoxHoldsATitleOfAnyLengthWhole()
    {
        QLineEdit box;
        ui::makeWholeLineBox(&box);
        // A QLineEdit holds 32767 characters by default and would cut this title of 40000 short.
        const QString title(40000, QLatin1Char('x'));
        box.setText(title);
        QCOMPARE(box.text(), title);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.end(false);
        QTest::keyClicks(&box, QStringLiteral("y"));
        QCOMPARE(box.text(), title + QLatin1Char('y'));
    }

    void lineBreaksPastedIntoTheTitleBecomeSpaces()
    {
        QLineEdit box;
        ui::makeWholeLineBox(&box);
        box.setText(QStringLiteral("a\rb"));  // a lone CR of the file's first line is no line break
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.end(false);
        // CR LF must give one space, not two, so "x\r\ny\nz" becomes "x y z".
        QApplication::clipboard()->setText(QStringLiteral("x\r\ny\nz"));
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("a\rbx y z"));
        // The caret must stand at 8, the end of the new text. Six pasted characters became five,
        // so a caret moved on by the clipboard's length would be one off.
        QCOMPARE(box.cursorPosition(), box.text().size());
        QTest::keyClicks(&box, QStringLiteral("!"));
        QCOMPARE(box.text(), QStringLiteral("a\rbx y z!"));
    }
};

QTEST_MAIN(TextBoxesTest)
#include "TextBoxesTest.moc"
