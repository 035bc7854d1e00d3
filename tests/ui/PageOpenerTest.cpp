/*
 * Checks how ui::openPage treats the exit code of xdg-open: a failure is told in one box, a
 * success stays silent. Each test first puts an OpenerOnPath in place, then calls openPage with a
 * window and a prompts object that records the message instead of showing it. The answer arrives
 * through the event loop, after openPage may have returned, so the tests poll with the QTRY macros
 * for what must come and wait a fixed time for what must not.
 */
#include "ui/PageOpener.h"

#include "support/OpenerOnPath.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace vorendel;
using vorendel::tests::OpenerOnPath;
using vorendel::tests::ScriptedPrompts;

namespace {

const QString PagePath = QString::fromUtf8("/home/taro/Vorendel/日記/200404.html");

// Records the window each box stands over.
class ParentRecordingPrompts final : public ui::Prompts {
public:
    QMessageBox::StandardButton message(QWidget *parent, const ui::Message &content) override
    {
        // Bare pointers are enough here: they are compared with the addresses of widgets on the
        // test's stack and are not followed.
        parents.append(parent);
        messages.append(content);
        return QMessageBox::Ok;
    }
    QString inputText(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

    QList<QWidget *> parents;
    QList<ui::Message> messages;
};

}  // namespace

class PageOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void aPageTheOpenerCannotOpenIsNamedInABox_data()
    {
        QTest::addColumn<int>("exitCode");
        // Missing shares the int column with the real exit codes, so a program that is not there
        // runs through the same checks as exit 3 and exit 4.
        QTest::newRow("no xdg-open on PATH") << OpenerOnPath::Missing;
        QTest::newRow("no browser (exit 3)") << 3;
        QTest::newRow("the action failed (exit 4)") << 4;
    }

    void aPageTheOpenerCannotOpenIsNamedInABox()
    {
        QFETCH(int, exitCode);
        const OpenerOnPath opener(exitCode);
        QWidget window;
        ScriptedPrompts prompts;

        ui::openPage(&window, PagePath.toStdString(), prompts);

        QTRY_COMPARE(prompts.messages.size(), 1);
        const ui::Message &box = prompts.messages.front();
        QCOMPARE(box.title, QStringLiteral("QH"));
        QCOMPARE(box.text, QString::fromUtf8("ページを開けませんでした。\n/home/taro/Vorendel/日記/200404.html\n"
                                             "ブラウザーで開いて下さい。"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        // A second box for the same failure could arrive late, so the event loop runs on for 100
        // ms before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(prompts.messages.size(), 1);
    }

    // The page's path is xdg-open's one argument, as it is (no shell in between).
    void anOpenedPageShowsNoBox()
    {
        const OpenerOnPath opener(0);
        QWidget window;
        ScriptedPrompts prompts;
        // A shell would split this path at its spaces, drop the quotes and run the touch command.
        const QString oddPath = QString::fromUtf8("/tmp/a b/$(touch x) '日記'/200404.html");

        ui::openPage(&window, oddPath.toStdString(), prompts);

        QTRY_VERIFY(opener.ran());
        QTRY_COMPARE(opener.arguments(), oddPath.toUtf8() + '\n');
        QTest::qWait(100);
        QCOMPARE(prompts.messages.size(), 0);
    }

    // The answer comes later: a modal window opened meanwhile is the one in
    // front, and the box stands over it, not behind it.
    void theBoxStandsOverTheModalWindowInFront()
    {
        const OpenerOnPath opener(3);
        QWidget window;
        window.show();
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        ParentRecordingPrompts prompts;

        ui::openPage(&window, PagePath.toStdString(), prompts);

        QTRY_COMPARE(prompts.parents.size(), 1);
        QCOMPARE(prompts.parents.front(), &dialog);
        // With the dialog hidden no modal window is in front, so the second box must fall back to
        // the window given to openPage.
        dialog.hide();
        ui::openPage(&window, PagePath.toStdString(), prompts);
        QTRY_COMPARE(prompts.parents.size(), 2);
        QCOMPARE(prompts.parents.back(), &window);
    }

    // Opening returns at once, and a window closed while the opener still
    // waits for its browser takes the watch along: no box, no wait.
    void neitherOpeningNorClosingTheWindowWaitsForTheOpener()
    {
        const OpenerOnPath opener(0, 30);
        auto window = std::make_unique<QWidget>();
        ScriptedPrompts prompts;
        QElapsedTimer clock;
        clock.start();

        ui::openPage(window.get(), PagePath.toStdString(), prompts);
        QTRY_VERIFY(opener.ran());
        // The window goes only after the opener is known to have started, so there is a watch to
        // end.
        window.reset();

        // The clock spans the opening, the start of the opener and the destruction of the window,
        // so a wait for the opener's end in any of them would show here.
        QVERIFY(clock.elapsed() < 10000);
        QTest::qWait(100);
        QCOMPARE(prompts.messages.size(), 0);
    }
};

QTEST_MAIN(PageOpenerTest)
#include "PageOpenerTest.moc"
