/*
 * Builds and reads git repositories for tests by running the git command line. Commands that must
 * succeed go through one runner that throws, while runGit() hands back the exit code for the
 * caller to judge. A repository is first initialised, then filled by commits, and its history read
 * back as commit ids.
 */
#include "GitRepositories.h"

#include "TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace vorendel::tests {
namespace {

QByteArray runGitOrThrow(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set here, the identity lets commits work on a machine with no user.name or user.email
    // configured, and it takes precedence over one that is.
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Vorendel Test"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.invalid"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Vorendel Test"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@example.invalid"));
    // Leaves out the system-wide git configuration; the user's own is still read.
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("git " + arguments.join(QLatin1Char(' ')).toStdString() + ": " +
                                 process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

QString pathText(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

}  // namespace

GitOutput runGit(const std::filesystem::path &folder, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(QStringList{QStringLiteral("-C"), pathText(folder)} + arguments);
    process.start();
    process.waitForFinished(60000);
    return {process.readAllStandardOutput(), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

QByteArray git(const std::filesystem::path &repository, const QStringList &arguments)
{
    return runGitOrThrow(QStringList{QStringLiteral("-C"), pathText(repository)} + arguments);
}

QByteArray bareGit(const std::filesystem::path &repository, const QStringList &arguments)
{
    return runGitOrThrow(QStringList{QStringLiteral("--git-dir"), pathText(repository)} + arguments);
}

void makeSetRepository(const std::filesystem::path &setFolder)
{
    std::filesystem::create_directories(setFolder);
    // Naming the branch keeps init.defaultBranch from choosing another, which the default ref of
    // commitIds() would miss.
    git(setFolder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    // Only written here, not committed: the first commitFiles() takes it in through its add -A.
    writeFileBytes(setFolder / ".gitattributes", "* -text\r\n");
}

QByteArray commitFiles(const std::filesystem::path &repository, const std::map<std::string, QByteArray> &files,
                       const QString &message)
{
    for (const auto &[name, bytes] : files) {
        std::filesystem::create_directories((repository / name).parent_path());
        writeFileBytes(repository / name, bytes);
    }
    // Stages the whole working tree, so changes and deletions made outside the map go into the
    // commit too.
    git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
    // Git exits with 1 when nothing has changed, so committing the same bytes twice in a row
    // throws.
    git(repository, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    // Trimmed of git's newline, unlike the lines of commitIds().
    return git(repository, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}

QByteArray commitIds(const std::filesystem::path &repository, const QString &ref)
{
    return git(repository, {QStringLiteral("log"), QStringLiteral("--format=%H"), ref});
}

QByteArray bareCommitIds(const std::filesystem::path &repository, const QString &ref)
{
    return bareGit(repository, {QStringLiteral("log"), QStringLiteral("--format=%H"), ref});
}

}  // namespace vorendel::tests
