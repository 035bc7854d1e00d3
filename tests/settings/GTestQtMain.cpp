#include <gtest/gtest.h>

#include <QCoreApplication>

// The credential store answers through the event loop, so these tests run
// with an application object, as the program does.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
