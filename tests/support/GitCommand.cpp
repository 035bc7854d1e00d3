/*
 * Runs git as a child process, with git() adding a GoogleTest check on top of runGit().
 */
#include "support/GitCommand.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vorendel::tests {

GitOutput runGit(const std::filesystem::path &folder, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(QStringList{QStringLiteral("-C"), QString::fromStdString(folder.string())} + arguments);
    process.start();
    process.waitForFinished(60000);
    // A git that crashed gives -1, which no normal exit yields.
    return {process.readAllStandardOutput(), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

QByteArray git(const std::filesystem::path &folder, const QStringList &arguments)
{
    const GitOutput output = runGit(folder, arguments);
    // EXPECT, since ASSERT needs a void function; the output is returned even after a failure.
    EXPECT_EQ(output.exitCode, 0) << "git " << arguments.join(u' ').toStdString();
    return output.out;
}

}  // namespace vorendel::tests
