#include "history/SetHistory.h"

#include "history/Commits.h"
#include "history/DiaryPaths.h"
#include "history/StaleLocks.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace vorendel::history {
namespace fs = std::filesystem;

SetHistory::SetHistory(fs::path setFolder, ChangeWords words, QString firstMessage, QObject *parent)
    : QObject(parent), m_setFolder(std::move(setFolder)), m_words(std::move(words)),
      m_firstMessage(std::move(firstMessage)), m_background(std::make_unique<BackgroundQueue>())
{
}

SetHistory::~SetHistory()
{
    // What was saved while the first commit ran (the closing steps, say)
    // is committed once it ends, before the history goes.
    waitForBackground();
}

void SetHistory::start()
{
    Result<RepositoryHandle> opened = prepareRepository(m_setFolder);
    if (!opened) {
        emit recordFailed(opened.failure());
        return;
    }
    Result<bool> commits = hasCommits(opened.value().get());
    if (!commits) {
        emit recordFailed(commits.failure());
        return;
    }
    if (!commits.value()) {
        startFirstCommit();
        return;
    }
    m_repository = std::move(opened).value();
    catchUp();
}

namespace {

// An entry, QH.cfg or FTP.cfg: the history's own files and the pins go
// along with any version and stand for none of their own.
bool standsForASavePoint(const fs::path &relative)
{
    if (!isDiaryPath(relative))
        return false;
    return relative.has_parent_path() || relative == "QH.cfg" || relative == "FTP.cfg";
}

// The save point that a file differing from HEAD stands for.
text::SavedChange changeOf(const fs::path &setFolder, const fs::path &relative)
{
    using Kind = text::SavedChange::Kind;
    std::error_code error;
    const bool there = fs::is_regular_file(setFolder / relative, error);
    if (relative == "QH.cfg")
        return {Kind::FormatSettings, {}, relative};
    if (relative == "FTP.cfg")
        return {Kind::FtpSettings, {}, relative};
    const std::string month = relative.begin()->string();
    const std::string day = relative.filename().stem().string();
    const QDate date(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4)), std::stoi(day));
    return {there ? Kind::EntryWritten : Kind::EntryDeleted, date, relative};
}

}  // namespace

void SetHistory::catchUp()
{
    m_background->post([this, folder = m_setFolder] {
        Result<RepositoryHandle> repository = openRepository(folder);
        if (!repository)
            return;
        Result<std::vector<fs::path>> paths = uncommittedPaths(repository.value().get(), folder);
        if (!paths || paths.value().empty())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, folder, paths = std::move(paths).value()] {
                for (const fs::path &path : paths)
                    if (standsForASavePoint(path))
                        recordSave(changeOf(folder, path));
            },
            Qt::QueuedConnection);
    });
}

void SetHistory::startFirstCommit()
{
    // Made here, in a moment: only the commit of every file takes long.
    if (Result<RepositoryHandle> prepared = prepareRepository(m_setFolder); !prepared) {
        emit recordFailed(prepared.failure());
        return;
    }
    m_firstCommitRunning = true;
    m_repository.reset();
    emit firstCommitStarted();
    m_background->post([this, folder = m_setFolder, message = m_firstMessage] {
        const auto progress = [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit firstCommitProgress(done, total); }, Qt::QueuedConnection);
        };
        Status committed = [&]() -> Status {
            Result<RepositoryHandle> repository = openRepository(folder);
            if (!repository)
                return repository.failure();
            if (Status free = clearStaleLocks(gitFolderPath(folder), LocksFor::Commit); !free)
                return free;
            if (Status free = clearStaleLocks(gitFolderPath(folder), LocksFor::Index); !free)
                return free;
            return commitEverything(repository.value().get(), folder, message, progress);
        }();
        QMetaObject::invokeMethod(
            this, [this, committed] { firstCommitFinished(committed); }, Qt::QueuedConnection);
    });
}

void SetHistory::firstCommitFinished(const Status &committed)
{
    m_firstCommitRunning = false;
    if (!committed) {
        emit recordFailed(committed.failure());
        emit firstCommitEnded();
        return;
    }
    // What was saved while it ran may have been read before or after the
    // save: committed again, it makes a version only where it differs.
    commitPending();
    emit firstCommitEnded();
}

void SetHistory::recordSave(const text::SavedChange &change)
{
    // Nothing but the diary's own files ever goes into the history.
    if (!isDiaryPath(change.path))
        return;
    // One change per file: the file's latest save, with its words.
    std::erase_if(m_pending, [&](const text::SavedChange &kept) { return kept.path == change.path; });
    m_pending.push_back(change);
    if (!m_firstCommitRunning)
        commitPending();
}

void SetHistory::commitPending()
{
    if (m_pending.empty())
        return;
    if (!m_repository) {
        std::error_code error;
        if (!fs::exists(gitFolderPath(m_setFolder), error)) {
            startFirstCommit();
            return;
        }
        Result<RepositoryHandle> opened = openRepository(m_setFolder);
        if (!opened) {
            emit recordFailed(opened.failure());
            return;
        }
        m_repository = std::move(opened).value();
    }
    Result<bool> commits = hasCommits(m_repository.get());
    if (commits && !commits.value()) {
        // The first commit failed before: it is made again, with every file.
        startFirstCommit();
        return;
    }
    Status failed = commits;
    if (failed)
        failed = clearStaleLocks(gitFolderPath(m_setFolder), LocksFor::Commit);
    std::vector<fs::path> committed;
    while (failed && !m_pending.empty()) {
        const text::SavedChange &change = m_pending.front();
        failed = commitPath(m_repository.get(), m_setFolder, change.path, m_words(change));
        if (failed) {
            committed.push_back(change.path);
            m_pending.erase(m_pending.begin());
        }
    }
    if (!committed.empty()) {
        committed.emplace_back(PinsFileName);
        keepIndexInStep(std::move(committed));
    }
    if (!failed) {
        // Opened again at the next save point, in case it was mended meanwhile.
        m_repository.reset();
        emit recordFailed(failed.failure());
    }
}

void SetHistory::keepIndexInStep(std::vector<fs::path> paths)
{
    const std::lock_guard lock(m_indexMutex);
    m_indexBehind.insert(paths.begin(), paths.end());
    if (m_indexJobWaiting)
        return;
    m_indexJobWaiting = true;
    m_background->post([this, folder = m_setFolder] {
        std::vector<fs::path> behind;
        {
            const std::lock_guard taken(m_indexMutex);
            behind.assign(m_indexBehind.begin(), m_indexBehind.end());
            m_indexBehind.clear();
            m_indexJobWaiting = false;
        }
        // Left for the next time when another git tool holds the index;
        // the history itself does not need it.
        Result<RepositoryHandle> repository = openRepository(folder);
        if (clearStaleLocks(gitFolderPath(folder), LocksFor::Index) && repository &&
            updateIndex(repository.value().get(), folder, behind))
            return;
        const std::lock_guard kept(m_indexMutex);
        m_indexBehind.insert(behind.begin(), behind.end());
    });
}

void SetHistory::waitForBackground()
{
    // A job may hand a result over that starts another job (the first
    // commit's end commits what was saved meanwhile): until all is quiet.
    for (int round = 0; round < 3; ++round) {
        m_background->waitUntilIdle();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

}  // namespace vorendel::history
