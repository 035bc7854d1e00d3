#include "SaveGenerations.h"
#include "text/TextFile.h"
#include "workspace/Workspace.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::generationContent;
using vorendel::tests::readFileBytes;
using vorendel::tests::wholeGeneration;
namespace fs = std::filesystem;

// Saves killed with SIGKILL at random moments, as a crash or kill -9 ends
// the program: a target is always one whole content, the one it had or the
// new one, never a part of one. A killed save leaves at most its temporary
// file; the next save into that folder removes it (so leftovers never pile
// up), and so does the opening of the set.
//
// 100 kills per case keep this to a few seconds. For more, by hand:
//   VORENDEL_KILL_RUNS=2000 build/tests/killed_save_tests
namespace {

constexpr qsizetype FileSize = 128 << 10;
constexpr qint64 GenerationsPerRun = 1'000'000;

int killRuns()
{
    const char *runs = std::getenv("VORENDEL_KILL_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 100;
}

// What the kills left, over all runs.
struct KillTally {
    int runs = 0;
    int runsThatLeftALeftover = 0;
    qint64 largestLeftover = 0;
};

class KilledSaves : public ::testing::Test {
protected:
    void TearDown() override
    {
        RecordProperty("kills", m_tally.runs);
        RecordProperty("killsThatLeftALeftover", m_tally.runsThatLeftALeftover);
        std::printf("%d kills up to %d ms into the saves, %d left a temporary file (the largest %lld bytes); "
                    "random seed %u\n",
                    m_tally.runs, m_delay.max() / 1000, m_tally.runsThatLeftALeftover,
                    static_cast<long long>(m_tally.largestLeftover), m_seed);
    }

    // Starts the save loop over the targets, lets it save for a random time
    // once it has begun, kills it, and checks what it left. True when it
    // left a temporary file.
    bool killOneRun(const std::vector<fs::path> &targets)
    {
        const qint64 first = (m_tally.runs + 1) * GenerationsPerRun;
        std::map<fs::path, QByteArray> before;
        for (const fs::path &target : targets)
            before[target] = readFileBytes(target);

        const pid_t child = startSaveLoop(first, 0, targets);
        if (child <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(m_delay(m_random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save loop ended by itself";
        ++m_tally.runs;

        for (const fs::path &target : targets) {
            const QByteArray now = readFileBytes(target);
            const std::optional<qint64> generation = wholeGeneration(now);
            const bool asBefore = now == before[target];
            const bool whollyNew = generation && *generation >= first && *generation < first + GenerationsPerRun;
            EXPECT_TRUE(asBefore || whollyNew) << target << " holds " << now.size() << " bytes of no one content";
        }
        const int left = countLeftovers(targets);
        if (left > 0)
            ++m_tally.runsThatLeftALeftover;
        return left > 0;
    }

    // Gives every target a whole first content (in another process: the
    // test's own first save into the folder is the one that must remove
    // the leftovers), and times that round of saves, so the kills fall
    // anywhere in a round however fast the disk is.
    void saveOneRoundWhole(const std::vector<fs::path> &targets)
    {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = startSaveLoop(0, 1, targets);
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save loop failed";
        const auto round = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        m_delay = std::uniform_int_distribution<int>(0, static_cast<int>(std::clamp<qint64>(2 * round.count(), 2'000, 40'000)));
    }

    // Kills runs until the last one has left a temporary file behind.
    void killUntilALeftoverRemains(const std::vector<fs::path> &targets)
    {
        saveOneRoundWhole(targets);
        for (int run = 0; run < killRuns(); ++run)
            killOneRun(targets);
        for (int extra = 0; extra < 200 && countLeftovers(targets) == 0; ++extra)
            killOneRun(targets);
        ASSERT_GT(m_tally.runsThatLeftALeftover, 0) << "no kill hit a save half-way: this test showed nothing";
        ASSERT_GT(countLeftovers(targets), 0);
    }

    // The leftovers in the targets' folders. Everything there but the
    // targets must be one (a leftover's name: only our own temporary files
    // are ever removed), and never more than one in a folder: the next save
    // into the folder removed the one before.
    int countLeftovers(const std::vector<fs::path> &targets)
    {
        std::map<fs::path, int> perFolder;
        for (const fs::path &target : targets)
            perFolder[target.parent_path()];
        int total = 0;
        for (auto &[folder, count] : perFolder) {
            for (const fs::directory_entry &item : fs::directory_iterator(folder)) {
                if (std::find(targets.begin(), targets.end(), item.path()) != targets.end() || item.is_directory())
                    continue;
                EXPECT_TRUE(text::isLeftoverName(item.path().filename().string())) << item.path();
                m_tally.largestLeftover = std::max<qint64>(m_tally.largestLeftover, item.file_size());
                ++count;
            }
            EXPECT_LE(count, 1) << "leftovers pile up in " << folder;
            total += count;
        }
        return total;
    }

    static void expectWholeContents(const std::vector<fs::path> &targets)
    {
        for (const fs::path &target : targets)
            EXPECT_TRUE(wholeGeneration(readFileBytes(target))) << target;
    }

private:
    // The save loop over the targets, for a number of rounds (0: until it
    // is killed), once it has begun its first save.
    pid_t startSaveLoop(qint64 firstGeneration, int rounds, const std::vector<fs::path> &targets)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return -1;
        }
        std::vector<std::string> arguments{VORENDEL_SAVE_LOOP, std::to_string(FileSize), std::to_string(firstGeneration),
                                           std::to_string(rounds)};
        for (const fs::path &target : targets)
            arguments.push_back(target.string());
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        pid_t child = -1;
        const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        char byte = 0;
        pollfd waiting{ready[0], POLLIN, 0};
        // An upper bound for a hang only: the loop starts in milliseconds.
        const bool begun = spawned == 0 && ::poll(&waiting, 1, 10'000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!begun) {
            ADD_FAILURE() << "the save loop did not begin";
            if (spawned == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
            return -1;
        }
        return child;
    }

    unsigned m_seed = std::random_device{}();
    std::mt19937 m_random{m_seed};
    // Microseconds from the first save's beginning to the kill.
    std::uniform_int_distribution<int> m_delay;
    KillTally m_tally;
};

TEST_F(KilledSaves, leaveWholeFilesAndTheNextSaveIntoTheFolderRemovesTheLeftover)
{
    TempFolder folder;
    const std::vector<fs::path> targets{folder / "1.qhs", folder / "200501.html"};
    killUntilALeftoverRemains(targets);
    ASSERT_TRUE(text::writeBytes(targets.front(), generationContent(0, FileSize)));
    EXPECT_EQ(countLeftovers(targets), 0);
    expectWholeContents(targets);
}

// Opening lists the set folder alone, so that it costs the same for any
// number of months; a month folder's leftover goes with the first save there.
TEST_F(KilledSaves, inASetFolderAreRemovedWhenTheSetIsOpenedAndInAMonthFolderByTheFirstSaveThere)
{
    TempFolder program;
    const fs::path set = program / "set";
    fs::create_directories(set / "200501");
    const std::vector<fs::path> targets{set / "200501.html", set / "200501" / "1.qhs"};
    killUntilALeftoverRemains(targets);
    workspace::openSetWorkspace(program.path(), QStringLiteral("set"));
    EXPECT_EQ(countLeftovers({targets.front()}), 0);
    ASSERT_TRUE(text::writeBytes(targets.back(), generationContent(0, FileSize)));
    EXPECT_EQ(countLeftovers(targets), 0);
    expectWholeContents(targets);
}

}  // namespace
