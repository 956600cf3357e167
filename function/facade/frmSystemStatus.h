#pragma once

#include "FunctionWindow.h"

#include <QString>

#include <functional>

class QPlainTextEdit;

// The answers GetStatus gives for a key, of the network, data and private
// event system objects.
struct SystemStatusSources {
    std::function<QString(const QString& key)> network;
    std::function<QString(const QString& key)> data;
    std::function<QString(const QString& key)> events;
};

// The diagnostic text of the status window: the three libraries with their
// versions, then each system object's receivers. Every line ends in CR LF.
QString SystemStatusText(const SystemStatusSources& sources, const QString& libraryName, int major, int minor,
                         int revision);

// Which libraries the program runs with and which receivers listen on the
// shared system objects. Shown also while the line is down; the text is
// built when the window loads and not refreshed while it is open.
class frmSystemStatus : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmSystemStatus(basStandardFunction& refs, QWidget* parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit* m_txtInfo = nullptr;
};
