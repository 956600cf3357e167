#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test program gets a QApplication, so windows, timers and sockets work
// the way they do in the programs. Tests never show a real screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a configuration folder of its own: what one
    // writes there for the whole computer (settings, the clock's kept
    // difference) must not reach tests running beside it. Programs a test
    // starts inherit the folder, as the programs of one computer share it.
    QTemporaryDir configDir;
    if (configDir.isValid())
        qputenv("VEZUVU_CONFIG_DIR", configDir.path().toLocal8Bit());
    // Lock files and local sockets go to the runtime folder; a session
    // without one (a container, ssh, CI) gets a private one, which programs
    // started by the tests inherit, instead of Qt's warning in every one.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
