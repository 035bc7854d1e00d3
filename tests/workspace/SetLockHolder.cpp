// A second copy of the program as far as the set lock goes, for the tests:
// takes the lock of the folder given, says "held" (or "refused" with the
// failure's code) on its own line, and then keeps the lock until it is killed.
// With --start-child it first starts a long sleep of its own, as the program
// starts a browser, and says "child <pid>".
#include "sets/SetLock.h"

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    vorendel::Result<vorendel::sets::SetLock> lock = vorendel::sets::SetLock::take(argv[1]);
    if (!lock) {
        std::printf("refused %d\n", lock.failure().systemError);
        return 3;
    }
    std::printf("held\n");
    if (argc > 2 && std::strcmp(argv[2], "--start-child") == 0) {
        char sleepProgram[] = "sleep";
        char seconds[] = "300";
        char *childArguments[] = {sleepProgram, seconds, nullptr};
        pid_t child = 0;
        if (::posix_spawnp(&child, "sleep", nullptr, nullptr, childArguments, environ) != 0)
            return 4;
        std::printf("child %d\n", static_cast<int>(child));
    }
    std::fflush(stdout);
    for (;;)
        ::pause();
}
