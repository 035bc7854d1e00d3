/*
 * Runs the same kind of sync as between two folders, but with an SSH server in between. The
 * fixture starts the server and points a at it, yet leaves the host key unknown; a test that wants
 * the connection to succeed calls trustServer() first. The second test leaves that call out on
 * purpose.
 */
#include "SyncFixture.h"
#include "support/LocalServers.h"
#include "support/SshGitServer.h"

#include <gtest/gtest.h>

// Two machines synchronising through git over a real OpenSSH sshd: the
// host key checked against known_hosts, the login by a key file.
namespace vorendel::sync {
namespace {

namespace fs = std::filesystem;
using tests::cp932;
using tests::readFileBytes;

class SshSync : public tests::TwoMachines {
protected:
    SshSync()
    {
        // The member ssh is complete before this body runs, so its address can be asked for here.
        setRemote(a, sshUrl());
    }
    QString sshUrl() const { return ssh.url(); }
    void trustServer() const { tests::writeFileBytes(ssh.knownHosts(), ssh.knownHostsLine()); }

    // Declared before the references below, which are bound to its members.
    tests::SshGitServer ssh{QStringList{QStringLiteral("--initial-branch=master")}};
    tests::SshServer &server = ssh.server;
    tests::TempFolder &userHome = ssh.userHome;
    const fs::path &serverRepository = ssh.repository;
};

TEST_F(SshSync, daysWrittenOnEachMachineTravelBothWaysOverSsh)
{
    trustServer();
    const Result<SyncOutcome> first = syncOf(a);
    ASSERT_TRUE(first) << failureText(first.failure()) << server.log().toStdString();
    // B's first copy: cloned from the server's folder, then pointed at the server.
    // The server's folder belongs to the server's user.
    tests::writeFileBytes(userHome / ".gitconfig", "[safe]\n\tdirectory = *\n");
    tests::git(work.path(), {QStringLiteral("clone"), QStringLiteral("-q"), QString::fromStdString(serverRepository.string()),
                      QString::fromStdString(b.string())});
    // The clone's remote is the folder it was copied from; without this, B would sync past the SSH
    // server.
    setRemote(b, sshUrl());
    save(a, "202404/2.qhs", cp932("Aの二日目\r\n"));
    save(b, "202404/3.qhs", cp932("Bの三日目\r\n"));

    EXPECT_EQ(synced(a).daysSent, 1);
    const SyncOutcome fromB = synced(b);
    synced(a);

    EXPECT_EQ(fromB.daysReceived, 1);
    EXPECT_EQ(fromB.daysSent, 1);
    for (const fs::path &set : {a, b}) {
        EXPECT_EQ(readFileBytes(set / "202404/2.qhs"), cp932("Aの二日目\r\n"));
        EXPECT_EQ(readFileBytes(set / "202404/3.qhs"), cp932("Bの三日目\r\n"));
    }
}

TEST_F(SshSync, anUnknownHostKeyIsRefusedAndTheSetStaysAsItWas)
{
    save(a, "202404/2.qhs", cp932("二日目\r\n"));
    const QByteArray before = tests::commitIds(a, QStringLiteral("HEAD"));

    const Result<SyncOutcome> outcome = syncOf(a);

    EXPECT_EQ(outcome.failure(),
              peerFailure(Problem::BackupHostKeyUnknown, QStringLiteral("127.0.0.1:%1").arg(server.port())));
    EXPECT_EQ(tests::commitIds(a, QStringLiteral("HEAD")), before);
    // With --all a commit on any ref would show, so the empty output means that nothing was pushed
    // at all.
    EXPECT_EQ(tests::bareGit(serverRepository, {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("--format=%H")}),
              "");
}

}  // namespace
}  // namespace vorendel::sync
