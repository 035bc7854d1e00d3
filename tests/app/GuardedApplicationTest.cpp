/*
 * Checks that an event handler running out of memory costs a message and not the program. A test
 * object throws std::bad_alloc while its event is delivered, scripted prompts record what the
 * application tells, and a second event shows that delivery still works. The application is built
 * in main and handed to the test, which sets its prompts.
 */
#include "app/GuardedApplication.h"
#include "support/ScriptedPrompts.h"

#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <new>

using namespace vorendel;

namespace {

// Runs out of memory on the first event of its own kind, as a command that
// asked for too much would.
class Greedy final : public QObject {
public:
    // QEvent::User is the first number Qt leaves to applications, so Qt's own events do not set
    // off the throw.
    static const QEvent::Type Kind = QEvent::User;
    int handled = 0;

    bool event(QEvent *event) override
    {
        if (event->type() != Kind)
            return QObject::event(event);
        // Counted before the throw, so the failed event makes it 1 and the next one 2.
        if (++handled == 1)
            throw std::bad_alloc();
        return true;
    }
};

}  // namespace

class GuardedApplicationTest : public QObject {
    Q_OBJECT
public:
    explicit GuardedApplicationTest(app::GuardedApplication &application) : m_application(application) {}

private slots:
    void runningOutOfMemory_isToldOnceAndTheProgramGoesOnWithTheTypedText()
    {
        tests::ScriptedPrompts prompts;
        prompts.answerMessage(QMessageBox::Ok);
        m_application.setPrompts(&prompts);
        QLineEdit typed;
        typed.setText(QStringLiteral("書きかけの日記"));
        Greedy greedy;

        QCoreApplication::postEvent(&greedy, new QEvent(Greedy::Kind));
        // postEvent only queues the event; the delivery and the throw happen in here.
        QCoreApplication::processEvents();

        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("QH"));
        QCOMPARE(prompts.messages[0].icon, QMessageBox::Critical);
        QVERIFY(prompts.messages[0].text.startsWith(QStringLiteral("メモリが足りないため")));
        QCOMPARE(typed.text(), QStringLiteral("書きかけの日記"));

        // The next event is handled as usual.
        QCoreApplication::postEvent(&greedy, new QEvent(Greedy::Kind));
        QCoreApplication::processEvents();
        QCOMPARE(greedy.handled, 2);
        QCOMPARE(prompts.messages.size(), 1);
        // The prompts end with this function, so the application must let go of them first.
        m_application.setPrompts(nullptr);
    }

private:
    app::GuardedApplication &m_application;
};

int main(int argc, char *argv[])
{
    app::GuardedApplication application(argc, argv);
    GuardedApplicationTest test(application);
    return QTest::qExec(&test, argc, argv);
}

#include "GuardedApplicationTest.moc"
