#include "basLaunch.h"

#include "frmLaunch.h"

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
    m_window->show();
    return true;
}
