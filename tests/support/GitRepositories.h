#pragma once

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <map>
#include <string>

namespace vorendel::tests {

// What the git command line gives for `git -C folder arguments...`: its
// standard output, byte for byte, and its exit code, whatever it is. It runs
// with the environment of the test (HOME included), as a person's git would.
struct GitOutput {
    QByteArray out;
    int exitCode = -1;
};
GitOutput runGit(const std::filesystem::path &folder, const QStringList &arguments);

// The git command line on a repository, as a person would run it: its
// standard output; a command that fails throws with what git said.
QByteArray git(const std::filesystem::path &repository, const QStringList &arguments);
// On a bare repository (git --git-dir).
QByteArray bareGit(const std::filesystem::path &repository, const QStringList &arguments);

// Makes the folder a set repository (branch "main"), as the history keeps
// it: files byte for byte, no line-end conversion.
void makeSetRepository(const std::filesystem::path &setFolder);
// Writes the files (paths relative to the folder, bytes as given) and commits
// them with the message; returns the new commit's id.
QByteArray commitFiles(const std::filesystem::path &repository, const std::map<std::string, QByteArray> &files,
                       const QString &message);

// Every commit id reachable from the ref, newest first, one a line.
QByteArray commitIds(const std::filesystem::path &repository, const QString &ref = QStringLiteral("main"));
QByteArray bareCommitIds(const std::filesystem::path &repository, const QString &ref = QStringLiteral("main"));

}  // namespace vorendel::tests
