/*
 * Tells git locks left by a dead process from ones in use, by their age and by the files that
 * running processes hold open, and deletes the former. clearStaleLocks walks the paths that
 * locksOf names for the step and stops at the first it must leave, so earlier ones may already be
 * gone on failure. The start time is fixed at load and only read afterwards.
 */
#include "history/StaleLocks.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <string>
#include <vector>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// Taken when the program's libraries are loaded, before any set is opened.
const fs::file_time_type startOfThisRun = fs::file_time_type::clock::now();

// The lock of the branch that HEAD names ("ref: refs/heads/master").
std::vector<fs::path> locksOf(const fs::path &gitFolder, LocksFor step)
{
    if (step == LocksFor::Index)
        return {gitFolder / "index.lock"};
    std::vector<fs::path> locks{gitFolder / "HEAD.lock"};
    QFile head(QString::fromStdString((gitFolder / "HEAD").string()));
    if (head.open(QIODevice::ReadOnly)) {
        const QByteArray line = head.readLine(4096).trimmed();
        // A HEAD holding a bare commit id names no branch, so HEAD.lock stands alone; "ref:
        // refs/heads/master" adds refs/heads/master.lock.
        if (line.startsWith("ref: refs/") && !line.contains(".."))
            locks.push_back(gitFolder / (line.mid(5).toStdString() + ".lock"));
    }
    return locks;
}

bool openedByAnyProcess(const fs::path &lock)
{
    std::error_code error;
    // The links under /proc hold absolute, resolved paths, so a relative or symlinked one would
    // not match.
    const fs::path wanted = fs::weakly_canonical(lock, error);
    for (const fs::directory_entry &process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fdError;
        for (const fs::directory_entry &fd : fs::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError) == wanted)
                return true;
        }
    }
    return false;
}

}  // namespace

fs::file_time_type programStart()
{
    return startOfThisRun;
}

Status clearStaleLocks(const fs::path &gitFolder, LocksFor step)
{
    for (const fs::path &lock : locksOf(gitFolder, step)) {
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(lock, error);
        if (error)
            continue;  // no such lock
        // Age is tested first, which spares newer locks the walk through /proc.
        if (written >= startOfThisRun || openedByAnyProcess(lock))
            return fileFailure(Problem::HistoryLocked, lock);
        // False without an error means the lock vanished meanwhile, which is fine.
        if (!fs::remove(lock, error) && error)
            return systemFailure(lock, error.value());
    }
    return Status::success();
}

}  // namespace vorendel::history
