// The set's history: a save with its commit beside the save alone, on a
// month of entries and on a hundred years of them; the first commit of a
// hundred years; the versions of one day out of thousands of commits.
#include "DaySets.h"
#include "Figures.h"
#include "diary/EntryFiles.h"
#include "history/Commits.h"
#include "history/DiaryPaths.h"
#include "history/GitHandles.h"
#include "history/SetHistory.h"
#include "history/Versions.h"
#include "history/windows/HistoryWords.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vorendel;
using namespace vorendel::bench;
namespace fs = std::filesystem;

namespace {

fs::path entryPath(const fs::path &setFolder, QDate date)
{
    return diary::EntryPath(setFolder, date).lexically_relative(setFolder);
}

// What the person waits for: the save and handing its bytes to the
// history's thread; and, apart, the save until its commit and the index
// are done there, beside the save alone.
void figureSaveWithCommit(const std::string &figure, int days)
{
    tests::TempFolder folder;
    const fs::path set = folder.path();
    fillDays(set, days);
    history::SetHistory history(set, history::changeWords, history::firstVersionWords());
    bool failed = false;
    QObject::connect(&history, &history::SetHistory::recordFailed, [&](const Failure &) { failed = true; });
    history.start();
    history.waitForBackground();
    const QDate withCommit = FirstDay.addDays(days / 2);
    const QDate alone = FirstDay.addDays(days / 2 + 1);
    int edit = 0;
    const bench::Medians medians = bench::measureInTurn(
        41, bench::Clock::Wall,
        [&] {
            (void)diary::SaveEntry(set, withCommit, {QStringLiteral("題 %1").arg(++edit), QStringLiteral("本文")});
            history.recordSave({text::SavedChange::Kind::EntryWritten, withCommit, entryPath(set, withCommit)});
        },
        [&] {
            (void)diary::SaveEntry(set, alone, {QStringLiteral("題 %1").arg(++edit), QStringLiteral("本文")});
        });
    history.waitForBackground();
    const bench::Medians committed = bench::measureInTurn(
        21, bench::Clock::Wall,
        [&] {
            (void)diary::SaveEntry(set, withCommit, {QStringLiteral("題 %1").arg(++edit), QStringLiteral("本文")});
            history.recordSave({text::SavedChange::Kind::EntryWritten, withCommit, entryPath(set, withCommit)});
            history.waitForBackground();
        },
        [&] {
            (void)diary::SaveEntry(set, alone, {QStringLiteral("題 %1").arg(++edit), QStringLiteral("本文")});
        });
    if (failed || !history.pendingChanges().empty())
        std::fprintf(stderr, "history_bench: a commit failed\n");
    bench::printFigure("save with its commit, " + figure, medians.work, medians.floor, "≤ 1.5× and ≤ 10 ms");
    bench::printFigure("save until committed and indexed behind the window, " + figure, committed.work, committed.floor,
                       "behind the window");
}

// Every file read, the least the first commit does; beside it the whole
// first commit of a fresh repository (blobs, trees, commit, index).
void figureFirstCommit()
{
    tests::TempFolder folder;
    const fs::path set = folder.path();
    fillDays(set, HundredYearsOfDays);
    const history::GitLibrary library;
    bool failed = false;
    const bench::Medians medians = bench::measureInTurn(
        3, bench::Clock::Wall,
        [&] {
            std::error_code error;
            fs::remove_all(set / ".git", error);
            Result<history::RepositoryHandle> repository = history::prepareRepository(set);
            failed = failed || !repository ||
                     !history::commitEverything(repository.value().get(), set, history::firstVersionWords());
        },
        [&] {
            for (const fs::path &path : history::diaryPathsIn(set))
                failed = failed || !text::readBytes(set / path);
        });
    if (failed)
        std::fprintf(stderr, "history_bench: the first commit failed\n");
    bench::printFigure("first commit, 100 years (36,525 entries), behind the window", medians.work, medians.floor,
                       "behind the window, with a progress");
}

// The versions of one day out of 2,000 commits spread over a hundred years,
// beside the walk over those commits alone.
void figureVersionsOfADay()
{
    tests::TempFolder folder;
    const fs::path set = folder.path();
    fillDays(set, HundredYearsOfDays);
    history::SetHistory history(set, history::changeWords, history::firstVersionWords());
    history.start();
    history.waitForBackground();
    const QDate shown = FirstDay.addDays(HundredYearsOfDays / 2);
    for (int i = 0; i < 2000; ++i) {
        const QDate date = i % 20 == 0 ? shown : FirstDay.addDays((i * 7919) % HundredYearsOfDays);
        text::writeBytes(diary::EntryPath(set, date), entryBytes(date, i)).ok();
        history.recordSave({text::SavedChange::Kind::EntryWritten, date, entryPath(set, date)});
    }
    history.waitForBackground();
    Result<history::RepositoryHandle> repository = history::openRepository(set);
    size_t versions = 0;
    const bench::Medians medians = bench::measureInTurn(
        11, bench::Clock::Wall, [&] { versions = history::versionsOf(set, entryPath(set, shown)).value().size(); },
        [&] {
            git_revwalk *walk = nullptr;
            git_revwalk_new(&walk, repository.value().get());
            git_revwalk_sorting(walk, GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
            git_revwalk_push_head(walk);
            git_oid id;
            while (git_revwalk_next(&id, walk) == 0) {
                git_commit *commit = nullptr;
                git_commit_lookup(&commit, repository.value().get(), &id);
                git_commit_free(commit);
            }
            git_revwalk_free(walk);
        });
    std::printf("versions of the day: %zu\n", versions);
    bench::printFigure("versions of one day, 2,001 commits over 100 years", medians.work, medians.floor,
                       "quick: about the walk over the commits");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    figureSaveWithCommit("1 month (31 entries)", 31);
    figureSaveWithCommit("100 years (36,525 entries)", HundredYearsOfDays);
    figureFirstCommit();
    figureVersionsOfADay();
    return 0;
}
