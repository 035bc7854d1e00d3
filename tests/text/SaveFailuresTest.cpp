#include "diary/EntryFiles.h"
#include "settings/FtpSettingsFile.h"

#include "support/TempFolder.h"
#include "support/WriteFailures.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::WriteFailure;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyWriteFailure;
using vorendel::tests::expectSaveFailsCleanly;
namespace fs = std::filesystem;

// The saves of a set's own files that the windows call as the person works
// or closes: each fails with the file's path and the system's reason, and
// leaves the earlier file as it was. (SetList.txt, QH.cfg and the month page
// are shown beside their own modules' tests.)
namespace {

const QDate Day(2004, 4, 3);

struct SaveCase {
    const char *name;
    // Makes the earlier file in the set folder and gives its path.
    std::function<fs::path(const fs::path &setFolder)> makeEarlier;
    std::function<Status(const fs::path &setFolder)> save;
};

const SaveCase Saves[] = {
    {"entry",
     [](const fs::path &set) {
         fs::create_directories(diary::monthFolderPath(set, Day));
         writeFileBytes(diary::EntryPath(set, Day), "earlier title\r\nearlier body");
         return diary::EntryPath(set, Day);
     },
     [](const fs::path &set) {
         return diary::SaveEntry(set, Day, diary::Entry{QStringLiteral("title"), QStringLiteral("body")});
     }},
    {"ftpCfg",
     [](const fs::path &set) {
         writeFileBytes(settings::ftpSettingsPath(set), "UseFTP = OFF\r\n\r\n\r\n\r\n\r\nAutoUpload = OFF\r\n");
         return settings::ftpSettingsPath(set);
     },
     [](const fs::path &set) {
         settings::FtpSettings ftp;
         ftp.UseFTP = true;
         ftp.URL = QStringLiteral("ftp://example.org");
         return settings::writeFtpSettingsFile(set, ftp);
     }},
};

// Names the case in test output.
void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.name; }

class SaveFailures : public ::testing::TestWithParam<std::tuple<SaveCase, WriteFailure>> {};

TEST_P(SaveFailures, giveTheFilesPathAndTheReasonAndLeaveTheEarlierFile)
{
    const auto &[saveCase, failure] = GetParam();
    TempFolder set;
    const fs::path target = saveCase.makeEarlier(set.path());
    expectSaveFailsCleanly(failure, target, [&] { return saveCase.save(set.path()); });
}

INSTANTIATE_TEST_SUITE_P(EverySaveAtEveryStep, SaveFailures,
                         ::testing::Combine(::testing::ValuesIn(Saves), ::testing::ValuesIn(everyWriteFailure())),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
