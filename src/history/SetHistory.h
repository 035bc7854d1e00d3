#pragma once

#include "base/Result.h"
#include "history/BackgroundQueue.h"
#include "history/GitHandles.h"
#include "text/SaveRecorder.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace vorendel::history {

// The history of one set: its folder is a git repository, and every save
// point becomes a version. Told of a save after the file is written, it
// commits that file at once on the window thread (only the month's tree
// and the root tree are built again, a few milliseconds whatever the
// set's size). Slow work runs on a thread of its own: the first commit of
// a set that has none yet, with every file it holds, and bringing
// .git/index in step after each commit, so that `git status` in the set
// folder finds it clean. Saves made while the first commit runs are
// committed after it.
//
// A commit that fails never touches the file: the save stands. The change
// is kept and tried again, with every change not yet committed, at the
// next save point; recordFailed says why (whoever shows it decides how
// often).
class SetHistory final : public QObject, public text::SaveRecorder {
    Q_OBJECT
public:
    // The words of each version's message.
    using ChangeWords = std::function<QString(const text::SavedChange &)>;

    // firstMessage: the first version's message.
    SetHistory(std::filesystem::path setFolder, ChangeWords words, QString firstMessage, QObject *parent = nullptr);
    // Waits for the first commit and the index, should they still run, and
    // commits what was saved meanwhile.
    ~SetHistory() override;

    // Opens the set folder's repository, or makes it and starts the first
    // commit on the history's thread when the set has no version yet.
    void start();

    void recordSave(const text::SavedChange &change) override;

    bool firstCommitRunning() const { return m_firstCommitRunning; }
    // The changes saved and not yet committed, oldest first.
    const std::vector<text::SavedChange> &pendingChanges() const { return m_pending; }

    // For tests and benchmarks: returns once the history's thread has done
    // all it was given, with what it reported delivered.
    void waitForBackground();

signals:
    void firstCommitStarted();
    void firstCommitProgress(int done, int total);
    void firstCommitEnded();
    void recordFailed(const vorendel::Failure &failure);

private:
    void startFirstCommit();
    // Finds, on the history's thread, what an earlier run saved and did not
    // commit (it ended while a commit could not be made, or was killed in
    // between), and commits it as the save points it was.
    void catchUp();
    void firstCommitFinished(const Status &committed);
    void commitPending();
    void keepIndexInStep(std::vector<std::filesystem::path> paths);

    GitLibrary m_library;
    std::filesystem::path m_setFolder;
    ChangeWords m_words;
    QString m_firstMessage;
    RepositoryHandle m_repository;
    std::vector<text::SavedChange> m_pending;
    bool m_firstCommitRunning = false;
    // The files whose index entries are still to be brought in step, and
    // whether a job to do so waits on the history's thread: one job takes
    // all there are by then, however many saves came before it ran.
    std::mutex m_indexMutex;
    std::set<std::filesystem::path> m_indexBehind;
    bool m_indexJobWaiting = false;
    // Last, so that it ends first: its jobs use the members above.
    std::unique_ptr<BackgroundQueue> m_background;
};

}  // namespace vorendel::history
