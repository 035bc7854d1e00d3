/*
 * Drives the set selection window with simulated clicks and keys, then checks what the user sees,
 * the folders on disk, the stored passwords and SetList.txt. Apart from the test of an unreadable
 * list, the tests work on a Fixture, which prepares the program folder first and then shows the
 * window over it. Prompts are scripted: a test queues its answers before the click or key that
 * opens a prompt, and reads the recorded inputs and messages afterwards. Names change in the
 * visible list first, and the bytes of SetList.txt are compared once the window has closed.
 */
#include "sets/windows/frmSelectSet.h"
#include "text/windows/FileReasons.h"

#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "support/WindowLayout.h"
#include "text/TextFile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace vorendel;
using vorendel::tests::MemoryCredentialStore;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Kept as a constant because it is used both ways: the duplicate tests expect exactly this text,
// and the tests of unusable names require a different one.
const QString Duplicate = QStringLiteral("既に同名のセットが存在します。\r\n別の名前を入力して下さい。");

// One set list window over a temporary program folder, shown as start-up
// shows it. The program folder is the temporary folder itself, or a folder
// of the given name in it (so that a name like "../other" leads to a folder
// that the test owns).
struct Fixture {
    // A null setList leaves the folder without a SetList.txt, which is the first start; a pointer
    // to an empty array would instead create a file of no bytes. The folder and the list have to
    // be on disk before the window is made, because the window is given just the folder and loads
    // the names itself.
    explicit Fixture(const QByteArray *setList = nullptr, const char *programFolderName = nullptr)
        : program(programFolderName ? folder / programFolderName : folder.path())
    {
        fs::create_directories(program);
        if (setList)
            writeFileBytes(program / "SetList.txt", *setList);
        window = std::make_unique<sets::frmSelectSet>(program, prompts, store);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Looks a child up by object name and type, and gives null if either does not match. The
    // object names used in these tests are therefore part of what the window must keep: renaming a
    // widget breaks the tests although nothing visible has changed.
    template <typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QListWidget *list() const { return find<QListWidget>("lstSetList"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // Goes from the top row down, so comparing the result with a list of names checks the order on
    // screen as well as the names.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row)
            names.append(list()->item(row)->text());
        return names;
    }
    // Selects with a real mouse click in the middle of the row instead of setting the current row,
    // so the window reacts as it does to a person. The click goes to the viewport, because
    // visualItemRect is given in the viewport's coordinates.
    void select(const QString &name) const
    {
        // If no row has exactly this text, value(0) on the empty list gives null, and the check
        // below fails before the item is used.
        QListWidgetItem *item = list()->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    bool buttonsForSelectionEnabled() const
    {
        return button("btnOpen")->isEnabled() && button("btnRename")->isEnabled() && button("btnDelete")->isEnabled();
    }
    // Not simply the opposite of buttonsForSelectionEnabled: with one button enabled and two
    // disabled both functions give false, so a half-updated window fails whichever of the two a
    // test asks.
    bool buttonsForSelectionDisabled() const
    {
        return !button("btnOpen")->isEnabled() && !button("btnRename")->isEnabled() &&
               !button("btnDelete")->isEnabled();
    }
    QByteArray setListBytes() const { return readFileBytes(program / "SetList.txt"); }
    // Builds the key with the same function as the credential tests, so a test can plant or look
    // up the password of a folder without knowing how keys are written.
    QString key(const fs::path &setFolder) const { return credentials::setPasswordKey(setFolder); }

    // The order of these members matters. The constructor derives program from folder, so folder
    // has to come first. The window is given prompts and store and is declared after them, so it
    // is destroyed before them and before the temporary folder.
    TempFolder folder;
    fs::path program;
    ScriptedPrompts prompts;
    MemoryCredentialStore store;
    std::unique_ptr<sets::frmSelectSet> window;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot whose name ends in _data
// supplies the rows for the slot of the same name without that ending. The tests share no members,
// so they can run alone or in another order.
class SelectSetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsCaptionAndControls()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Vorendel - セット選択"));
        QCOMPARE(f.button("btnNew")->text(), QStringLiteral("新規(&N)"));
        QCOMPARE(f.button("btnRename")->text(), QStringLiteral("名前変更(&R)"));
        QCOMPARE(f.button("btnDelete")->text(), QStringLiteral("削除(&D)"));
        QCOMPARE(f.button("btnOpen")->text(), QStringLiteral("決定(&O)"));
        QVERIFY(f.button("btnOpen")->isDefault());
        QVERIFY(f.button("btnNew")->isEnabled());
        // Nothing is selected when the window opens, so the three commands that need a set are off
        // while New is on.
        QVERIFY(f.buttonsForSelectionDisabled());
        QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void withoutSetListClosingWritesAnEmptyFile()
    {
        Fixture f;
        QCOMPARE(f.list()->count(), 0);
        f.window->close();
        QVERIFY(!f.window->isVisible());
        // An empty SetName tells the caller that the window was closed without a set being chosen.
        QCOMPARE(f.window->SetName(), QString());
        QCOMPARE(f.setListBytes(), QByteArray());
        // The folder holds a single entry, SetList.txt itself, so writing the list left no
        // temporary file beside it.
        QCOMPARE(std::distance(fs::directory_iterator(f.folder.path()), {}), 1);
    }

    // At the first start the empty list says in one line what to do,
    // inside its own area; the line goes with the first set and comes back
    // when the last one is deleted.
    void anEmptyListSaysHowToMakeTheFirstDiary()
    {
        Fixture f;
        auto *line = f.find<QLabel>("lblFirstStep");
        QVERIFY(line);
        QCOMPARE(line->text(), QString::fromUtf8("「新規」で日記を作ります。"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->parentWidget(), f.list()->viewport());
        // The label lies over the list, so it has to fit into the viewport completely. The next
        // check compares the height that the wrapped text needs at this width with the height the
        // label has, which catches text that is cut off at the bottom.
        QVERIFY(f.list()->viewport()->rect().contains(line->geometry()));
        QVERIFY(line->heightForWidth(line->width()) <= line->height());
        tests::verifyControlsApartAndInside(f.window.get());

        f.prompts.answerInput(QStringLiteral("work"));
        f.button("btnNew")->click();
        QVERIFY(!line->isVisible());
        f.select(QStringLiteral("work"));
        // Retry is the button that confirms a delete; with Cancel the set would stay, and the hint
        // would not come back.
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QCOMPARE(f.list()->count(), 0);
        QVERIFY(line->isVisible());
    }

    void aListWithSetsShowsNoFirstStep()
    {
        const QByteArray list = "abc\r\n";
        Fixture f(&list);
        QVERIFY(!f.find<QLabel>("lblFirstStep")->isVisible());
    }

    // Follows one list through a whole session: three sets are made, one is renamed, one is
    // deleted and one is opened. The file at the end has to show the sum of these steps, not just
    // the last one.
    void newRenameDeleteAndOpenEndInTheSortedListFile()
    {
        Fixture f;
        f.prompts.answerInput(QStringLiteral("work"));
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(f.prompts.inputs.size(), 1);  // an access key clicks the button after a short delay
        f.prompts.answerInput(QString::fromUtf8("日記"));
        f.button("btnNew")->click();
        f.prompts.answerInput(QStringLiteral("Alpha"));
        f.button("btnNew")->click();
        // The sets were made in the order work, 日記, Alpha, so this order can only come from
        // sorting. Renaming work to Beta below keeps it in the middle, between Alpha and 日記.
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("work"), QString::fromUtf8("日記")}));
        QCOMPARE(f.prompts.inputs.first().title, QStringLiteral("セットの新規作成"));
        QCOMPARE(f.prompts.inputs.first().prompt, QStringLiteral("新規作成するセットの名前を入力して下さい。"));
        QCOMPARE(f.prompts.inputs.first().proposed, QString());
        QVERIFY(f.buttonsForSelectionDisabled());

        f.select(QStringLiteral("work"));
        QVERIFY(f.buttonsForSelectionEnabled());
        f.prompts.answerInput(QStringLiteral("Beta"));
        f.button("btnRename")->click();
        QCOMPARE(f.prompts.inputs.last().title, QStringLiteral("セットの名前変更"));
        QCOMPARE(f.prompts.inputs.last().prompt, QStringLiteral("新しい名前を入力して下さい。"));
        QCOMPARE(f.prompts.inputs.last().proposed, QStringLiteral("work"));
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QString::fromUtf8("日記")}));
        // A rename clears the selection, so a second command cannot hit a row by accident; the
        // test has to select again before it deletes.
        QVERIFY(f.list()->selectedItems().isEmpty());
        QVERIFY(f.buttonsForSelectionDisabled());

        f.select(QStringLiteral("Alpha"));
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("Beta"), QString::fromUtf8("日記")}));
        QVERIFY(f.buttonsForSelectionDisabled());

        f.select(QString::fromUtf8("日記"));
        QTest::keyClick(f.list(), Qt::Key_Return);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->SetName(), QString::fromUtf8("日記"));
        // The deleted Alpha is gone and work appears under its new name. Each name ends with CR
        // LF, the last one included, and the Japanese name is stored in CP932, not in UTF-8.
        QCOMPARE(f.setListBytes(), QByteArray("Beta\r\n") + cp932("日記\r\n"));
    }

    void duplicateNamesAreAskedAgainWithTheNameKept()
    {
        const QByteArray list = "abc\r\n";
        Fixture f(&list);
        f.prompts.answerInput(QStringLiteral("abc"));
        f.prompts.answerInput(QString());  // cancelled at the second prompt
        f.button("btnNew")->click();
        // One click leads to two prompts: the first takes the duplicate, the second explains it
        // and offers the same text for editing. The null answer then ends the loop without adding
        // a row.
        QCOMPARE(f.prompts.inputs.size(), 2);
        QCOMPARE(f.prompts.inputs[1].prompt, Duplicate);
        QCOMPARE(f.prompts.inputs[1].proposed, QStringLiteral("abc"));
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("abc")});

        f.prompts.answerInput(QStringLiteral("ABC"));  // differs in case only: a further set
        f.button("btnNew")->click();
        QCOMPARE(f.shownNames().size(), 2);

        f.select(QStringLiteral("abc"));
        f.prompts.answerInput(QStringLiteral("abc"));  // the unchanged name is a duplicate too
        f.prompts.answerInput(QString());
        f.button("btnRename")->click();
        QCOMPARE(f.prompts.inputs.last().prompt, Duplicate);
        QVERIFY(f.shownNames().contains(QStringLiteral("abc")));
    }

    // Each row is a name that New must refuse for a reason other than being a duplicate. The last
    // one has 300 characters, above the limit of 255 that the set name tests pin down.
    void namesThatCannotBeFoldersAreRefusedAndAskedAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dotDot") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("../outside");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("controlCharacter") << QStringLiteral("a\tb");
        QTest::newRow("notInCp932") << QString::fromUtf8("😀");
        QTest::newRow("tooLong") << QString(300, QLatin1Char('x'));
    }
    void namesThatCannotBeFoldersAreRefusedAndAskedAgain()
    {
        QFETCH(QString, name);
        Fixture f;
        f.prompts.answerInput(name);
        // The usable second answer ends the asking; without it the window would go on to a prompt
        // for which the test has no answer.
        f.prompts.answerInput(QStringLiteral("fine"));
        f.button("btnNew")->click();
        QCOMPARE(f.prompts.inputs.size(), 2);
        // The refusal ends with the same request as the duplicate text, so the comparison with
        // Duplicate is what shows that another reason was given.
        QVERIFY(f.prompts.inputs[1].prompt.endsWith(QStringLiteral("別の名前を入力して下さい。")));
        QVERIFY(f.prompts.inputs[1].prompt != Duplicate);
        // The refused name is offered again unchanged, even the one of 300 characters, so the user
        // can correct it instead of typing it anew.
        QCOMPARE(f.prompts.inputs[1].proposed, name);
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("fine")});
    }

    void renameMovesTheSetFolder()
    {
        const QByteArray list = "old\r\n";
        Fixture f(&list);
        // The file lies two levels below the program folder, so finding its bytes under the new
        // name shows that the whole tree moved and that no empty folder was made in its place.
        fs::create_directories(f.folder / "old" / "200404");
        writeFileBytes(f.folder / "old" / "200404" / "3.qhs", "t\r\n");
        f.select(QStringLiteral("old"));
        f.prompts.answerInput(QStringLiteral("new"));
        f.button("btnRename")->click();
        QCOMPARE(readFileBytes(f.folder / "new" / "200404" / "3.qhs"), QByteArray("t\r\n"));
        QVERIFY(!fs::exists(f.folder / "old"));
    }

    // The name taken is not in the list, so it passes the duplicate check and the clash shows up
    // on disk alone. This ends in a message, not in a second prompt, and both the list and the old
    // folder stay as they were.
    void renameOntoAnExistingFolderSaysSoAndKeepsTheList()
    {
        const QByteArray list = "old\r\n";
        Fixture f(&list);
        fs::create_directories(f.folder / "old");
        fs::create_directories(f.folder / "taken");
        f.select(QStringLiteral("old"));
        f.prompts.answerInput(QStringLiteral("taken"));
        f.button("btnRename")->click();
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].title, QStringLiteral("QH"));
        QCOMPARE(f.prompts.messages[0].text,
                 QStringLiteral("「taken」という名前のフォルダかファイルが既にあるため、名前を変更できません。"));
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("old")});
        QVERIFY(fs::exists(f.folder / "old"));
    }

    // The diary file is made read-only and the delete has to stop at it. On POSIX systems removing
    // a file needs write permission on its folder, not on the file, so mode 0444 alone would not
    // prevent it; the refusal expected here depends on the delete respecting the mode of the file.
    void aDeleteThatCannotRemoveTheFolderNamesTheFileAndKeepsTheSet()
    {
        const QByteArray list = "set\r\n";
        Fixture f(&list);
        fs::create_directories(f.folder / "set" / "200404");
        writeFileBytes(f.folder / "set" / "200404" / "3.qhs", "t\r\n");
        ::chmod((f.folder / "set" / "200404" / "3.qhs").c_str(), 0444);
        f.select(QStringLiteral("set"));
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        // The first message is the delete question and the second the error. The error has to name
        // the file that stood in the way, not just the set's folder, so that the user knows where
        // to look.
        QCOMPARE(f.prompts.messages.size(), 2);
        QCOMPARE(f.prompts.messages[1].icon, QMessageBox::Critical);
        QCOMPARE(f.prompts.messages[1].text,
                 QStringLiteral("セットのフォルダを削除できませんでした。\r\n") +
                     vorendel::text::failureReason(vorendel::systemFailure(f.folder / "set" / "200404" / "3.qhs", EACCES)));
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("set")});
        QVERIFY(fs::exists(f.folder / "set" / "200404" / "3.qhs"));
    }

    // The password store is a side matter for renaming and deleting: when it fails, the folder and
    // the list change all the same and the user is told about the password. Set a has a folder and
    // b has none, so the delete also covers a set that exists in the list alone.
    void aStoreThatFailsIsToldOncePerWindowAndTheSetsStillChange()
    {
        const QByteArray list = "a\r\nb\r\n";
        Fixture f(&list);
        fs::create_directory(f.folder / "a");
        // The failure has to be set before the rename, because moving the stored password is part
        // of that command.
        f.store.failWith(peerFailure(Problem::Peer, QStringLiteral("the keyring is locked")));
        f.select(QStringLiteral("a"));
        f.prompts.answerInput(QStringLiteral("c"));
        f.button("btnRename")->click();
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(f.prompts.messages[0].text,
                 QStringLiteral("セットのFTPパスワードを新しい名前に移せませんでした。\r\nthe keyring is locked"));
        QVERIFY(fs::is_directory(f.folder / "c"));
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

        f.select(QStringLiteral("b"));
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QCOMPARE(f.prompts.messages.size(), 2);  // the delete question, no second failure
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("c")});
    }

    // Answers the same question twice, first with Cancel and then with Retry. After Cancel the
    // folder, the row and the selection are still there, which is why the second click needs no
    // new selection.
    void deleteAsksAndOnlyRetryDeletes()
    {
        const QByteArray list = "set\r\n";
        Fixture f(&list);
        fs::create_directories(f.folder / "set" / "200404");
        f.select(QStringLiteral("set"));
        f.prompts.answerMessage(QMessageBox::Cancel);
        f.button("btnDelete")->click();
        // This refers to an element inside prompts.messages, and the second delete adds another
        // message, which may move the elements. It must not be used after that click.
        const ui::Message &asked = f.prompts.messages.first();
        QCOMPARE(asked.title, QStringLiteral("QH"));
        QCOMPARE(asked.text, QStringLiteral("選択されたセットを削除します。"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        // Cancel is the default, so pressing Enter by habit deletes nothing.
        QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
        QVERIFY(fs::exists(f.folder / "set"));
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("set")});
        QVERIFY(f.buttonsForSelectionEnabled());

        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QVERIFY(!fs::exists(f.folder / "set"));
        QVERIFY(f.shownNames().isEmpty());
        QVERIFY(f.buttonsForSelectionDisabled());
    }

    // A blank line in SetList.txt becomes an entry with an empty name. The program folder joined
    // with an empty name is the program folder again, so deleting a folder for this entry would
    // remove everything in it; other.txt stands there to show that this does not happen.
    void theEmptyEntryIsOnlyEverTakenOffTheList()
    {
        const QByteArray list = "\r\nkeep\r\n";
        Fixture f(&list);
        writeFileBytes(f.folder / "other.txt", "x");
        QCOMPARE(f.shownNames(), (QStringList{QString(), QStringLiteral("keep")}));
        // Picked by row, because the entry has no text to search for.
        f.list()->setCurrentRow(0);
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QVERIFY(fs::exists(f.folder / "other.txt"));
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("keep")});
    }

    // An empty entry can be opened, but the result looks the same to the caller as closing without
    // a choice: SetName is empty. The blank line goes back into the file as CR LF, so the entry is
    // neither dropped nor doubled.
    void openingTheEmptyEntryLeavesNoSetName()
    {
        const QByteArray list = "\r\n";
        Fixture f(&list);
        f.list()->setCurrentRow(0);
        f.button("btnOpen")->click();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->SetName(), QString());
        QCOMPARE(f.setListBytes(), QByteArray("\r\n"));
    }

    // With the focus in the list but no row selected, the first Down has to land on row 0. If the
    // window had quietly made the first row current beforehand, the key would go on to b and pass
    // over a.
    void theFirstArrowKeySelectsTheFirstSet()
    {
        const QByteArray list = "a\r\nb\r\n";
        Fixture f(&list);
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.list()->selectedItems().value(0)->text(), QStringLiteral("a"));
        QVERIFY(f.buttonsForSelectionEnabled());
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.list()->selectedItems().value(0)->text(), QStringLiteral("b"));
    }

    // A person who tabs to New, Rename or Delete and presses Enter runs that
    // command; the selected set is not opened by surprise.
    void enterOnAFocusedButtonRunsItsCommand_data()
    {
        // The two numbers identify the command that ran: New and Rename ask for one text, Delete
        // shows one message. New and Rename are not told apart by them.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("inputsAsked");
        QTest::addColumn<int>("messagesAsked");
        QTest::newRow("new") << QStringLiteral("btnNew") << 1 << 0;
        QTest::newRow("rename") << QStringLiteral("btnRename") << 1 << 0;
        QTest::newRow("delete") << QStringLiteral("btnDelete") << 0 << 1;
    }

    void enterOnAFocusedButtonRunsItsCommand()
    {
        QFETCH(QString, button);
        QFETCH(int, inputsAsked);
        QFETCH(int, messagesAsked);
        const QByteArray setList = "a\r\nb\r\n";
        Fixture f(&setList);
        f.select(QStringLiteral("a"));
        // The bytes made by toLatin1 live until the end of this statement, which is long enough
        // for the lookup; the pointer must not be kept for later.
        QPushButton *focused = f.button(button.toLatin1().constData());
        focused->setFocus(Qt::TabFocusReason);
        f.prompts.answerInput(QString());  // cancelled: nothing changes
        // Both kinds of answer are queued for every row, though each command uses just one. The
        // other stays unused, since opening a set at the end asks nothing.
        f.prompts.answerMessage(QMessageBox::Cancel);
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(f.prompts.inputs.size(), inputsAsked);
        QCOMPARE(f.prompts.messages.size(), messagesAsked);
        QVERIFY(f.window->isVisible());
        // Open is the default button of this window. The empty name and the visible window show
        // that Enter went to the focused button and not to Open as well.
        QCOMPARE(f.window->SetName(), QString());

        // Back in the list, Enter opens the selected set again.
        f.list()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.list(), Qt::Key_Return);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->SetName(), QStringLiteral("a"));
    }

    // Once, a SetList.txt that could not be read (mode 0200) opened as an
    // empty list, and closing wrote that empty list over every set name.
    void aSetListThatCannotBeReadIsToldAndLeftAsItWasAtClosing()
    {
        // Built by hand instead of through Fixture, because the list file has to be made
        // unreadable before the window exists, and Fixture can only write an ordinary one.
        TempFolder folder;
        // Root may read a file whatever its mode says, so a list with mode 0200 is unreadable to
        // an ordinary user only. The object is created before the file and lives until the last
        // check.
        const OrdinaryFileAccess asAPerson;
        const fs::path path = folder / "SetList.txt";
        const tests::UnreadableFile &writeOnly = tests::everyUnreadableFile().front();
        const QByteArray names = cp932("work\r\n旅行\r\n");
        writeOnly.make(path, names);
        ScriptedPrompts prompts;
        MemoryCredentialStore store;
        sets::frmSelectSet window(folder.path(), prompts, store);
        window.show();

        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstSetList"))->count(), 0);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("QH"));
        QCOMPARE(prompts.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(prompts.messages[0].text,
                 QStringLiteral("セット一覧 SetList.txt を読めませんでした。一覧は空のまま始めます。\r\n"
                                "SetList.txt は消さずにそのまま残し、この画面を閉じるときにも書き換えません"
                                "（この一覧での変更は SetList.txt に保存されません）。\r\n") +
                     vorendel::text::failureReason(vorendel::systemFailure(path, EACCES)));

        // A set is made so that there is something to lose: closing now has a changed list in hand
        // and still has to leave the file alone.
        prompts.answerInput(QStringLiteral("made meanwhile"));
        window.findChild<QPushButton *>(QStringLiteral("btnNew"))->click();
        window.close();
        QVERIFY(!window.isVisible());
        // Still the one message from the start. Neither New nor closing repeats the warning, which
        // already said that changes are not saved.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(writeOnly.isAsMade(path, names));
    }

    // Once, a hand-written line "../other/diary", renamed here, moved the
    // stored FTP password of a folder outside the program folder, and a later
    // Delete erased it. Such a name leads to no folder and no stored password.
    void aNameLeadingOutsideTheProgramFolderNeverReachesTheStore()
    {
        const QByteArray list = "../other/diary\r\nmine\r\n";
        Fixture f(&list, "program");
        // From the folder program, the listed name ../other/diary leads here. The folder really
        // exists and holds a file, so any command that followed the name would leave a trace.
        const fs::path outside = f.folder / "other" / "diary";
        fs::create_directories(outside / "200404");
        writeFileBytes(outside / "200404" / "3.qhs", "t\r\nb");
        // Two passwords are stored: one that a followed rename would carry off, and one of a
        // neighbouring set that has to survive as well. The copy taken below lets a single
        // comparison cover moved, deleted and added entries.
        f.store.entries[f.key(outside)] = QStringLiteral("outside pw");
        f.store.entries[f.key(f.program / "mine")] = QStringLiteral("mine pw");
        const auto storeBefore = f.store.entries;
        const std::set<std::string> outsideBefore = tests::everythingIn(f.folder / "other");

        f.select(QStringLiteral("../other/diary"));
        f.button("btnOpen")->click();
        // A refused open leaves the window up, so the user can still rename or delete the entry.
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY(f.prompts.messages[0].text.startsWith(
            QStringLiteral("「../other/diary」はフォルダ名に使えないため、このセットは開けません。\r\n")));

        // Renaming gives the entry a usable name and touches nothing else. The delete that follows
        // therefore looks for a set diary inside the program folder, where there is neither a
        // folder nor a password to remove.
        f.prompts.answerInput(QStringLiteral("diary"));
        f.button("btnRename")->click();
        QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("diary"), QStringLiteral("mine")}));
        f.select(QStringLiteral("diary"));
        f.prompts.answerMessage(QMessageBox::Retry);
        f.button("btnDelete")->click();
        QCOMPARE(f.shownNames(), QStringList{QStringLiteral("mine")});

        QCOMPARE(f.store.entries, storeBefore);
        QCOMPARE(tests::everythingIn(f.folder / "other"), outsideBefore);
        QCOMPARE(f.prompts.messages.size(), 2);  // the refusal to open and the delete question
    }

    // A Qt dialog closes on Escape by default; this window must stay open. Closing it properly
    // saves the new set but chooses none, so the list is written while SetName stays empty.
    void escapeDoesNotCloseAndTheCloseBoxWritesTheList()
    {
        Fixture f;
        f.prompts.answerInput(QStringLiteral("x"));
        f.button("btnNew")->click();
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        f.window->close();
        QCOMPARE(f.window->SetName(), QString());
        QCOMPARE(f.setListBytes(), QByteArray("x\r\n"));
    }
};

// QTEST_MAIN supplies main with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header;
// without it the class would have no meta-object code to link.
QTEST_MAIN(SelectSetWindowTest)
#include "frmSelectSetTest.moc"
