#include "upload/TransferControl.h"

#include "support/FtpServer.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <vector>

namespace vorendel::upload {

void PrintTo(const TransferError &error, std::ostream *out)
{
    *out << error.number << " \"" << error.description.toStdString() << "\"";
}

namespace {

using namespace std::chrono_literals;
using States = std::vector<int>;
using testing::FtpServer;

const States NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
const States SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 40; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(static_cast<char>(value));
    return bytes + "\r\n\n\r";  // line ends must survive: binary transfer
}

// A port nothing listens on: bound for a moment by the test, then freed.
int unusedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class TransferControlTest : public ::testing::Test {
protected:
    TransferControlTest()
    {
        QObject::connect(&control, &TransferControl::StateChanged, [this](int state) {
            states.push_back(state);
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                statesOffWindowThread = true;
        });
        useServer(server);
    }

    void useServer(const FtpServer &target)
    {
        control.setURL(target.url());
        control.setUserName(target.user());
        control.setPassword(target.password());
    }

    // Runs one request the way the upload does, and returns its states.
    States run(const QString &operation)
    {
        states.clear();
        const auto refused = control.Execute(control.URL(), operation);
        EXPECT_EQ(refused, std::nullopt) << operation.toStdString();
        EXPECT_TRUE(states.empty()) << "states arrive only while the caller waits";
        control.waitWhileExecuting();
        EXPECT_FALSE(control.StillExecuting());
        return states;
    }

    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const auto path = local / name.toStdString();
        testing::writeFileBytes(path, bytes);
        return QString::fromStdString(path.string());
    }

    QString sendOperation(const QString &name, const QByteArray &bytes)
    {
        return QStringLiteral("SEND ") + localFile(name, bytes) + QLatin1Char(' ') + name;
    }

    std::filesystem::path onServer(const QString &relative) const { return server.root() / relative.toStdString(); }

    FtpServer server{{.refusedFolders = {QStringLiteral("private")}}};
    testing::TempFolder local;
    TransferControl control;
    States states;
    bool statesOffWindowThread = false;
};

TEST_F(TransferControlTest, cdThenSend_landsTheExactBytesInTheDirectoryOnOneLogin)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    const QByteArray page = everyByteValue();

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("202405.html"), page)), SendOnOpenConnection);

    EXPECT_EQ(testing::readFileBytes(onServer(QStringLiteral("www/202405.html"))), page);
    EXPECT_FALSE(std::filesystem::exists(onServer(QStringLiteral("202405.html"))));
    EXPECT_EQ(control.lastError(), std::nullopt);
    EXPECT_FALSE(statesOffWindowThread);
}

}  // namespace
}  // namespace vorendel::upload
