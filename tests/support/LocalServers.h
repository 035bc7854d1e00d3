#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace vorendel::tests {

// What the tests' real servers on 127.0.0.1 share.

// Runs a program to its end; throws when it cannot start or fails. input
// reaches its standard input (so no secret is ever on a command line).
void runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {});
void writeTextFile(const QString &path, const QByteArray &text);
// A port on 127.0.0.1 nothing listens on: bound for a moment, then freed.
int freeLoopbackPort();
// Whether a connection to the port on 127.0.0.1 is accepted.
bool loopbackListening(int port);
// Waits until the server just started listens on the port: true, or false
// once it has ended (the port was taken) or a few seconds have gone by.
bool waitUntilListening(const QProcess &server, int port);

// A local user of the test's own (name: prefix, the process id and a count)
// whose home is the folder given, made with useradd and chpasswd, the
// password reaching chpasswd through its input; removed with its object.
class LocalUser {
public:
    LocalUser(const QString &prefix, const QString &home, const QString &shell, const QString &password);
    ~LocalUser();
    LocalUser(const LocalUser &) = delete;
    LocalUser &operator=(const LocalUser &) = delete;
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

}  // namespace vorendel::tests
