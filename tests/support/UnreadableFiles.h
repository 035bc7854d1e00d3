#pragma once

#include "base/Result.h"

#include <QByteArray>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vorendel::tests {

// While one lives, this thread is refused the files that an ordinary user is
// refused: root's power to open any file whatever its permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is set aside, and given back when
// it ends. For an ordinary user it changes nothing. So a file of mode 0200
// really cannot be opened for reading, as on a person's desktop, even where
// the tests run as root.
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess();
    ~OrdinaryFileAccess();
    OrdinaryFileAccess(const OrdinaryFileAccess &) = delete;
    OrdinaryFileAccess &operator=(const OrdinaryFileAccess &) = delete;

private:
    bool m_setAside = false;
};

// One way for a file to be there and yet not readable. Reading it fails
// only while an OrdinaryFileAccess lives (for a file without read
// permission) or always (the other kinds).
struct UnreadableFile {
    const char *name;
    // The system's error when it is read (0 for a file that is refused as
    // no regular file).
    int errorNumber;
    // Puts such a file at the path; the kinds that hold bytes hold these.
    void (*make)(const std::filesystem::path &path, const QByteArray &bytes);
    // True when the path still holds exactly what make put there: not
    // deleted, not replaced, not given other permissions.
    bool (*isAsMade)(const std::filesystem::path &path, const QByteArray &bytes);
    // What a read of it fails with: the system's refusal, or a FIFO, a
    // socket or a device refused before any read.
    Problem problem = Problem::System;

    // The failure a read or a save of the file at the path gives.
    Failure failureAt(const std::filesystem::path &path) const { return fileFailure(problem, path, errorNumber); }
};

// A file of mode 0200 (its owner may write it but not read it), a folder
// of that name, a link that leads to itself, a FIFO that nobody writes (an
// open that waited for a writer would never return), a socket, and a link
// to /dev/null (a device).
const std::vector<UnreadableFile> &everyUnreadableFile();

// Those of them that are no regular file: the folder, the FIFO, the socket
// and the device.
const std::vector<UnreadableFile> &everyNonRegularFile();

// Names the case in test output.
void PrintTo(const UnreadableFile &file, std::ostream *out);

// For INSTANTIATE_TEST_SUITE_P: the case's name as the test's name.
struct UnreadableFileName {
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        return info.param.name;
    }
};

}  // namespace vorendel::tests
