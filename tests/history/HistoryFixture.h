#pragma once

#include "diary/EntryFiles.h"
#include "history/SetHistory.h"
#include "history/windows/HistoryWords.h"
#include "support/GitRepositories.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vorendel::tests {

// A set whose history the test starts, with a home folder of the test's
// own for git (libgit2 and the git command alike): its .gitconfig asks for
// core.autocrlf=true, which must change nothing in the set's files, and
// names no user.
class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture() : m_oldHome(qgetenv("HOME"))
    {
        writeFileBytes(m_home / ".gitconfig", QByteArrayLiteral("[core]\n\tautocrlf = true\n"));
        qputenv("HOME", QByteArray::fromStdString(m_home.path().string()));
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
    }
    ~HistoryFixture() override
    {
        history.reset();
        qputenv("HOME", m_oldHome);
    }

    std::filesystem::path home() const { return m_home.path(); }

    void startHistory()
    {
        history =
            std::make_unique<history::SetHistory>(set.setFolder(), history::changeWords, history::firstVersionWords());
        QObject::connect(history.get(), &history::SetHistory::recordFailed,
                         [this](const Failure &failure) { failures.push_back(failure); });
        history->start();
        history->waitForBackground();
    }

    static std::filesystem::path entryPath(QDate date)
    {
        return std::filesystem::path(diary::MonthKey(date.year(), date.month()).toStdString()) /
               (std::to_string(date.day()) + ".qhs");
    }
    static QString entryName(QDate date) { return QString::fromStdString(entryPath(date).generic_string()); }

    // A save point of the entry, as the entry editor tells it.
    void saveEntry(QDate date, const QByteArray &bytes)
    {
        set.writeEntry(date, bytes);
        history->recordSave({text::SavedChange::Kind::EntryWritten, date, entryPath(date)});
        history->waitForBackground();
    }
    void deleteEntry(QDate date)
    {
        std::filesystem::remove(set.entryFile(date));
        history->recordSave({text::SavedChange::Kind::EntryDeleted, date, entryPath(date)});
        history->waitForBackground();
    }

    // The versions' messages, newest first.
    QByteArray messages() { return git(set.setFolder(), {QStringLiteral("log"), QStringLiteral("--format=%s")}); }
    QByteArray headFile(const QString &name)
    {
        return git(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD:") + name});
    }
    QByteArray status() { return git(set.setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain")}); }

    SetFixture set;
    std::unique_ptr<history::SetHistory> history;
    std::vector<Failure> failures;

private:
    QByteArray m_oldHome;
    TempFolder m_home;
};

}  // namespace vorendel::tests
