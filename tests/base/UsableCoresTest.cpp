/*
 * Narrows the calling thread's affinity mask and checks that usableCores follows it. SetUp saves
 * the mask and lists its cores, runOn binds the thread to the first few of them, and TearDown
 * restores the saved mask.
 */
#include "base/UsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

using namespace vorendel;

namespace {

// Runs the test thread on the given cores and gives it back its own mask
// afterwards; sched_getaffinity(0) reads the calling thread's mask, as
// usableCores does.
class AffinityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPU_ZERO(&m_original);
        ASSERT_EQ(sched_getaffinity(0, sizeof m_original, &m_original), 0);
        // Core numbers in a mask may have gaps, such as 0, 2, 5, so the set ones are collected.
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &m_original))
                m_cores.push_back(core);
    }
    void TearDown() override { sched_setaffinity(0, sizeof m_original, &m_original); }

    // The count must not exceed m_cores.size(), since the list is indexed unchecked.
    void runOn(size_t count)
    {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (size_t n = 0; n < count; ++n)
            CPU_SET(m_cores[n], &mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    }

    cpu_set_t m_original;
    std::vector<int> m_cores;
};

TEST_F(AffinityTest, aProcessBoundToOneCoreHasOneUsableCore)
{
    runOn(1);
    EXPECT_EQ(usableCores(), 1u);
}

TEST_F(AffinityTest, theUsableCoresAreThoseOfTheMaskNotTheMachines)
{
    if (m_cores.size() < 3)
        GTEST_SKIP() << "the test needs three cores to choose two of";
    runOn(2);
    EXPECT_EQ(usableCores(), 2u);
}

TEST_F(AffinityTest, anUnboundProcessMayUseEveryCoreOfItsMask)
{
    EXPECT_EQ(usableCores(), m_cores.size());
}

}  // namespace
