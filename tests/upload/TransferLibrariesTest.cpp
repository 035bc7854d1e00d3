#include "upload/TransferControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// libcurl and the TLS libraries it brings are loaded by the first request,
// not at start: a run that builds the main window (and its transfer
// control) and closes it without uploading never loads them. Each test
// runs in a process of its own, so nothing else has loaded them before.
using namespace vorendel;

namespace {

bool libcurlLoaded()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl.so") != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(TransferLibraries, aTransferControlThatNeverTransferredLoadsNoLibcurl)
{
    ASSERT_FALSE(libcurlLoaded());
    {
        upload::TransferControl control;
        control.setURL(QStringLiteral("ftpes://127.0.0.1:21"));
        control.setUserName(QStringLiteral("taro"));
        control.setPassword(QStringLiteral("secret"));
    }
    EXPECT_FALSE(libcurlLoaded());
}

TEST(TransferLibraries, theFirstRequestLoadsLibcurl)
{
    ASSERT_FALSE(libcurlLoaded());
    upload::TransferControl control;
    control.setTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
    // Port 1 on the loopback refuses at once; starting the request is enough.
    const Status started = control.Execute(QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("CD www"));
    EXPECT_TRUE(started) << started.reason().toStdString();
    EXPECT_TRUE(libcurlLoaded());
    control.waitWhileExecuting();
    EXPECT_FALSE(control.lastOutcome());
}
