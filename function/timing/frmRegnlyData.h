#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

class QPlainTextEdit;

// "Ｅカード読み取りログ": one stored card read (its REGNLY text) shown as it
// stands, for copying or reading at length.
class frmRegnlyData : public FunctionWindow {
    Q_OBJECT
public:
    // The window is a top-level window of its own; the parent only ends it.
    explicit frmRegnlyData(basStandardFunction& refs, QWidget* parent = nullptr);

    // Puts the text in and shows the window.
    void Value(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* m_text1 = nullptr;
};
