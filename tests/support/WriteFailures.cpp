/*
 * Lists the failures that save tests run over, and checks a save against one of them. The check
 * notes the target and its folder, runs the save while one step of the write is made to fail, then
 * compares both with what was noted.
 */
#include "WriteFailures.h"

#include "TempFolder.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vorendel::tests {
namespace fs = std::filesystem;
using text::WriteStep;

void PrintTo(const WriteFailure &failure, std::ostream *out)
{
    *out << failure.name;
}

const std::vector<WriteFailure> &everyWriteFailure()
{
    static const std::vector<WriteFailure> cases{
        {"diskFullMakingTheTemporaryFile", WriteStep::Open, ENOSPC},
        {"diskFullHalfWayThroughTheBytes", WriteStep::Write, ENOSPC},
        {"diskFullFlushingToTheDisk", WriteStep::Sync, ENOSPC},
        {"diskFullRenamingOverTheTarget", WriteStep::Rename, ENOSPC},
        {"noPermissionToMakeTheTemporaryFile", WriteStep::Open, EACCES},
        {"noPermissionToRenameOverTheTarget", WriteStep::Rename, EACCES},
    };
    return cases;
}

void expectSaveFailsCleanly(const WriteFailure &failure, const fs::path &target, const std::function<Status()> &save)
{
    const bool existed = fs::exists(target);
    const QByteArray earlier = existed ? readFileBytes(target) : QByteArray();
    // Listed before the save, so that a leftover temporary file shows as a difference at the end.
    const std::set<std::string> before = everythingIn(target.parent_path());

    Status saved = Status::success();
    {
        // The failing lasts only for this block. Exactly one failed write shows that the save did
        // reach the named step and did not try it again.
        text::FailingWrites failing(failure.step, failure.errorNumber);
        saved = save();
        EXPECT_EQ(failing.failedWrites(), 1);
    }

    EXPECT_EQ(saved.failure(), systemFailure(target, failure.errorNumber));
    EXPECT_EQ(fs::exists(target), existed);
    if (existed) {
        EXPECT_EQ(readFileBytes(target), earlier);
    }
    EXPECT_EQ(everythingIn(target.parent_path()), before);
}

}  // namespace vorendel::tests
