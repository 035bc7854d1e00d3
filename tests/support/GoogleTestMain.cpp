#include <QCoreApplication>

#include <gtest/gtest.h>

// The main of every GoogleTest binary. The core's peers answer through Qt's
// event loop (the credential store over D-Bus, the transfer control on its
// sockets), which needs an application object for the whole run, as in the
// program.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
