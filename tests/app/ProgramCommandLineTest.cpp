/*
 * Runs the built programs as separate processes and checks their exit code, standard output and
 * standard error for the version, the help and a wrong command line. The runs of the main program
 * go through runVorendel, which fixes the environment so that neither a display nor the machine's
 * own language affects the answer. An answer belongs on standard output with nothing on standard
 * error, a refusal the other way round. The program paths and the expected version are macros that
 * the build has to define.
 */
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

using vorendel::tests::ProgramRun;
using vorendel::tests::TempFolder;

namespace {

// Runs the built program from a terminal without any display: what it
// answers there must not need one.
// The locale is English unless the variables given say otherwise.
ProgramRun runVorendel(const QStringList &arguments, const QList<std::pair<QString, QString>> &locale = {})
{
    QProcessEnvironment environment = vorendel::tests::environmentWithoutDisplay();
    // Clears what the test inherits; a single leftover such as LC_ALL would override the LANG set
    // below.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Inserted last, so a given LANG replaces the default. With LC_MESSAGES alone given, LANG
    // stays C.UTF-8 beside it.
    for (const auto &[name, value] : locale)
        environment.insert(name, value);
    return vorendel::tests::runProgram(QString::fromUtf8(VORENDEL_PROGRAM), arguments, environment);
}

TEST(ProgramCommandLine, versionIsTheProjectsOne)
{
    const ProgramRun run = runVorendel({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    // The version macro is a string literal joined to its neighbours, and the whole output is
    // compared, so an extra line would fail.
    EXPECT_EQ(run.out, QStringLiteral("vorendel " VORENDEL_PROJECT_VERSION "\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(ProgramCommandLine, helpNamesTheOptionsAndTheProgramFolder)
{
    const ProgramRun run = runVorendel({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: vorendel [--folder DIR]\n"))) << run.out.toStdString();
    // Looks for key parts alone, which leaves the wording around them free to change.
    for (const char *named : {"--folder DIR", "--version", "~/.local/share/Vorendel"})
        EXPECT_TRUE(run.out.contains(QLatin1String(named))) << named;
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// The help follows the locale that names the messages' language.
TEST(ProgramCommandLine, helpIsInJapaneseWhereTheLocaleIsJapanese)
{
    const QString japanese = QString::fromUtf8("使い方: vorendel [--folder フォルダー]\n");
    const QString english = QStringLiteral("Usage: vorendel [--folder DIR]\n");
    // The cases follow the usual precedence, LC_ALL before LC_MESSAGES before LANG. The third and
    // fourth set LC_ALL against LANG in both directions: Japanese over C gives Japanese, C.UTF-8
    // over Japanese gives English.
    const struct {
        QList<std::pair<QString, QString>> locale;
        QString firstLine;
    } cases[] = {
        {{{QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8")}}, japanese},
        {{{QStringLiteral("LC_MESSAGES"), QStringLiteral("ja_JP.UTF-8")}}, japanese},
        {{{QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8")}, {QStringLiteral("LANG"), QStringLiteral("C")}},
         japanese},
        {{{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
          {QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8")}},
         english},
        {{{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}}, english},
    };
    // The text is streamed into the failure message because the cases carry no names.
    for (const auto &c : cases) {
        const ProgramRun run = runVorendel({QStringLiteral("--help")}, c.locale);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith(c.firstLine)) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    const ProgramRun run =
        runVorendel({QStringLiteral("--help")}, {{QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8")}});
    // Decoded as UTF-8, unlike in the English test, since the expected parts contain Japanese.
    for (const char *named : {"--folder フォルダー", "--version", "~/.local/share/Vorendel", "vorendel-render(1)"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(named))) << named;
    // The backup commands, each with its arguments in the usage and its line
    // among the options.
    for (const char *line : {
             "\n        vorendel [--folder フォルダー] --backup セット\n",
             "\n        vorendel [--folder フォルダー] --restore-backup バックアップ元 名前\n",
             "\n  --backup セット      セット（セットの名前かセットのフォルダー）の\n"
             "                       すべての版を、画面を出さずにバックアップ先へ送る\n",
             "\n  --restore-backup バックアップ元 名前\n"
             "                       バックアップ（フォルダー、ssh://、https://）から、\n"
             "                       プログラムフォルダーに「名前」のセットとして戻す\n",
             "\n        vorendel [--folder フォルダー] --sync セット\n",
             "\n  --sync セット        セットを画面を出さずに同期先（origin）と同期する\n"
             "                       （そろえば終了コード 0、そうでなければ理由を表示）\n",
         })
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line;
    // The version is a name and a number in every language.
    EXPECT_EQ(runVorendel({QStringLiteral("--version")}, {{QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8")}}).out,
              QStringLiteral("vorendel " VORENDEL_PROJECT_VERSION "\n"));
}

TEST(ProgramCommandLine, aWrongLineIsRefusedWithTheUsageAndNothingIsMade)
{
    // The folder "new" does not exist and is named before the unknown option. A program that made
    // it while still reading the line would leave it behind, and the last check would find it.
    TempFolder folder;
    const ProgramRun run = runVorendel({QStringLiteral("--folder"), QString::fromStdString((folder / "new").string()),
                                        QStringLiteral("--frobnicate")});
    EXPECT_EQ(run.exitCode, 2);
    // Nothing goes to standard output, so a caller that captures it does not take the usage for a
    // result.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("vorendel: unknown option --frobnicate\n\nUsage: vorendel")))
        << run.err.toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Starts the second program directly, so it inherits the environment of the test instead of the
// one runVorendel prepares.
TEST(ProgramCommandLine, renderVersionIsTheProjectsOne)
{
    QProcess process;
    process.start(QString::fromUtf8(VORENDEL_RENDER_PROGRAM), {QStringLiteral("--version")});
    // Waits up to a minute. ASSERT ends the test here, because without a finished process the exit
    // code and output below would mean nothing; a program that cannot be started also ends here.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("vorendel-render " VORENDEL_PROJECT_VERSION "\n"));
}

}  // namespace
