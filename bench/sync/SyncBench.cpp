// The sync of a set with its remote: with nothing to do and with one day
// changed, on a month of entries and on a hundred years of them, beside
// `git fetch` and `git push` of the same repository by the git command.
#include "DaySets.h"
#include "Figures.h"
#include "diary/EntryFiles.h"
#include "history/Commits.h"
#include "history/GitHandles.h"
#include "support/GitRepositories.h"
#include "support/TempFolder.h"
#include "sync/SetSync.h"
#include "sync/SyncSettings.h"
#include "sync/windows/SyncMessages.h"
#include "text/TextFile.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vorendel;
using namespace vorendel::bench;
namespace fs = std::filesystem;

namespace {

// A set of that many days with its first version, synchronised once with
// a remote in a folder beside it.
bool makeSyncedSet(const fs::path &set, const fs::path &remote, int days)
{
    fillDays(set, days);
    const history::GitLibrary library;
    Result<history::RepositoryHandle> made = history::prepareRepository(set);
    if (!made || !history::commitEverything(made.value().get(), set, QStringLiteral("日記の履歴を開始")))
        return false;
    const Result<backup::Destination> destination = backup::parseDestination(QString::fromStdString(remote.string()));
    if (!destination || !sync::writeSyncSettings(set, destination.value(), sync::SyncAtOpenClose::Never))
        return false;
    return static_cast<bool>(sync::syncSet(set, {}, sync::syncWords()));
}

// One day written and committed as a save point makes it.
bool changeOneDay(const fs::path &set, QDate date, int edit)
{
    const fs::path relative = diary::EntryPath(set, date).lexically_relative(set);
    const QByteArray bytes = entryBytes(date, edit);
    if (!text::writeBytes(set / relative, bytes))
        return false;
    Result<history::RepositoryHandle> opened = history::openRepository(set);
    return opened && history::commitPath(opened.value().get(), set, relative, bytes, QStringLiteral("変更")) &&
           history::updateIndex(opened.value().get(), set, {relative});
}

bool gitFetchAndPush(const fs::path &set)
{
    return tests::runGit(set, {QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")}).exitCode ==
               0 &&
           tests::runGit(
               set, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("HEAD")})
                   .exitCode == 0;
}

void figureSync(const std::string &figure, int days)
{
    tests::TempFolder folder;
    const fs::path set = folder.path() / "日記";
    const fs::path remote = folder.path() / "stick" / "日記.git";
    fs::create_directories(set);
    fs::create_directories(remote.parent_path());
    if (!makeSyncedSet(set, remote, days)) {
        std::fprintf(stderr, "sync_bench: the set could not be made\n");
        return;
    }
    const history::GitLibrary library;
    bool failed = false;
    const bench::Medians idle = bench::measureInTurn(
        11, bench::Clock::Wall, [&] { failed = failed || !sync::syncSet(set, {}, sync::syncWords()); },
        [&] { failed = failed || !gitFetchAndPush(set); });
    // Each repetition of either side changes the same day first, and so sends one version.
    const QDate changed = FirstDay.addDays(days / 2);
    int edit = 0;
    const bench::Medians oneDay = bench::measureInTurn(
        11, bench::Clock::Wall,
        [&] {
            failed = failed || !changeOneDay(set, changed, ++edit);
            failed = failed || !sync::syncSet(set, {}, sync::syncWords());
        },
        [&] {
            failed = failed || !changeOneDay(set, changed, ++edit);
            failed = failed || !gitFetchAndPush(set);
        });
    if (failed)
        std::fprintf(stderr, "sync_bench: a sync or a git command failed\n");
    bench::printFigure("sync with nothing to do, " + figure, idle.work, idle.floor, "about git fetch + git push");
    bench::printFigure("sync with one changed day, " + figure, oneDay.work, oneDay.floor, "about git fetch + git push");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    figureSync("1 month (31 entries)", 31);
    figureSync("100 years (36,525 entries)", HundredYearsOfDays);
    return 0;
}
