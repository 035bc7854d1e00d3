#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace vorendel {

// How many cores this process may run on: the cores of its CPU affinity
// mask (taskset, a container's cpuset), so a pool never starts more
// workers than can run at once; the machine's count when the mask cannot
// be read.
inline unsigned usableCores()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        if (const int count = CPU_COUNT(&mask); count > 0)
            return static_cast<unsigned>(count);
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vorendel
