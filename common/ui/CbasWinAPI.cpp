#include "CbasWinAPI.h"

#include <common/ConfigStore.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace CbasWinAPI {

QString GetRegString(RegistryRoot, const QString& subKey, const QString& valueName)
{
    return ConfigStore::readValue(subKey, valueName);
}

Status CreateRegKey(RegistryRoot, const QString& subKey)
{
    return ConfigStore::createKey(subKey);
}

Status SetRegString(RegistryRoot, const QString& subKey, const QString& valueName, const QString& text)
{
    return ConfigStore::writeValue(subKey, valueName, text);
}

QWidget* GetWindowUnderCursor()
{
    return QApplication::widgetAt(QCursor::pos());
}

void GetWorkArea(qint32& left, qint32& top, qint32& width, qint32& height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    left = area.left();
    top = area.top();
    width = area.width();
    height = area.height();
}

namespace {

// Fits its window to the work area, and again whenever the window system
// tells a new frame, until the operator takes the window: moves it or sizes
// it. A window manager answers a request with a geometry of its own (at a
// fractional desktop scale a whole-screen size comes back a pixel or two
// off, and some managers cut a window to the work area before they frame
// it) and tells the frame only after that; such an answer is the window
// system's, never the operator's, so the frame that follows still refits.
class WorkAreaFit : public QObject {
public:
    explicit WorkAreaFit(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(Name);
        window.installEventFilter(this);
    }

    static constexpr QLatin1StringView Name{"WorkAreaFit"};

    void fit()
    {
        if (!normal())
            return;
        qint32 left = 0;
        qint32 top = 0;
        qint32 width = 0;
        qint32 height = 0;
        GetWorkArea(left, top, width, height);
        if (width <= 0 || height <= 0)
            return;
        m_taken = false;
        m_area = QRect(left, top, width, height);
        m_frame = frame();
        m_given = QSize(width - m_frame.left() - m_frame.right(), height - m_frame.top() - m_frame.bottom());
        // A window's position is its frame's.
        m_window.move(left, top);
        m_window.resize(m_given);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            !m_taken && m_window.isVisible() && normal()) {
            if (frame() != m_frame)
                fit();
            else if (!answered())
                m_taken = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMargins frame() const
    {
        const QWindow* handle = m_window.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }

    bool normal() const
    {
        return !(m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

    // Whether the window stands as the window system may answer the fit:
    // at the work area's corner, no larger than given but for its rounding
    // of the size; a window moved away or grown is the operator's.
    bool answered() const
    {
        // A device pixel or two, never more than two of the window's.
        constexpr int Rounding = 2;
        const QPoint corner = m_window.pos();
        const QSize size = m_window.size();
        return std::abs(corner.x() - m_area.left()) <= Rounding && std::abs(corner.y() - m_area.top()) <= Rounding &&
               size.width() <= m_given.width() + Rounding && size.height() <= m_given.height() + Rounding;
    }

    QWidget& m_window;
    QRect m_area;
    QMargins m_frame;
    QSize m_given;
    // The operator has moved or sized the window: it stays where they put it.
    bool m_taken = false;
};

} // namespace

void FitToWorkArea(QWidget& window)
{
    // One fit a window, found by its name: it has no meta-object of its own.
    auto* fit = static_cast<WorkAreaFit*>(window.findChild<QObject*>(WorkAreaFit::Name, Qt::FindDirectChildrenOnly));
    if (!fit)
        fit = new WorkAreaFit(window);
    fit->fit();
}

namespace {

constexpr int Started = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int OtherFailure = 4;

} // namespace

int ShellOpen(QWidget*, const QString& fileName, const QString& directory, const UrlOpener& open)
{
    if (fileName.isEmpty())
        return FileNotFound;
    QString path = QDir::fromNativeSeparators(fileName);
    if (QDir::isRelativePath(path) && !directory.isEmpty())
        path = QDir(QDir::fromNativeSeparators(directory)).filePath(path);
    const QFileInfo target(path);
    if (!target.exists())
        return target.absoluteDir().exists() ? FileNotFound : PathNotFound;
    const QUrl url = QUrl::fromLocalFile(target.absoluteFilePath());
    const bool started = open ? open(url) : QDesktopServices::openUrl(url);
    return started ? Started : OtherFailure;
}

} // namespace CbasWinAPI
