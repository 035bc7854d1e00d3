#pragma once

#include <QByteArray>
#include <QStringList>

#include <filesystem>

namespace vorendel::tests {

// What the git command line gives for `git -C folder arguments...`: its
// standard output, byte for byte, and its exit code. It runs with the
// environment of the test (HOME included), as a person's git would.
struct GitOutput {
    QByteArray out;
    int exitCode = -1;
};
GitOutput runGit(const std::filesystem::path &folder, const QStringList &arguments);

// The standard output of a git command that must succeed (else the test fails).
QByteArray git(const std::filesystem::path &folder, const QStringList &arguments);

}  // namespace vorendel::tests
