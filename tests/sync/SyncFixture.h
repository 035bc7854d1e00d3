#pragma once

#include "backup/BackupDestination.h"
#include "history/Commits.h"
#include "history/GitHandles.h"
#include "support/FailureText.h"
#include "support/GitRepositories.h"
#include "support/TempFolder.h"
#include "sync/SetSync.h"
#include "sync/SyncSettings.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace vorendel::tests {

// Two program folders standing for two machines, each with the set 日記,
// and the remote both synchronise with. Machine A's set is made by the
// history as the program makes it; machine B's is cloned from the remote
// after A's first sync, with plain git.
class TwoMachines : public ::testing::Test {
protected:
    TwoMachines()
    {
        const history::GitLibrary git;
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(remote.parent_path());
        writeFileBytes(a / "QH.cfg", cp932("<html>\r\n"));
        std::filesystem::create_directories(a / "202404");
        writeFileBytes(a / "202404/1.qhs", cp932("一日目\r\n本文\r\n"));
        Result<history::RepositoryHandle> made = history::prepareRepository(a);
        EXPECT_TRUE(made) << failureText(made.failure());
        EXPECT_TRUE(history::commitEverything(made.value().get(), a, QStringLiteral("日記の履歴を開始")));
        setRemote(a, remoteUrl());
    }

    virtual QString remoteUrl() const { return QString::fromStdString(remote.string()); }

    static void setRemote(const std::filesystem::path &set, const QString &url)
    {
        const Result<backup::Destination> destination = backup::parseDestination(url);
        ASSERT_TRUE(destination);
        ASSERT_TRUE(sync::writeSyncSettings(set, destination.value(), sync::SyncAtOpenClose::Ask));
    }

    // Machine B: its first copy, cloned from the remote once A has synchronised.
    void cloneB()
    {
        std::filesystem::create_directories(b.parent_path());
        git(b.parent_path(), {QStringLiteral("-c"), QStringLiteral("core.autocrlf=false"), QStringLiteral("clone"),
                              QStringLiteral("-q"), remoteUrl(), QString::fromStdString(b.string())});
        git(b, {QStringLiteral("config"), QStringLiteral("core.autocrlf"), QStringLiteral("false")});
    }

    // A save point as the program makes it: the file written, then its version.
    static void save(const std::filesystem::path &set, const std::string &relative,
                     const std::optional<QByteArray> &bytes)
    {
        const history::GitLibrary git;
        if (bytes) {
            std::filesystem::create_directories((set / relative).parent_path());
            ASSERT_TRUE(text::writeBytes(set / relative, *bytes));
        } else {
            std::filesystem::remove(set / relative);
        }
        Result<history::RepositoryHandle> opened = history::openRepository(set);
        ASSERT_TRUE(opened);
        const Status committed = history::commitPath(opened.value().get(), set, relative, bytes,
                                                     QString::fromStdString(relative) + QStringLiteral(" を保存"));
        ASSERT_TRUE(committed) << failureText(committed.failure());
        ASSERT_TRUE(history::updateIndex(opened.value().get(), set, {relative}));
    }

    static Result<sync::SyncOutcome> syncOf(const std::filesystem::path &set,
                                            const backup::BackupPeers &peers = {})
    {
        return sync::syncSet(set, peers, {QStringLiteral("外部での変更"), QStringLiteral("同期")});
    }

    static sync::SyncOutcome synced(const std::filesystem::path &set)
    {
        Result<sync::SyncOutcome> outcome = syncOf(set);
        EXPECT_TRUE(outcome) << failureText(outcome.failure());
        return outcome ? std::move(outcome).value() : sync::SyncOutcome{};
    }

    static QByteArray status(const std::filesystem::path &set)
    {
        return git(set, {QStringLiteral("status"), QStringLiteral("--porcelain")});
    }
    static QByteArray subjects(const std::filesystem::path &set)
    {
        return git(set, {QStringLiteral("log"), QStringLiteral("--format=%s"), QStringLiteral("HEAD")});
    }

    TempFolder work;
    std::filesystem::path remote = work / "stick" / "日記.git";
    std::filesystem::path a = work / "A" / "日記";
    std::filesystem::path b = work / "B" / "日記";
};

}  // namespace vorendel::tests
