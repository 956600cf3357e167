#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

// Every test program gets a QApplication, so windows, timers and sockets work
// the way they do in the programs. Tests never show a real screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
