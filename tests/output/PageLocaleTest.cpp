#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "settings/FormatSettings.h"
#include "settings/SiteSettings.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::cp932;
namespace fs = std::filesystem;

namespace {

// Seven days of April 2004, Thursday the 1st to Wednesday the 7th.
const QDate April1(2004, 4, 1);

// The page of those days: the kanji weekday names, whatever the locale.
const char *const AprilPage = "<2004/4>"
                              "[1 木曜日 4月1日(木曜日)の日記][2 金曜日 4月2日(金曜日)の日記]"
                              "[3 土曜日 4月3日(土曜日)の日記][4 日曜日 4月4日(日曜日)の日記]"
                              "[5 月曜日 4月5日(月曜日)の日記][6 火曜日 4月6日(火曜日)の日記]"
                              "[7 水曜日 4月7日(水曜日)の日記]</4>";

struct Locale {
    const char *name;
    QStringList variables;  // NAME=value; every other locale variable is cleared
};

const Locale Locales[] = {
    {"LANG=C.UTF-8", {QStringLiteral("LANG=C.UTF-8")}},
    {"LC_ALL=C", {QStringLiteral("LANG=ja_JP.UTF-8"), QStringLiteral("LC_ALL=C")}},
    {"en_US", {QStringLiteral("LANG=en_US.UTF-8")}},
    {"ja_JP", {QStringLiteral("LANG=ja_JP.UTF-8"), QStringLiteral("LC_ALL=ja_JP.UTF-8")}},
};

struct RenderRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// vorendel-render as cron, a service or a terminal of another language runs it.
RenderRun runRender(const Locale &locale, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name == QStringLiteral("LANG") || name == QStringLiteral("LANGUAGE") ||
            name.startsWith(QStringLiteral("LC_")))
            environment.remove(name);
    for (const QString &variable : locale.variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VORENDEL_RENDER_PROGRAM), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return RenderRun{};
    return RenderRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                     QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

// This test runs under LC_ALL=en_US.UTF-8 (see CMakeLists.txt), so the
// window itself stands on an English desktop.
class PageLocaleTest : public QObject {
    Q_OBJECT
private slots:
    // A page HTML出力 wrote and uploaded is the page vorendel-render writes
    // in any locale, so --changed finds nothing to send again.
    void thePageIsTheSameBytesFromTheWindowAndFromTheCommandInEveryLocale()
    {
        tests::SetFixture set;
        set.state.FormatSettings.Header = QStringLiteral("<%Y/%M>");
        set.state.FormatSettings.Loop = QStringLiteral("[%D %W %T]");
        set.state.FormatSettings.Footer = QStringLiteral("</%M>");
        QVERIFY(settings::SaveFormatSettings(set / "QH.cfg", set.state.FormatSettings).ok());
        // A site: its index is made beside the month pages.
        QVERIFY(settings::saveSiteSettings(set.setFolder(), settings::shippedSiteSettings()).ok());
        for (int day = 0; day < 7; ++day)
            QVERIFY(diary::SaveEntry(set.setFolder(), April1.addDays(day),
                                     {QString::fromUtf8("%M月%D日(%W)の日記"), QString()})
                        .ok());

        ScriptedPrompts prompts;
        tests::MainWindowFixture main(set.state, prompts);
        main.wire();
        QVERIFY(main->editor().SelectDate(April1).ok());
        prompts.answerMessage(QMessageBox::Cancel);  // the report: open nothing
        main.menuItem("mnuFileOutput")->trigger();
        const QByteArray fromWindow = set.fileBytes("200404.html");
        QCOMPARE(fromWindow, cp932(AprilPage));

        const QByteArray indexFromWindow = set.fileBytes("index.html");
        QVERIFY(indexFromWindow.contains(cp932("4月1日(木曜日)の日記 ～ 4月7日(水曜日)の日記")));

        // As the upload of those pages would have recorded them.
        set.writeFile(".vorendel-uploaded",
                      "200404.html " + QCryptographicHash::hash(fromWindow, QCryptographicHash::Sha256).toHex() +
                          "\r\nindex.html " +
                          QCryptographicHash::hash(indexFromWindow, QCryptographicHash::Sha256).toHex() + "\r\n");
        const QString setArgument = QString::fromStdString(set.setFolder().string());
        for (const Locale &locale : Locales) {
            fs::remove(set / "200404.html");
            fs::remove(set / "index.html");
            const RenderRun all = runRender(locale, {setArgument, QStringLiteral("--all")});
            QVERIFY2(all.exitCode == 0, qPrintable(QString::fromUtf8(locale.name) + QStringLiteral(": ") + all.err));
            QVERIFY2(set.fileBytes("200404.html") == fromWindow, locale.name);
            QVERIFY2(set.fileBytes("index.html") == indexFromWindow, locale.name);
            const RenderRun changed = runRender(locale, {setArgument, QStringLiteral("--changed")});
            QVERIFY2(changed.exitCode == 0, locale.name);
            QVERIFY2(changed.out.isEmpty(),
                     qPrintable(QString::fromUtf8(locale.name) + QStringLiteral(": ") + changed.out));
        }
    }
};

QTEST_MAIN(PageLocaleTest)
#include "PageLocaleTest.moc"
