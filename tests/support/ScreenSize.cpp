#include "ScreenSize.h"

#include "EventLoopWait.h"
#include "ScreenDensity.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

namespace ScreenSize {

bool OnScreen(const QSize& size)
{
    const QString name = NameOf(size);
    if (qEnvironmentVariable(Variable) == name) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        EXPECT_TRUE(screen && screen->geometry().size() == size) << "the screen is not " << name.toStdString();
        return screen && screen->geometry().size() == size;
    }
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "no room for the screen's description";
        return false;
    }
    file.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"Sized\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                              "\"dpr\": 1}]}")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Variable), name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.remove(QString::fromLatin1(ScreenDensity::DenseVariable));
    QProcess sized;
    sized.setProcessEnvironment(environment);
    sized.setProcessChannelMode(QProcess::ForwardedChannels);
    sized.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromStdString(test.test_suite_name()), QString::fromStdString(test.name()))});
    const bool passed = sized.waitForStarted(-1) && sized.waitForFinished(-1) &&
                        sized.exitStatus() == QProcess::NormalExit && sized.exitCode() == 0;
    EXPECT_TRUE(passed) << "on the " << name.toStdString() << " screen (its output above)";
    return false;
}

bool Settled(const QWidget& window)
{
    return waitUntil([&window] {
        const QWindow* handle = window.windowHandle();
        return !handle || window.geometry() == handle->geometry();
    });
}

} // namespace ScreenSize
