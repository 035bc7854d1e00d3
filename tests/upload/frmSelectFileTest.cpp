/*
 * Drives the file selection window over a temporary set folder with key presses, clicks and calls
 * on its widgets, then checks the list, the buttons and the choice it gives back. Each test fills
 * the folder before it builds the window, which lists the pages found there. OK is enabled only
 * while a page is selected, and most checks turn on that link between list, button and choice. The
 * last test goes through choose(), with the person's answer arranged beforehand.
 */
#include "upload/windows/frmSelectFile.h"

#include "SelectFileAnswers.h"
#include "support/TempFolder.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::child;
using vorendel::tests::clickName;
using vorendel::tests::fileList;
using vorendel::tests::listedNames;
using vorendel::tests::writeFileBytes;
using upload::frmSelectFile;
namespace fs = std::filesystem;

namespace {

// A set folder with the given files in it.
struct SetFolder {
    // Creates each named file with the same short content, as only names and kinds of entry matter
    // to these tests.
    explicit SetFolder(std::initializer_list<const char *> files)
    {
        for (const char *name : files)
            writeFileBytes(folder / name, "page");
    }
    fs::path path() const { return folder.path(); }
    TempFolder folder;
};

// Shows the window over the set folder, active, as the Upload command opens it.
void showActive(frmSelectFile &window)
{
    // Focus and key handling depend on the window being active, so the tests that type wait for
    // that here. Those that only read the window wait until it is exposed.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

class SelectFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheSetsHtmlPagesSortedWithNoneSelected()
    {
        // Two pages out of order and one with a capital extension must be listed. The rest are
        // near misses: another type, .htm, a further suffix, a hidden page and a settings file.
        SetFolder set{"200404.html", "200312.html", "Index.HTML", "notes.txt", "200404.htm", "200404.html.bak",
                      ".hidden.html", "QH.cfg"};
        // Directories are left out even when the name ends in .html, as folder.html does.
        fs::create_directory(set.path() / "200404");
        fs::create_directory(set.path() / "folder.html");

        frmSelectFile window(set.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(listedNames(&window),
                 (QStringList{QStringLiteral("200312.html"), QStringLiteral("200404.html"), QStringLiteral("Index.HTML")}));
        QVERIFY(fileList(&window)->selectedItems().isEmpty());
        QVERIFY(!child<QPushButton>(&window, "btnOK")->isEnabled());
        QCOMPARE(window.choice(), std::nullopt);
    }

    void aSetWithoutPagesListsNothingAndOkStaysDisabled()
    {
        SetFolder set{"notes.txt"};
        frmSelectFile window(set.path());
        showActive(window);
        QCOMPARE(fileList(&window)->count(), 0);
        // Down would select the first row if there were one; in an empty list it must leave OK
        // disabled.
        QTest::keyClick(fileList(&window), Qt::Key_Down);
        QVERIFY(!child<QPushButton>(&window, "btnOK")->isEnabled());
    }

    void captionButtonsAndLayout()
    {
        SetFolder set{"200404.html"};
        frmSelectFile window(set.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("アップロードするファイルを選択して下さい"));
        // Qt's window types share bits with one another, so the whole type is masked out and
        // compared instead of testing for one flag.
        QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto *list = fileList(&window);
        auto *ok = child<QPushButton>(&window, "btnOK");
        auto *cancel = child<QPushButton>(&window, "btnCancel");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
        QVERIFY(ok->isDefault());

        // The list fills the window's top from edge to edge; the buttons
        // stand side by side below it, OK first, inside the window, their
        // captions whole.
        QCOMPARE(list->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(list->width() >= window.width());
        for (QPushButton *button : {ok, cancel}) {
            QVERIFY2(window.rect().contains(button->geometry()), qPrintable(button->objectName()));
            // QRect's bottom() is top plus height less one: a list 100 high at 0 has its bottom at
            // 99, and a button directly below starts at 100.
            QVERIFY(button->y() >= list->geometry().bottom());
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
        }
        QVERIFY(ok->geometry().right() < cancel->x());
        QCOMPARE(ok->y(), cancel->y());
    }

    void tabGoesFromTheListToOkToCancel()
    {
        SetFolder set{"200404.html"};
        frmSelectFile window(set.path());
        showActive(window);
        // The click is needed first: without a selection OK is disabled, and Tab passes over a
        // disabled button.
        clickName(&window, QStringLiteral("200404.html"));
        QCOMPARE(QApplication::focusWidget(), fileList(&window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&window, "btnOK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&window, "btnCancel"));
        // From the last button, Tab wraps round to the list, so these three are the whole chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fileList(&window));
    }

    void okFollowsTheSelectionByKeysOrMouse()
    {
        SetFolder set{"200403.html", "200404.html"};
        frmSelectFile window(set.path());
        showActive(window);
        auto *ok = child<QPushButton>(&window, "btnOK");

        fileList(&window)->setFocus();
        // Nothing is selected when the list gets the focus, so the first Down takes the first row,
        // 200403.html.
        QTest::keyClick(fileList(&window), Qt::Key_Down);
        QVERIFY(ok->isEnabled());
        QCOMPARE(fileList(&window)->selectedItems().size(), 1);
        QCOMPARE(fileList(&window)->selectedItems().first()->text(), QStringLiteral("200403.html"));
        // OK must follow the selection both ways, so clearing it disables the button again before
        // the mouse is tried.
        fileList(&window)->clearSelection();
        QVERIFY(!ok->isEnabled());
        clickName(&window, QStringLiteral("200404.html"));
        QVERIFY(ok->isEnabled());
    }

    void escapeLeavesItOpenAndEnterTakesTheSelection()
    {
        SetFolder set{"200404.html"};
        frmSelectFile window(set.path());
        showActive(window);

        // A QDialog closes on Escape by default, so this holds only while the window keeps that
        // key from it.
        QTest::keyClick(fileList(&window), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QTest::keyClick(fileList(&window), Qt::Key_Return);  // nothing selected: OK is disabled
        QVERIFY(window.isVisible());
        QCOMPARE(window.choice(), std::nullopt);

        // The same Enter that did nothing before now accepts, because the selection has enabled
        // the default button.
        clickName(&window, QStringLiteral("200404.html"));
        QTest::keyClick(fileList(&window), Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.choice(), std::optional<QString>(QStringLiteral("200404.html")));
    }

    // Enter goes to the button that has the focus, so a person who tabs to
    // Cancel and presses Enter uploads nothing.
    void enterOnAFocusedCancelCancels()
    {
        SetFolder set{"200404.html"};
        frmSelectFile window(set.path());
        showActive(window);

        clickName(&window, QStringLiteral("200404.html"));
        auto *cancel = child<QPushButton>(&window, "btnCancel");
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        // Rejected is also the result of a dialog nobody has answered, so it is the hidden window
        // that shows Enter was taken.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(window.choice(), std::nullopt);
    }

    // An empty name in the second column stands for no choice at all.
    void chooseGivesThePickedNameOrNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("ok") << QStringLiteral("ok") << QStringLiteral("200404.html");
        QTest::newRow("cancel") << QStringLiteral("cancel") << QString();
        QTest::newRow("close box") << QStringLiteral("close") << QString();
    }
    void chooseGivesThePickedNameOrNothing()
    {
        QFETCH(QString, answer);
        QFETCH(QString, chosen);
        SetFolder set{"200403.html", "200404.html"};
        frmSelectFile window(set.path());
        // The answer must be arranged before choose(), which returns only once the window has been
        // answered. The page is clicked in every row, so cancel and the close box are tried with a
        // page selected.
        tests::whenSelectFileOpens([answer](frmSelectFile *shown) {
            clickName(shown, QStringLiteral("200404.html"));
            if (answer == QStringLiteral("ok"))
                child<QPushButton>(shown, "btnOK")->click();
            else if (answer == QStringLiteral("cancel"))
                child<QPushButton>(shown, "btnCancel")->click();
            else
                shown->close();
        });

        const std::optional<QString> result = window.choose();

        QCOMPARE(result.value_or(QString()), chosen);
        // value_or() turns no choice into an empty name, so this check is needed to tell it from a
        // choice that holds an empty string.
        QCOMPARE(result.has_value(), !chosen.isEmpty());
        QVERIFY(!window.isVisible());
    }
};

// Makes a main() with a QApplication and runs the slots. The class is defined in a source file, so
// the moc output has to be included after it.
QTEST_MAIN(SelectFileWindowTest)
#include "frmSelectFileTest.moc"
