#include "history/SetHistory.h"

#include "history/Commits.h"
#include "history/DiaryPaths.h"
#include "history/StaleLocks.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// An entry, a picture, QH.cfg, FTP.cfg or Site.cfg: the history's own files and the pins go
// along with any version and stand for none of their own.
bool standsForASavePoint(const fs::path &relative)
{
    if (!isDiaryPath(relative))
        return false;
    return relative.has_parent_path() || relative == "QH.cfg" || relative == "FTP.cfg" || relative == "Site.cfg";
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
    if (relative == "Site.cfg")
        return {Kind::SiteSettings, {}, relative};
    const std::string month = relative.begin()->string();
    const std::string name = relative.filename().string();
    // "3.qhs" or a picture "3-1.jpg": the day comes first.
    const QDate date(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4)), std::stoi(name));
    if (isPictureFileName(name))
        return {there ? Kind::PictureAdded : Kind::EntryWritten, date, relative};
    return {there ? Kind::EntryWritten : Kind::EntryDeleted, date, relative};
}

}  // namespace

SetHistory::SetHistory(fs::path setFolder, ChangeWords words, QString firstMessage, QObject *parent)
    : QObject(parent), m_setFolder(std::move(setFolder)), m_words(std::move(words)),
      m_firstMessage(std::move(firstMessage)), m_background(std::make_unique<BackgroundQueue>())
{
}

SetHistory::~SetHistory()
{
    // What was saved last (the closing steps, say) is committed before the
    // history goes.
    waitForBackground();
}

void SetHistory::start()
{
    if (m_started)
        return;
    m_started = true;
    m_opening = true;
    post([this] { open(); });
}

void SetHistory::post(std::function<void()> job)
{
    // libgit2 is loaded and set up by the first job that needs it, on this
    // thread: not while the window is built.
    m_background->post([this, job = std::move(job)] {
        if (!m_library)
            m_library.emplace();
        job();
    });
}

void SetHistory::open()
{
    const Result<bool> hasVersions = [this]() -> Result<bool> {
        Result<RepositoryHandle> prepared = prepareRepository(m_setFolder);
        if (!prepared)
            return prepared.failure();
        Result<bool> commits = hasCommits(prepared.value().get());
        if (commits && commits.value())
            catchUp(prepared.value().get());
        return commits;
    }();
    if (hasVersions && !hasVersions.value())
        return makeFirstCommit();
    const Status opening = hasVersions ? Status::success() : Status(hasVersions.failure());
    QMetaObject::invokeMethod(
        this, [this, opening] { opened(opening); }, Qt::QueuedConnection);
}

void SetHistory::makeFirstCommit()
{
    QMetaObject::invokeMethod(
        this, [this] { emit firstCommitStarted(); }, Qt::QueuedConnection);
    const auto progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { emit firstCommitProgress(done, total); }, Qt::QueuedConnection);
    };
    m_repository.reset();
    Status committed = [&]() -> Status {
        Result<RepositoryHandle> repository = openRepository(m_setFolder);
        if (!repository)
            return repository.failure();
        if (Status free = clearStaleLocks(gitFolderPath(m_setFolder), LocksFor::Commit); !free)
            return free;
        if (Status free = clearStaleLocks(gitFolderPath(m_setFolder), LocksFor::Index); !free)
            return free;
        if (Status all = commitEverything(repository.value().get(), m_setFolder, m_firstMessage, progress); !all)
            return all;
        m_repository = std::move(repository).value();
        return Status::success();
    }();
    QMetaObject::invokeMethod(
        this,
        [this, committed] {
            opened(committed);
            emit firstCommitEnded();
        },
        Qt::QueuedConnection);
}

void SetHistory::opened(const Status &opening)
{
    m_opening = false;
    if (!opening)
        emit recordFailed(opening.failure());
}

void SetHistory::catchUp(git_repository *repository)
{
    Result<std::vector<fs::path>> paths = uncommittedPaths(repository, m_setFolder);
    if (!paths || paths.value().empty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, paths = std::move(paths).value()] {
            for (const fs::path &path : paths)
                if (standsForASavePoint(path))
                    recordSave(changeOf(m_setFolder, path));
        },
        Qt::QueuedConnection);
}

void SetHistory::recordSave(const text::SavedChange &change)
{
    // Nothing but the diary's own files ever goes into the history.
    if (!isDiaryPath(change.path))
        return;
    Pending pending{change, std::nullopt, false};
    // The bytes as saved, read now (a few kilobytes, just written): what
    // the file holds by the time the commit is made may be a later save.
    if (Result<SavedBytes> bytes = savedBytesOf(m_setFolder / change.path); bytes)
        pending.bytes = std::move(bytes).value();
    else
        pending.readThere = true;
    {
        const std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(std::move(pending));
    }
    // Queued behind the first commit, when it runs.
    post([this] { commitPending(); });
}

std::vector<text::SavedChange> SetHistory::pendingChanges() const
{
    const std::lock_guard lock(m_pendingMutex);
    std::vector<text::SavedChange> changes;
    for (const Pending &pending : m_pending)
        changes.push_back(pending.change);
    return changes;
}

void SetHistory::commitPending()
{
    std::deque<Pending> taken;
    {
        const std::lock_guard lock(m_pendingMutex);
        taken.swap(m_pending);
    }
    if (taken.empty())
        return;
    // Whatever is not committed goes back, before what was saved since.
    const auto keep = [&](const Failure &failure) {
        {
            const std::lock_guard lock(m_pendingMutex);
            m_pending.insert(m_pending.begin(), std::make_move_iterator(taken.begin()),
                             std::make_move_iterator(taken.end()));
        }
        // Opened again next time, in case it was mended meanwhile.
        m_repository.reset();
        tell(failure);
    };
    const fs::path gitFolder = gitFolderPath(m_setFolder);
    if (!m_repository) {
        std::error_code error;
        if (!fs::exists(gitFolder, error)) {
            // Never made (a folder that could not hold it, say): made now,
            // and the first version holds every file as it is.
            Result<RepositoryHandle> made = prepareRepository(m_setFolder);
            if (!made)
                return keep(made.failure());
            m_repository = std::move(made).value();
        } else {
            Result<RepositoryHandle> opened = openRepository(m_setFolder);
            if (!opened)
                return keep(opened.failure());
            m_repository = std::move(opened).value();
        }
    }
    Result<bool> commits = hasCommits(m_repository.get());
    if (!commits)
        return keep(commits.failure());
    if (!commits.value()) {
        // The first commit failed before: it is made again, with every
        // file as the folder holds it now, which is newer than what waited.
        if (Status free = clearStaleLocks(gitFolder, LocksFor::Commit); !free)
            return keep(free.failure());
        if (Status all = commitEverything(m_repository.get(), m_setFolder, m_firstMessage); !all)
            return keep(all.failure());
        return;
    }
    if (Status free = clearStaleLocks(gitFolder, LocksFor::Commit); !free)
        return keep(free.failure());
    std::vector<fs::path> committed;
    while (!taken.empty()) {
        Pending &pending = taken.front();
        if (pending.readThere) {
            Result<SavedBytes> bytes = savedBytesOf(m_setFolder / pending.change.path);
            if (!bytes)
                return keep(bytes.failure());
            pending.bytes = std::move(bytes).value();
            pending.readThere = false;
        }
        if (Status made = commitPath(m_repository.get(), m_setFolder, pending.change.path, pending.bytes,
                                     m_words(pending.change));
            !made) {
            keepIndexInStep(committed);
            return keep(made.failure());
        }
        committed.push_back(pending.change.path);
        taken.pop_front();
    }
    committed.emplace_back(PinsFileName);
    keepIndexInStep(committed);
}

void SetHistory::keepIndexInStep(const std::vector<fs::path> &paths)
{
    m_indexBehind.insert(paths.begin(), paths.end());
    if (m_indexBehind.empty())
        return;
    // Left for the next time when another git tool holds the index; the
    // history itself does not need it.
    if (!clearStaleLocks(gitFolderPath(m_setFolder), LocksFor::Index))
        return;
    const std::vector<fs::path> behind(m_indexBehind.begin(), m_indexBehind.end());
    if (updateIndex(m_repository.get(), m_setFolder, behind))
        m_indexBehind.clear();
}

void SetHistory::tell(const Failure &failure)
{
    QMetaObject::invokeMethod(
        this, [this, failure] { emit recordFailed(failure); }, Qt::QueuedConnection);
}

void SetHistory::runBetweenCommits(std::function<void()> job)
{
    post([this, job = std::move(job)] {
        commitPending();
        m_repository.reset();
        job();
    });
}

void SetHistory::waitForBackground()
{
    // A job may hand a result over that starts another job (what an earlier
    // run left is found, then committed): until all is quiet.
    for (int round = 0; round < 3; ++round) {
        m_background->waitUntilIdle();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

}  // namespace vorendel::history
