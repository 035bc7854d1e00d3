#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorendel::testing {

// What the tests' real servers on 127.0.0.1 share.

// Runs a program to its end; throws when it cannot start or fails. input
// reaches its standard input (so no secret is ever on a command line).
void runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {});
void writeTextFile(const QString &path, const QByteArray &text);
// A port on 127.0.0.1 nothing listens on: bound for a moment, then freed.
int freeLoopbackPort();
// Whether a connection to the port on 127.0.0.1 is accepted.
bool loopbackListening(int port);

}  // namespace vorendel::testing
