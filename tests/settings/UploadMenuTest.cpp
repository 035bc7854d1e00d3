#include "settings/UploadMenu.h"

#include <gtest/gtest.h>

using namespace vorendel::settings;

namespace {

struct MenuCase {
    const char *name;
    bool useFtp;
    bool autoUpload;
    bool enabled;
    const char *caption;
};

void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadMenuTable : public ::testing::TestWithParam<MenuCase> {};

TEST_P(UploadMenuTable, followsBothFlags)
{
    const MenuCase &c = GetParam();
    FtpSettings settings;
    settings.UseFTP = c.useFtp;
    settings.AutoUpload = c.autoUpload;
    EXPECT_EQ(uploadMenuFor(settings), (UploadMenuItem{c.enabled, QString::fromUtf8(c.caption)}));
}

INSTANTIATE_TEST_SUITE_P(Flags, UploadMenuTable,
                         ::testing::Values(MenuCase{"bothOff", false, false, false, "FTPアップロード(&U)"},
                                           MenuCase{"autoWithoutUse", false, true, false, "FTPアップロード(&U)"},
                                           MenuCase{"byHand", true, false, true, "FTPアップロード(&U)"},
                                           MenuCase{"automatic", true, true, false, "FTPアップロード（自動）"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
