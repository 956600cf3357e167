#include "basLaunch.h"

#include "frmLaunch.h"

#include <QApplication>
#include <QMessageBox>

basLaunch::basLaunch(Options options)
    : m_options(std::move(options)),
      m_instance(QStringLiteral("Vezuvu"), m_options.lockFolder)
{
}

basLaunch::~basLaunch() = default;

bool basLaunch::Main()
{
    if (!m_instance.takeLock()) {
        const QString text = QStringLiteral("既に起動しています");
        if (m_options.refuse)
            m_options.refuse(text);
        else
            QMessageBox::critical(nullptr, QStringLiteral("Vezuvu for Windows"), text);
        return false;
    }
    m_window = std::make_unique<frmLaunch>(m_options.programFolder);
    // The start menu is hidden while the started program comes up, and a
    // hidden window that closes does not end the program by itself: without
    // this the start menu would stay alive, holding its one-copy lock.
    QObject::connect(m_window.get(), &frmLaunch::closedAfterStart, m_window.get(), [this] {
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                return;
        if (m_options.quit)
            m_options.quit();
        else
            QCoreApplication::quit();
    }, Qt::QueuedConnection);
    m_window->show();
    return true;
}
