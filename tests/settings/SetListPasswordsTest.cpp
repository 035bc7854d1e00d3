#include "sets/windows/frmSelectSet.h"

#include "credentials/KeychainCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// The set list window with start-up's credential store, the Secret Service
// of the test session: a set's FTP password follows its renames and deletes.
namespace {

struct Fixture {
    Fixture()
    {
        writeFileBytes(folder / "SetList.txt", QByteArray("travel\r\nwork\r\n"));
        fs::create_directory(folder / "work");
        fs::create_directory(folder / "travel");
        window = std::make_unique<sets::frmSelectSet>(folder.path(), prompts, store);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QString key(const char *name) const { return credentials::setPasswordKey(folder / name); }
    std::optional<QString> stored(const char *name) const
    {
        Result<std::optional<QString>> read = store.read(key(name));
        return read ? read.value() : std::optional<QString>(QStringLiteral("<store failed>"));
    }
    void select(const QString &name) const
    {
        auto *list = window->findChild<QListWidget *>(QStringLiteral("lstSetList"));
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    }
    void click(const char *button) const { window->findChild<QPushButton *>(QString::fromLatin1(button))->click(); }

    TempFolder folder;
    credentials::KeychainCredentialStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<sets::frmSelectSet> window;
};

}  // namespace

class SetListPasswordsTest : public QObject {
    Q_OBJECT
private slots:
    void aRenamedSetTakesItsPasswordAlong()
    {
        Fixture f;
        QVERIFY(f.store.write(f.key("work"), QStringLiteral("pw")));
        QVERIFY(f.store.write(f.key("travel"), QStringLiteral("other")));
        f.select(QStringLiteral("work"));
        f.prompts.answerInput(QStringLiteral("仕事"));
        f.click("btnRename");
        QVERIFY(fs::is_directory(f.folder / "仕事"));
        QCOMPARE(f.stored("仕事"), QStringLiteral("pw"));
        QCOMPARE(f.stored("work"), std::nullopt);
        QCOMPARE(f.stored("travel"), QStringLiteral("other"));
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void aDeletedSetLosesItsPasswordAndNoOtherSetDoes()
    {
        Fixture f;
        QVERIFY(f.store.write(f.key("work"), QStringLiteral("pw")));
        QVERIFY(f.store.write(f.key("travel"), QStringLiteral("other")));
        f.select(QStringLiteral("work"));
        f.prompts.answerMessage(QMessageBox::Retry);
        f.click("btnDelete");
        QVERIFY(!fs::exists(f.folder / "work"));
        QCOMPARE(f.stored("work"), std::nullopt);
        QCOMPARE(f.stored("travel"), QStringLiteral("other"));
        QCOMPARE(f.prompts.messages.size(), 1);  // the question only
    }

    void aDeleteAnsweredCancelKeepsThePassword()
    {
        Fixture f;
        QVERIFY(f.store.write(f.key("work"), QStringLiteral("pw")));
        f.select(QStringLiteral("work"));
        f.prompts.answerMessage(QMessageBox::Cancel);
        f.click("btnDelete");
        QCOMPARE(f.stored("work"), QStringLiteral("pw"));
    }
};

QTEST_MAIN(SetListPasswordsTest)
#include "SetListPasswordsTest.moc"
