#pragma once

#include "base/Result.h"
#include "text/FailingWrites.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vorendel::tests {

// One way a save can fail: the step of the write and the system's error.
struct WriteFailure {
    const char *name;
    text::WriteStep step;
    int errorNumber;
};

// Names the case in test output.
void PrintTo(const WriteFailure &failure, std::ostream *out);

// A full disk at every step of a write, and a refused permission where the
// system can refuse one (making the temporary file, renaming it).
const std::vector<WriteFailure> &everyWriteFailure();

// For INSTANTIATE_TEST_SUITE_P: the case's name as the test's name.
struct WriteFailureName {
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        return info.param.name;
    }
};

// Runs the save while writes fail as the case says, and checks what every
// save of the core promises: it fails with the target's path and the
// system's reason (errno as the code), the target keeps its earlier bytes
// (or stays missing), and nothing else in the target's folder has changed:
// no temporary file is left behind.
void expectSaveFailsCleanly(const WriteFailure &failure, const std::filesystem::path &target,
                            const std::function<Status()> &save);

}  // namespace vorendel::tests
