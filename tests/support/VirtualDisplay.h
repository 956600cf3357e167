#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X display of the test's own (Xvfb on the first free display number),
// for a program whose window must be drawn by a real X server; gone with the
// object. display() is empty, and why() says why, where none can be started.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            m_why = QStringLiteral("Xvfb is not installed (tools/install-deps installs it)");
            return;
        }
        // The server writes the number it took once it takes connections.
        m_process.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1280x1024x24")});
        if (!m_process.waitForStarted(10000)) {
            m_why = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
            return;
        }
        QByteArray number;
        while (!number.contains('\n') && m_process.waitForReadyRead(30000))
            number += m_process.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (!ok) {
            m_why = QStringLiteral("Xvfb named no display");
            return;
        }
        m_display = u':' + QString::number(display);
    }
    ~VirtualDisplay()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty.
    QString display() const { return m_display; }
    QString why() const { return m_why; }

private:
    QProcess m_process;
    QString m_display;
    QString m_why;
};
