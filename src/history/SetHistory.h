#pragma once

#include "base/Result.h"
#include "history/BackgroundQueue.h"
#include "history/GitHandles.h"
#include "text/SaveRecorder.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace vorendel::history {

// The history of one set: its folder is a git repository, and every save
// point becomes a version. Told of a save after the file is written, it
// takes the file's bytes as saved and hands them to a thread of its own,
// which commits them (only the month's tree and the root tree are built
// again, a few milliseconds whatever the set's size) and brings
// .git/index in step, so that `git status` in the set folder finds it
// clean. So a save never waits for git. Opening the repository (making it
// for a set that has none) and the first commit of a set that has no
// version yet, with every file it holds, run there too, so the window
// thread never waits for libgit2 to load; saves made meanwhile are
// committed after them, each as the version it was.
//
// A commit that fails never touches the file: the save stands. The change
// is kept and tried again, with every change not yet committed, at the
// next save point; recordFailed says why (whoever shows it decides how
// often). What a run saved and could not commit is found and committed
// when the set is next opened.
class SetHistory final : public QObject, public text::SaveRecorder {
    Q_OBJECT
public:
    // The words of each version's message.
    using ChangeWords = std::function<QString(const text::SavedChange &)>;

    // firstMessage: the first version's message.
    SetHistory(std::filesystem::path setFolder, ChangeWords words, QString firstMessage, QObject *parent = nullptr);
    // Commits what is still to be committed, then ends the history's thread.
    ~SetHistory() override;

    // Opens the set folder's repository, or makes it and starts the first
    // commit when the set has no version yet, on the history's thread.
    // Once: later calls do nothing.
    void start();

    void recordSave(const text::SavedChange &change) override;

    // From start() until the repository is open and its first version, if
    // it had none, is made (firstCommitStarted tells when one is made).
    bool stillOpening() const { return m_opening; }
    // The changes saved and not yet committed, oldest first.
    std::vector<text::SavedChange> pendingChanges() const;

    // Returns once the history's thread has done all it was given, with
    // what it reported delivered: before the versions are listed, and in
    // tests and benchmarks.
    void waitForBackground();

    // Runs job on the history's thread, after every save point handed over
    // so far is committed and before any later one: git work of another
    // kind on the set repository (a sync) that must not meet a commit. The
    // repository is opened again afterwards, as the job may have moved its
    // branch.
    void runBetweenCommits(std::function<void()> job);

signals:
    void firstCommitStarted();
    void firstCommitProgress(int done, int total);
    void firstCommitEnded();
    void recordFailed(const vorendel::Failure &failure);

private:
    // A save point as it reaches the history's thread: the change, and the
    // file's bytes as saved (nothing when it was removed), or to be read
    // there when they could not be read at once.
    struct Pending {
        text::SavedChange change;
        std::optional<QByteArray> bytes;
        bool readThere = false;
    };

    // Hands job to the history's thread, libgit2 set up before it.
    void post(std::function<void()> job);
    // On the history's thread: what start() does.
    void open();
    void makeFirstCommit();
    // Finds what an earlier run saved and did not commit (it ended while a
    // commit could not be made, or was killed in between), and hands it to
    // the window thread, which records it as the save points it was.
    void catchUp(git_repository *repository);
    // On the window thread, when the history's thread has opened it.
    void opened(const Status &opening);
    // On the history's thread: every pending change, one commit each.
    void commitPending();
    void keepIndexInStep(const std::vector<std::filesystem::path> &paths);
    void tell(const Failure &failure);

    std::filesystem::path m_setFolder;
    ChangeWords m_words;
    QString m_firstMessage;
    bool m_started = false;
    bool m_opening = false;
    mutable std::mutex m_pendingMutex;
    std::deque<Pending> m_pending;
    // Only the history's thread touches these; libgit2 is set up for its
    // first job.
    std::optional<GitLibrary> m_library;
    RepositoryHandle m_repository;
    std::set<std::filesystem::path> m_indexBehind;
    // Last, so that it ends first: its jobs use the members above.
    std::unique_ptr<BackgroundQueue> m_background;
};

}  // namespace vorendel::history
