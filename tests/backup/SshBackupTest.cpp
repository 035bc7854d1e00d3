/*
 * Makes a diary set with two commits, points it at a local SSH git server and runs backUpSet
 * against it under different known_hosts contents. The fixture prepares the set and its stored
 * destination; a test then decides what known_hosts holds and who answers questions, and compares
 * the bare repository with the set afterwards. An unknown key may be put to the questions object,
 * while a changed key is refused outright. The refusals that leave the remote bare are checked by
 * its empty log.
 */
#include "backup/SetBackup.h"

#include "backup/BackupSettings.h"
#include "support/AnsweredQuestions.h"
#include "support/FailureText.h"
#include "support/GitRepositories.h"
#include "support/LocalServers.h"
#include "support/SshGitServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

// Backups over SSH to a real OpenSSH sshd that runs git's own commands: the
// server's host key checked against the known_hosts of a HOME of the
// test's own, as the SFTP upload checks it, the login by a key file.
namespace vorendel::backup {
namespace {

namespace fs = std::filesystem;
using tests::AnsweredQuestions;

const QDateTime Now = QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC);

class SshBackup : public ::testing::Test {
protected:
    // The destination is stored in the set here, so the tests call backUpSet without naming a
    // server. Two commits make it visible whether the history arrives and not just its newest
    // state.
    SshBackup()
    {
        tests::makeSetRepository(set);
        tests::commitFiles(set, {{"202404/1.qhs", tests::cp932("一日目\r\n")}}, QStringLiteral("2024/04/01"));
        tests::commitFiles(set, {{"202404/2.qhs", tests::cp932("二日目\r\n")}}, QStringLiteral("2024/04/02"));
        EXPECT_TRUE(writeBackupSettings(set, parseDestination(ssh.url()).value(), 7, Now));
    }

    fs::path knownHosts() const { return ssh.knownHosts(); }
    QByteArray knownHostsLine() const { return ssh.knownHostsLine(); }
    // Lists the commit ids reachable from every ref; the output is empty as long as no push has
    // arrived.
    QByteArray remoteIds() const
    {
        return tests::bareGit(remote, {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("--format=%H")});
    }

    tests::SshGitServer ssh;
    // These references point into ssh, which therefore has to be declared before them.
    tests::SshServer &server = ssh.server;
    tests::TempFolder &userHome = ssh.userHome;
    const fs::path &remote = ssh.repository;
    tests::TempFolder work;
    fs::path set = work / "日記";
};

TEST_F(SshBackup, aKnownServerReceivesEveryVersion)
{
    tests::writeFileBytes(knownHosts(), knownHostsLine());

    const Status outcome = backUpSet(set, {}, Now);

    ASSERT_TRUE(outcome) << failureText(outcome.failure()) << server.log().toStdString();
    EXPECT_EQ(tests::bareCommitIds(remote), tests::commitIds(set));
    EXPECT_EQ(tests::readFileBytes(knownHosts()), knownHostsLine()) << "known_hosts is only read";
}

TEST_F(SshBackup, anUnknownHostKeyIsRefusedWithoutQuestions)
{
    const Status outcome = backUpSet(set, {}, Now);

    EXPECT_EQ(outcome.failure(),
              peerFailure(Problem::BackupHostKeyUnknown, QStringLiteral("127.0.0.1:%1").arg(server.port())));
    EXPECT_FALSE(fs::exists(knownHosts()));
    EXPECT_EQ(remoteIds(), "");
}

TEST_F(SshBackup, anUnknownHostKeyAcceptedIsAddedToKnownHosts)
{
    // Refusal has to come first: it leaves known_hosts missing, so the second pass meets an
    // unknown key again. The other way round, the key would already be known and no question would
    // be asked.
    for (const bool trust : {false, true}) {
        AnsweredQuestions questions(trust);
        const Status outcome = backUpSet(set, {.questions = &questions, .token = std::nullopt}, Now);

        ASSERT_EQ(questions.askedHostKeys.size(), 1u);
        EXPECT_EQ(questions.askedHostKeys[0].server, QStringLiteral("127.0.0.1:%1").arg(server.port()));
        EXPECT_EQ(questions.askedHostKeys[0].keyType, QStringLiteral("ssh-ed25519"));
        EXPECT_TRUE(questions.askedHostKeys[0].fingerprint.startsWith(QStringLiteral("SHA256:")));
        if (!trust) {
            EXPECT_EQ(outcome.problem(), Problem::BackupHostKeyUnknown);
            EXPECT_FALSE(fs::exists(knownHosts()));
            continue;
        }
        ASSERT_TRUE(outcome) << failureText(outcome.failure());
        EXPECT_EQ(tests::readFileBytes(knownHosts()), knownHostsLine());
        EXPECT_EQ(tests::bareCommitIds(remote), tests::commitIds(set));
    }
}

TEST_F(SshBackup, aChangedHostKeyIsRefusedWithoutAQuestion)
{
    const fs::path otherKey = work / "other_host_key";
    tests::runProgram(QStringLiteral("ssh-keygen"),
                      {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                       QString(), QStringLiteral("-f"), QString::fromStdString(otherKey.string())});
    // A .pub file reads "type key comment", parted by spaces; fields 0 and 1 are what a
    // known_hosts line needs.
    const QByteArrayList fields = tests::readFileBytes(fs::path(otherKey.string() + ".pub")).split(' ');
    // A port other than 22 is written in known_hosts as [host]:port, so the address needs its
    // brackets to match this server.
    const QByteArray line = "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + fields.value(0) + ' ' +
                            fields.value(1) + '\n';
    tests::writeFileBytes(knownHosts(), line);
    // The answer would be yes, so the refusal cannot come from the person's answer.
    AnsweredQuestions questions(true);

    const Status outcome = backUpSet(set, {.questions = &questions, .token = std::nullopt}, Now);

    EXPECT_EQ(outcome.failure(), fileFailure(Problem::BackupHostKeyChanged, knownHosts()));
    EXPECT_TRUE(questions.askedHostKeys.empty());
    EXPECT_EQ(tests::readFileBytes(knownHosts()), line);
    EXPECT_EQ(remoteIds(), "");
}

}  // namespace
}  // namespace vorendel::backup
