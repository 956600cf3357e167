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
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ScreenSize {

bool OnScreen(const Screen& wanted)
{
    const QSize size = wanted.size;
    const QString name = NameOf(wanted);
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
                   .arg(size.width() * wanted.percent / 100)
                   .arg(size.height() * wanted.percent / 100)
                   .toUtf8());
    file.close();
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Variable), name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.remove(QString::fromLatin1(ScreenDensity::DenseVariable));
    // The desktop's scaling, as a session sets it for its programs.
    if (wanted.percent != 100)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(wanted.percent / 100.0));
    else
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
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

WindowManager::WindowManager(Answer answer) : m_answer(std::move(answer))
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowManager::~WindowManager()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowManager::framed(const QWidget& window) const
{
    return std::any_of(m_framed.begin(), m_framed.end(), [&window](const QPointer<QWidget>& one) {
        return one == &window;
    });
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the window's own filters, as the manager maps a window
    // before the program hears of it.
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Show || !window || window->windowType() != Qt::Window || !window->windowHandle() ||
        std::any_of(m_met.begin(), m_met.end(), [window](const QPointer<QWidget>& one) { return one == window; }))
        return QObject::eventFilter(watched, event);
    m_met.emplace_back(window);
    // Unframed: the offscreen screen takes a window's frame anew as the
    // window is placed, so it is placed twice, back where it was.
    QWindow* handle = window->windowHandle();
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    const QRect asked = handle->geometry();
    handle->setGeometry(asked.adjusted(0, 0, 1, 0));
    handle->setGeometry(asked);
    QMetaObject::invokeMethod(this, [this, window = QPointer<QWidget>(window)] { answer(window); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void WindowManager::answer(QWidget* window)
{
    if (!window || !window->windowHandle())
        return;
    QWindow* handle = window->windowHandle();
    const QScreen* screen = handle->screen();
    const QRect given = m_answer(handle->geometry(), screen ? screen->availableGeometry() : QRect());
    handle->setGeometry(given);
    // The frame once the window has the answer.
    const QPointer<QWidget> held(window);
    auto* wait = new QTimer(this);
    connect(wait, &QTimer::timeout, this, [this, wait, held, given] {
        if (held && held->geometry() != given)
            return;
        wait->deleteLater();
        frame(held);
    });
    wait->start(0);
}

void WindowManager::frame(QWidget* window)
{
    if (!window || !window->windowHandle())
        return;
    QWindow* handle = window->windowHandle();
    handle->setFlags(window->windowFlags() & ~Qt::FramelessWindowHint);
    handle->setFramePosition(handle->position());
    m_framed.emplace_back(window);
}

} // namespace ScreenSize
