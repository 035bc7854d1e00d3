/*
 * Checks that StartedThread runs its job on another thread, and that both its destructor and join
 * wait for that job.
 */
#include "base/StartedThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vorendel;

TEST(StartedThread, runsItsJobOffTheCallersThreadAndItsEndWaitsForIt)
{
    std::atomic<bool> done = false;
    std::thread::id ranOn;
    {
        const StartedThread started([&] {
            ranOn = std::this_thread::get_id();
            // The delay lets the scope end first, so a destructor that did not wait would leave
            // done false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(StartedThread, joinSaysTheJobRanEveryTimeItIsAsked)
{
    std::atomic<int> runs = 0;
    StartedThread started([&] { ++runs; });
    EXPECT_TRUE(started.join());
    EXPECT_TRUE(started.join());
    EXPECT_EQ(runs, 1);
}
