#pragma once

#include <QString>

class QWidget;

// The folder browser: remembers the folder the operator chose last.
class DiskTree {
public:
    // Asks for a folder, starting at the desktop, with the title above the
    // list; a cancel keeps the previous choice.
    void Show(QWidget* owner, const QString& title);
    QString Value() const { return m_value; }

private:
    QString m_value;
};
