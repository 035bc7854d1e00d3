#include "backup/BackupSettings.h"

#include "support/FailureText.h"
#include "support/GitRepositories.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

// What a typed destination becomes, the settings as plain git config, and
// when closing asks for a backup.
namespace vorendel::backup {
namespace {

namespace fs = std::filesystem;

struct TypedDestination {
    const char *typed;
    std::optional<DestinationKind> kind;  // nothing: refused
    const char *url;
    const char *token;
};

const TypedDestination TypedDestinations[] = {
    {"/media/taro/STICK/日記.git", DestinationKind::Folder, "/media/taro/STICK/日記.git", nullptr},
    {"  /media/taro/STICK/backup/  ", DestinationKind::Folder, "/media/taro/STICK/backup", nullptr},
    {"file:///media/taro/STICK/b%20c", DestinationKind::Folder, "/media/taro/STICK/b c", nullptr},
    {"ssh://taro@example.org/home/taro/diary.git", DestinationKind::Ssh, "ssh://taro@example.org/home/taro/diary.git", nullptr},
    {"ssh://taro@127.0.0.1:2222/~/diary.git", DestinationKind::Ssh, "ssh://taro@127.0.0.1:2222/~/diary.git", nullptr},
    {"https://git.example.org/taro/diary.git", DestinationKind::Https, "https://git.example.org/taro/diary.git", nullptr},
    {"https://taro:s3cret@git.example.org/taro/diary.git", DestinationKind::Https,
     "https://taro@git.example.org/taro/diary.git", "s3cret"},
    {"STICK/diary", std::nullopt, nullptr, nullptr},
    {"http://git.example.org/diary.git", std::nullopt, nullptr, nullptr},
    {"ssh://example.org", std::nullopt, nullptr, nullptr},
    {"ssh://taro:pw@example.org/diary.git", std::nullopt, nullptr, nullptr},
    {"git@example.org:diary.git", std::nullopt, nullptr, nullptr},
};

TEST(BackupDestinationTest, aTypedDestinationIsAFolderAnSshOrAnHttpsRemoteOrRefused)
{
    for (const TypedDestination &row : TypedDestinations) {
        const Result<Destination> parsed = parseDestination(QString::fromUtf8(row.typed));
        if (!row.kind) {
            EXPECT_EQ(parsed.failure(), problemFailure(Problem::BackupDestinationUnusable)) << row.typed;
            continue;
        }
        ASSERT_TRUE(parsed) << row.typed;
        EXPECT_EQ(parsed.value().kind, *row.kind) << row.typed;
        EXPECT_EQ(parsed.value().url, QString::fromUtf8(row.url)) << row.typed;
        EXPECT_EQ(parsed.value().token, row.token ? std::optional(QString::fromUtf8(row.token)) : std::nullopt)
            << row.typed;
        EXPECT_EQ(destinationKind(parsed.value().url), *row.kind) << row.typed;
    }
}

const QDateTime Set = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);

TEST(BackupSettingsTest, theSettingsArePlainGitConfigOfTheSetRepository)
{
    const tests::TempFolder set;
    EXPECT_EQ(readBackupSettings(set.path()).failure(), fileFailure(Problem::NoHistory, set.path()));
    tests::makeSetRepository(set.path());
    const Result<BackupSettings> fresh = readBackupSettings(set.path());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh.value().destination, QString());
    EXPECT_EQ(fresh.value().backupDays, 7);
    EXPECT_FALSE(fresh.value().lastBackup);

    ASSERT_TRUE(writeBackupSettings(set.path(), parseDestination(QStringLiteral("/mnt/b")).value(), 3, Set));
    ASSERT_TRUE(recordBackupTime(set.path(), Set.addDays(1)));
    EXPECT_EQ(tests::git(set.path(), {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--get-regexp"),
                                      QStringLiteral("^(remote\\.backup|vorendel)\\.")}),
              "remote.backup.url /mnt/b\nremote.backup.fetch +refs/heads/*:refs/remotes/backup/*\n"
              "vorendel.backupsince 2024-05-01T10:00:00Z\nvorendel.backupdays 3\n"
              "vorendel.lastbackup 2024-05-02T10:00:00Z\n");
    const Result<BackupSettings> read = readBackupSettings(set.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().destination, QStringLiteral("/mnt/b"));
    EXPECT_EQ(read.value().backupDays, 3);
    EXPECT_EQ(read.value().lastBackup, Set.addDays(1));

    ASSERT_TRUE(writeBackupSettings(set.path(), std::nullopt, 0, Set));
    EXPECT_EQ(tests::git(set.path(), {QStringLiteral("remote")}), "");
    EXPECT_EQ(readBackupSettings(set.path()).value().backupDays, 0);
}

struct Overdue {
    const char *what;
    const char *destination;
    int days;
    std::optional<int> lastBackupDaysAgo;
    std::optional<int> destinationSetDaysAgo;
    std::optional<int> overdue;
};

const Overdue OverdueCases[] = {
    {"never asks without a destination", "", 7, 30, 30, std::nullopt},
    {"never asks with interval 0", "/mnt/b", 0, 30, 30, std::nullopt},
    {"not yet due", "/mnt/b", 7, 6, 30, std::nullopt},
    {"due on the day", "/mnt/b", 7, 7, 30, 7},
    {"long overdue", "/mnt/b", 7, 40, 30, 40},
    {"never backed up: counted from the destination", "/mnt/b", 7, std::nullopt, 8, 8},
    {"never backed up, destination just set", "/mnt/b", 7, std::nullopt, 1, std::nullopt},
};

TEST(BackupSettingsTest, closingAsksOnceTheIntervalHasGoneBy)
{
    const QDateTime now = Set.addDays(100);
    for (const Overdue &row : OverdueCases) {
        BackupSettings settings;
        settings.destination = QString::fromUtf8(row.destination);
        settings.backupDays = row.days;
        if (row.lastBackupDaysAgo)
            settings.lastBackup = now.addDays(-*row.lastBackupDaysAgo).addSecs(-60);
        if (row.destinationSetDaysAgo)
            settings.destinationSince = now.addDays(-*row.destinationSetDaysAgo).addSecs(-60);
        EXPECT_EQ(daysOverdue(settings, now), row.overdue) << row.what;
    }
}

}  // namespace
}  // namespace vorendel::backup
