#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <utility>

namespace vorendel {

// What went wrong, as the core knows it. The core says only this and the
// values below; the sentence the person reads is written by the messages
// of the windows (or of vorendel-render) that show the failure.
enum class Problem {
    None,
    System,               // the system refused an operation on `path`: `systemError`
    NotARegularFile,      // `path` is a FIFO, a socket or a device where a file belongs: neither read nor replaced
    CodePageUnavailable,  // glibc's iconv cannot convert CP932: `systemError` from iconv_open
    Keyring,              // the keyring could not be used: its words in `peerText` (may be empty)
    Peer,                 // a peer failed and its own words in `peerText` are all there is to tell
    // A set name that cannot be a set's: the reasons checkSetName gives.
    SetNameDots,                // "." or ".."
    SetNameSeparator,           // "/" or "\"
    SetNameControlCharacter,    // a control character
    SetNameNotInCodePage,       // a character CP932 cannot hold
    SetNameChangedByCodePage,   // a character CP932 gives back as another one
    SetNameTooLong,             // longer than a folder name may be
    SetNameNoFolder,            // a name (old or new) that cannot name a folder, so neither it nor its password is touched
    SetFolderMissing,           // the set has no folder to delete
    SetInUse,                   // another running copy holds the lock `path` (`systemError` is EWOULDBLOCK)
    FolderOptionUnresolved,     // the folder given with --folder (`path`) has no absolute form: `systemError`
    NoProgramFolder,            // neither the program's folder nor XDG_DATA_HOME or HOME can hold the diaries
    NoTitleLine,                // the entry file `path` has no line at all (zero bytes)
    NotARecoveryCopy,           // the recovery copy `path` does not start with a date line
    MonthNotInCalendar,         // the month asked for is no month of the calendar
    MonthFolderUnreadable,      // the month folder `path` cannot be listed: `systemError`
    EntryUnreadable,            // the entry file `path` cannot be read for the page: `systemError`
    EntryNotARegularFile,       // the entry file `path` is a FIFO, a socket or a device, so the page cannot be made
    EntryTooLarge,              // the entry `path` would take the page past its size limit
    HeaderTooLarge,             // the header would take the page past its size limit
    FooterTooLarge,             // the footer would take the page past its size limit
    OutOfMemory,                // memory ran out while the page `path` was built or written
    IndexTooLarge,              // the index page `path` would pass the page size limit
    Transfer,                   // an upload failed: `transferCode`, `serverCode`, `peerText`, `path`
    ConnectTimedOut,            // an upload's server could not be reached in `seconds` (`transferCode` 28)
    ServerSilent,               // an upload's server said nothing for `seconds` (`transferCode` 28)
    HistoryFailed,              // the set's history `path` (its .git) refused: libgit2's words in `peerText`, `systemError` when the system refused
    HistoryLocked,              // the lock `path` of the set's history is held by another program, or left by one that is still running
    NoHistory,                  // the set folder `path` has no history (no repository, or no version) yet
    // A backup of a set's versions (its git repository) to its destination.
    BackupDestinationNotSet,    // the set has no backup destination
    BackupDestinationUnusable,  // what was typed is neither a folder nor an ssh:// or https:// address
    BackupDestinationGone,      // the destination (`path`: the folder or address as set) cannot be found
    BackupDiverged,             // the destination (`path`) holds versions the set does not have
    BackupHostKeyUnknown,       // the SSH server's host key is not in known_hosts and was not accepted (`peerText` "host:port")
    BackupHostKeyChanged,       // the SSH server's host key differs from the one known_hosts (`path`) holds
    BackupFailed,               // git could not back up or restore: libgit2's words in `peerText`
    SetExists,                  // a set or a folder of that name (`path`) is in the program folder already
    SizeOnServerDiffers,        // a file landed, but the server tells another size for it than was sent (`path`: its name)
    // A sync of a set with its remote "origin" (another machine's copy of the diary).
    SyncRemoteNotSet,           // the set has no sync remote
    SyncRemoteGone,             // the remote (`path`: the folder or address as set) cannot be found
    SyncFailed,                 // git could not fetch, merge or push: libgit2's words in `peerText`
    SyncKeptRejected,           // the remote (`path`) refused the push each time, another machine pushing in between
};

// Why an operation failed, as data: the problem and the values it concerns.
struct Failure {
    Problem problem = Problem::None;   // what went wrong
    std::filesystem::path path;        // the file or folder it concerns, when one does
    int systemError = 0;               // errno, when the system refused
    int transferCode = 0;              // libcurl's code, or a negative code of the upload's own, when a transfer failed
    int serverCode = 0;                // the server's reply code (550, ...), when the server refused
    QString peerText;                  // a peer's own words (the server's reply, libcurl's, OpenSSL's, iconv's, the keyring's), never a password
    int seconds = 0;                   // how long a peer was waited for, when it timed out
    bool operator==(const Failure &) const = default;
};

// A failure with nothing but its problem.
inline Failure problemFailure(Problem problem)
{
    return Failure{problem, {}, 0, 0, 0, {}, 0};
}

// A failure that concerns a file or folder, with errno when the system refused.
inline Failure fileFailure(Problem problem, std::filesystem::path path, int systemError = 0)
{
    return Failure{problem, std::move(path), systemError, 0, 0, {}};
}

// The system refused an operation on the file or folder: errno.
inline Failure systemFailure(std::filesystem::path path, int systemError)
{
    return fileFailure(Problem::System, std::move(path), systemError);
}

// A peer's failure in its own words.
inline Failure peerFailure(Problem problem, QString peerText)
{
    return Failure{problem, {}, 0, 0, 0, std::move(peerText)};
}

// A failed transfer: libcurl's code (or the upload's own), its words, and
// the file it concerns when there is one.
inline Failure transferFailure(int transferCode, QString peerText, std::filesystem::path path = {})
{
    return Failure{Problem::Transfer, std::move(path), 0, transferCode, 0, std::move(peerText)};
}

// A value, or the failure that kept it from being made.
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}        // NOLINT: implicit on purpose
    Result(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT
    // Only for a failed status: its failure, passed on.
    Result(const Result<void> &failed);  // NOLINT

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const Failure &failure() const { return m_failure; }
    Problem problem() const { return m_failure.problem; }

private:
    std::optional<T> m_value;
    Failure m_failure;
};

// Success with nothing to give, or the failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT: implicit on purpose
    // The failure of another result; success when that one succeeded.
    template <typename T>
    Result(const Result<T> &other)  // NOLINT
        : m_failure(other.ok() ? std::nullopt : std::optional<Failure>(other.failure()))
    {
    }
    static Result success() { return {}; }

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    Failure failure() const { return m_failure.value_or(Failure{}); }
    Problem problem() const { return m_failure ? m_failure->problem : Problem::None; }

private:
    std::optional<Failure> m_failure;
};

using Status = Result<void>;

template <typename T>
Result<T>::Result(const Result<void> &failed) : m_failure(failed.failure())
{
}

}  // namespace vorendel
