#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// The built program, started in a program folder of its own on the
// offscreen platform, told to end by a signal while its set list window is
// up: it closes the window as the close box does (SetList.txt is written)
// and ends with exit code 0.
using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::everythingIn;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Waits until a program has read the file to its end and closed it; false
// when that did not happen within the time given.
class FileReadWatch {
public:
    explicit FileReadWatch(const fs::path &file)
        : m_descriptor(inotify_init1(IN_CLOEXEC)),
          m_watch(m_descriptor < 0 ? -1 : inotify_add_watch(m_descriptor, file.c_str(), IN_CLOSE_NOWRITE))
    {
    }
    ~FileReadWatch()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileReadWatch(const FileReadWatch &) = delete;
    FileReadWatch &operator=(const FileReadWatch &) = delete;

    bool watching() const { return m_watch >= 0; }
    bool waitForRead(int milliseconds) const
    {
        pollfd ready{m_descriptor, POLLIN, 0};
        return ::poll(&ready, 1, milliseconds) == 1;
    }

private:
    int m_descriptor;
    int m_watch;
};

class ProgramSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignalTest, theSetListWindowClosesAsItsCloseBoxAndTheProgramEndsWithZero)
{
    TempFolder programFolder;
    const fs::path program = programFolder / "vorendel";
    fs::copy_file(VORENDEL_PROGRAM, program);
    writeFileBytes(programFolder / "SetList.txt", cp932("夏の日記\r\nbeta\r\nAlpha"));
    const FileReadWatch setListRead(programFolder / "SetList.txt");
    ASSERT_TRUE(setListRead.watching());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(process.waitForStarted(30000));
    // The set list window reads SetList.txt as it opens; the handlers are in place before.
    ASSERT_TRUE(setListRead.waitForRead(30000)) << "the set list window did not open";
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), GetParam()), 0);

    ASSERT_TRUE(process.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(readFileBytes(programFolder / "SetList.txt"), cp932("Alpha\r\nbeta\r\n夏の日記\r\n"));
    EXPECT_EQ(everythingIn(programFolder.path()), (std::set<std::string>{"SetList.txt", "vorendel"}));
}

// Saves of SetList.txt killed half-way left their temporary files beside
// it; the list is the same, so closing the set list writes nothing there,
// and it is the start that removes them. The person's file of a like name
// stays.
TEST(ProgramStart, removesTheLeftoversOfKilledSavesOfTheSetList)
{
    TempFolder programFolder;
    const fs::path program = programFolder / "vorendel";
    fs::copy_file(VORENDEL_PROGRAM, program);
    writeFileBytes(programFolder / "SetList.txt", "Alpha\r\nbeta\r\n");
    writeFileBytes(programFolder / ".vorendel-save-0123456789abcdef.tmp", "Alpha\r\nbe");
    writeFileBytes(programFolder / ".vorendel-save-0123456789abcdef.tmp~", "the person's own");
    const FileReadWatch setListRead(programFolder / "SetList.txt");
    ASSERT_TRUE(setListRead.watching());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(setListRead.waitForRead(30000)) << "the set list window did not open";
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(30000)) << "the program did not end";

    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(everythingIn(programFolder.path()),
              (std::set<std::string>{"SetList.txt", ".vorendel-save-0123456789abcdef.tmp~", "vorendel"}));
    EXPECT_EQ(readFileBytes(programFolder / "SetList.txt"), QByteArray("Alpha\r\nbeta\r\n"));
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, ProgramSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int> &info) -> std::string {
                             switch (info.param) {
                             case SIGTERM:
                                 return "SIGTERM";
                             case SIGHUP:
                                 return "SIGHUP";
                             default:
                                 return "SIGINT";
                             }
                         });

}  // namespace
