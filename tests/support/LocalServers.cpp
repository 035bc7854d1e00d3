/*
 * Gives tests what they need to run real servers on this machine: programs run to their end, text
 * files, ports and local accounts. A port is picked first, the caller starts the server on it, and
 * the port is then polled until it accepts connections. Failed programs and file writes throw,
 * except while an account is being removed.
 */
#include "LocalServers.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace vorendel::tests {
namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

void runProgram(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        throw std::runtime_error("cannot start " + program.toStdString());
    process.write(input);
    // Ends the input, without which a program that reads to its end, as chpasswd does, would wait
    // until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed");
}

void writeTextFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

int freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port, which getsockname() then reads back.
    sockaddr_in address = loopback(0);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool loopbackListening(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

bool waitUntilListening(const QProcess &server, int port)
{
    // 50 rounds with 50 ms of sleep give the server about 2.5 seconds.
    for (int wait = 0; wait < 50; ++wait) {
        if (loopbackListening(port))
            return true;
        if (server.state() != QProcess::Running)
            return false;
        QThread::msleep(50);
    }
    return false;
}

LocalUser::LocalUser(const QString &prefix, const QString &home, const QString &shell, const QString &password)
{
    static std::atomic<int> made{0};
    // The prefix "ftp" in process 4711 gives ftp-4711-0, then ftp-4711-1, so test processes
    // running side by side do not collide.
    m_name = QStringLiteral("%1-%2-%3").arg(prefix).arg(::getpid()).arg(made++);
    // -M creates no home folder, so the one given must already exist for the chown below.
    runProgram(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-d"), home, QStringLiteral("-s"), shell, m_name});
    runProgram(QStringLiteral("chpasswd"), {}, (m_name + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
    runProgram(QStringLiteral("chown"), {m_name, home});
}

LocalUser::~LocalUser()
{
    // An exception leaving a destructor would end the test program.
    try {
        // Forced: a session process of the server may not have ended yet.
        runProgram(QStringLiteral("userdel"), {QStringLiteral("-f"), m_name});
    } catch (const std::exception &) {
    }
}

}  // namespace vorendel::tests
