#include "credentials/KeychainCredentialStore.h"
#include "support/FailureText.h"
#include "settings/FtpSettingsKeeper.h"
#include "settings/windows/FtpSettingsMessages.h"

#include "settings/FtpSettingsFile.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/SaveRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using namespace vorendel;
using namespace vorendel::settings;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// Closing and opening a set over the Secret Service of the test session.
namespace {

// The password mixes Japanese text and a blank, so coming back equal shows that the keyring keeps
// both.
const FtpSettings Typical{true, QStringLiteral("ftp://127.0.0.1"), QStringLiteral("/diary"), QStringLiteral("taro"),
                          QStringLiteral("秘密 pw"), false};

// The save points the keeper reports, in order.
class RecordedSaves : public text::SaveRecorder {
public:
    void recordSave(const text::SavedChange &change) override { changes.push_back(change); }
    std::vector<text::SavedChange> changes;
};

class FtpSettingsKeeping : public ::testing::Test {
protected:
    fs::path setFolder() const { return m_folder.path(); }
    // An empty optional means no entry, which is not the same as an entry with an empty password;
    // the tests below rely on the difference. A failed read also returns nullopt, but the
    // expectation has already failed the test by then.
    std::optional<QString> stored() const
    {
        Result<std::optional<QString>> read = m_store.read(credentials::setPasswordKey(setFolder()));
        EXPECT_TRUE(read) << vorendel::failureText(read.failure());
        return read ? read.value() : std::nullopt;
    }
    // One run of the program over the set: its opening step.
    FtpSettings open(FtpKeepingReport *report = nullptr)
    {
        // Replaces the keeper of the previous run, so nothing it remembered carries over.
        m_keeper.emplace(setFolder(), m_store);
        // Has to come before load, because the loading itself can report a change.
        m_keeper->setSaveRecorder(&m_recorded);
        FtpSettings settings;
        // A test that passes a report judges the messages itself; without one, any message fails
        // the test.
        FtpKeepingReport got = m_keeper->load(settings);
        if (report)
            *report = got;
        else
            EXPECT_TRUE(storeProblemText(got).isEmpty() && fileProblemText(got).isEmpty()) << storeProblemText(got).toStdString();
        return settings;
    }
    // Needs an open() before it, since it uses the keeper made there.
    void close(const FtpSettings &settings)
    {
        FtpKeepingReport got = m_keeper->save(settings);
        EXPECT_TRUE(storeProblemText(got).isEmpty()) << storeProblemText(got).toStdString();
        EXPECT_TRUE(fileProblemText(got).isEmpty()) << fileProblemText(got).toStdString();
    }

    TempFolder m_folder;
    credentials::KeychainCredentialStore m_store;
    // Declared after the store it works on, so it is destroyed first.
    std::optional<FtpSettingsKeeper> m_keeper;
    RecordedSaves m_recorded;
};

TEST_F(FtpSettingsKeeping, thePasswordGoesToTheStoreAndComesBackAtTheNextOpening)
{
    EXPECT_EQ(open(), FtpSettings{});
    close(Typical);
    EXPECT_EQ(readFileBytes(setFolder() / "FTP.cfg"),
              QByteArray("UseFTP = ON\r\nftp://127.0.0.1\r\n/diary\r\ntaro\r\n\r\nAutoUpload = OFF\r\n"));
    EXPECT_EQ(stored(), Typical.Password);
    EXPECT_EQ(open(), Typical);
}

TEST_F(FtpSettingsKeeping, aPasswordInLine5IsUsedAndMovesToTheStoreAtTheClosing)
{
    writeFileBytes(setFolder() / "FTP.cfg", QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\nold pw\r\nAutoUpload = ON\r\n"));
    ASSERT_TRUE(m_store.write(credentials::setPasswordKey(setFolder()), QStringLiteral("stale")));
    const FtpSettings opened = open();
    EXPECT_EQ(opened.Password, QStringLiteral("old pw"));
    close(opened);
    EXPECT_EQ(readFileBytes(setFolder() / "FTP.cfg"), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = ON\r\n"));
    EXPECT_EQ(stored(), QStringLiteral("old pw"));
    EXPECT_EQ(open().Password, QStringLiteral("old pw"));
}

TEST_F(FtpSettingsKeeping, aSetThatNeverUsedTheUploadGetsNoFileAndNoEntry)
{
    FtpSettings settings = open();
    settings.AutoUpload = true;
    settings.Password = QStringLiteral("typed but not used");
    close(settings);
    EXPECT_FALSE(fs::exists(setFolder() / "FTP.cfg"));
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(FtpSettingsKeeping, turningTheUploadOffRewritesTheFileAndStoresThePassword)
{
    // The first run creates FTP.cfg. Its existence is why the second run saves even with the
    // upload off.
    open();
    close(Typical);
    FtpSettings settings = open();
    settings.UseFTP = false;
    settings.AutoUpload = true;
    settings.Password.clear();
    close(settings);
    EXPECT_EQ(readFileBytes(setFolder() / "FTP.cfg"),
              QByteArray("UseFTP = OFF\r\nftp://127.0.0.1\r\n/diary\r\ntaro\r\n\r\nAutoUpload = ON\r\n"));
    // The cleared password is stored as an empty text; the entry is not removed, which would give
    // nullopt here.
    EXPECT_EQ(stored(), QString());
}

TEST_F(FtpSettingsKeeping, aFiveLineFileComesBackWithSixLinesOnlyWhenTheUploadIsOn)
{
    // Five lines are one too few, so the opening deletes the file. At the closing neither reason
    // to save holds: the upload is off and the file is gone.
    writeFileBytes(setFolder() / "FTP.cfg", QByteArray("UseFTP = OFF\r\nftp://h\r\n/d\r\nn\r\npw\r\n"));
    FtpSettings settings = open();
    EXPECT_FALSE(fs::exists(setFolder() / "FTP.cfg"));
    close(settings);
    EXPECT_FALSE(fs::exists(setFolder() / "FTP.cfg"));

    // The same short file with the upload on. It is deleted too, but UseFTP = ON brings it back
    // with the missing sixth line at its default, OFF.
    writeFileBytes(setFolder() / "FTP.cfg", QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\npw\r\n"));
    settings = open();
    EXPECT_FALSE(settings.AutoUpload);
    close(settings);
    EXPECT_EQ(readFileBytes(setFolder() / "FTP.cfg"), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
    EXPECT_EQ(stored(), QStringLiteral("pw"));
}

// Only the removal of a file cut short is a change of the set at opening;
// any other opening gives the history nothing to do.
TEST_F(FtpSettingsKeeping, anOpeningRecordsAVersionOnlyWhenItRemovedAFileCutShort)
{
    // An empty optional in `file` stands for a folder without FTP.cfg.
    const struct {
        const char *name;
        std::optional<QByteArray> file;
        size_t versions;
    } cases[] = {
        {"no file", std::nullopt, 0},
        {"a whole file", QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"), 0},
        {"a file cut short", QByteArray("UseFTP = ON\r\nftp://h\r\n"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The form of remove that takes an error code does not throw; whether a file was there
        // does not matter.
        std::error_code ignored;
        fs::remove(setFolder() / "FTP.cfg", ignored);
        if (c.file)
            writeFileBytes(setFolder() / "FTP.cfg", *c.file);
        // Drops what the previous case recorded, so the count belongs to this opening alone.
        m_recorded.changes.clear();
        open();
        // Stops the test on a wrong count, as front() must not be called on an empty list.
        ASSERT_EQ(m_recorded.changes.size(), c.versions);
        if (c.versions) {
            EXPECT_EQ(m_recorded.changes.front(),
                      (text::SavedChange{text::SavedChange::Kind::FtpSettings, {}, "FTP.cfg"}));
        }
    }
}

TEST_F(FtpSettingsKeeping, aFileThatCannotBeReadStaysWithItsStoredPasswordForTheNextRun)
{
    open();
    close(Typical);
    const QByteArray saved = readFileBytes(setFolder() / "FTP.cfg");
    {
        // The inner block ends this guard before the file is made readable again. Mode 0200 lets
        // the owner write but not read, so only the keeper's restraint keeps the file from being
        // overwritten.
        const vorendel::tests::OrdinaryFileAccess asAPerson;
        ::chmod((setFolder() / "FTP.cfg").c_str(), 0200);
        FtpKeepingReport report;
        EXPECT_EQ(open(&report), FtpSettings{});
        EXPECT_TRUE(fileProblemText(report).contains(QStringLiteral("FTP.cfg を読めませんでした"))) << fileProblemText(report).toStdString();
        // Saves an empty record through the keeper that failed to read. Had it been written, both
        // the settings and the stored password would be lost.
        report = m_keeper->save(FtpSettings{});
        EXPECT_TRUE(storeProblemText(report).isEmpty() && fileProblemText(report).isEmpty());
    }
    ::chmod((setFolder() / "FTP.cfg").c_str(), 0600);
    EXPECT_EQ(readFileBytes(setFolder() / "FTP.cfg"), saved);
    // With reading allowed again everything comes back, so neither the file nor the entry was
    // touched in between.
    EXPECT_EQ(open(), Typical);
}

}  // namespace
