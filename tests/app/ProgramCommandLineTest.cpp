#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

using vorendel::tests::TempFolder;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program from a terminal without any display: what it
// answers there must not need one.
ProgramRun runVorendel(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VORENDEL_PROGRAM), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return ProgramRun{};
    return ProgramRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
}

TEST(ProgramCommandLine, versionIsTheProjectsOne)
{
    const ProgramRun run = runVorendel({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("vorendel " VORENDEL_PROJECT_VERSION "\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(ProgramCommandLine, helpNamesTheOptionsAndTheProgramFolder)
{
    const ProgramRun run = runVorendel({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: vorendel [--folder DIR]\n"))) << run.out.toStdString();
    for (const char *named : {"--folder DIR", "--version", "~/.local/share/Vorendel"})
        EXPECT_TRUE(run.out.contains(QLatin1String(named))) << named;
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(ProgramCommandLine, aWrongLineIsRefusedWithTheUsageAndNothingIsMade)
{
    TempFolder folder;
    const ProgramRun run = runVorendel({QStringLiteral("--folder"), QString::fromStdString((folder / "new").string()),
                                        QStringLiteral("--frobnicate")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("vorendel: unknown option --frobnicate\n\nUsage: vorendel")))
        << run.err.toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ProgramCommandLine, renderVersionIsTheProjectsOne)
{
    QProcess process;
    process.start(QString::fromUtf8(VORENDEL_RENDER_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("vorendel-render " VORENDEL_PROJECT_VERSION "\n"));
}

}  // namespace
