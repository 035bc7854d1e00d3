#pragma once

namespace vorendel::text {

// The steps by which text::writeBytes replaces a file: make the
// temporary file beside the target, write the bytes into it, flush it to the
// disk, rename it over the target, and flush the folder to the disk (after
// which the target holds the new bytes even when that last step fails).
enum class WriteStep { Open, Write, Sync, Rename, SyncFolder };

// For tests: while a FailingWrites lives, every writeBytes fails at its step
// with its system error (ENOSPC for a full disk, EACCES for a refused
// permission) and takes the way out that a real failure there takes: a
// failed Write has put half the bytes into the temporary file, which is then
// removed like any other. So every save of the core can show its failure
// without a special file system. Guards nest; the innermost one decides.
// A guard reaches the writes of its own thread only (the uploader's worker
// writes the certificate pins and known_hosts on a thread of its own).
class FailingWrites {
public:
    FailingWrites(WriteStep step, int errorNumber);
    ~FailingWrites();
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

    // How many writes reached the step and were made to fail there.
    int failedWrites() const { return m_failed; }

    // The system error a write should fail with at this step, or 0.
    static int errorAt(WriteStep step);

private:
    WriteStep m_step;
    int m_errorNumber;
    int m_failed = 0;
    FailingWrites *m_outer;
};

}  // namespace vorendel::text
