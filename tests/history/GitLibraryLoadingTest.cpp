// libgit2 is loaded by the first libgit2 call, not when a program starts.
// This binary holds no other test, so nothing has called libgit2 before.
#include "history/GitLibraryLoading.h"

#include <git2.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace vorendel::history;

namespace {

bool libgit2Loaded()
{
    void *handle = ::dlopen(VORENDEL_LIBGIT2_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

}  // namespace

TEST(GitLibraryLoading, theFirstCallLoadsLibgit2AndHandsTheCallsOn)
{
    ASSERT_FALSE(libgit2Loaded());
    ASSERT_GT(git_libgit2_init(), 0);
    EXPECT_TRUE(libgit2Loaded());

    int major = 0, minor = 0, revision = 0;
    ASSERT_EQ(git_libgit2_version(&major, &minor, &revision), 0);
    EXPECT_EQ(major, LIBGIT2_VER_MAJOR);
    EXPECT_EQ(minor, LIBGIT2_VER_MINOR);

    // A failure made inside libgit2 is told by libgit2's own last error.
    git_repository *repository = nullptr;
    EXPECT_EQ(git_repository_open(&repository, "/nonexistent/vorendel/set"), GIT_ENOTFOUND);
    ASSERT_NE(git_error_last(), nullptr);
    EXPECT_NE(std::string(git_error_last()->message).find("/nonexistent/vorendel/set"), std::string::npos);
    git_libgit2_shutdown();
}

TEST(GitLibraryLoading, aFunctionLibgit2LacksIsNotFound)
{
    EXPECT_EQ(gitLibraryFunction("git_no_such_function"), nullptr);
    EXPECT_NE(gitLibraryFunction("git_repository_open"), nullptr);
}
