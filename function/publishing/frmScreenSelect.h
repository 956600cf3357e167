#pragma once

#include <function/facade/FunctionWindow.h>

class QListWidget;

// スクリーン端末: lists the live display screens on the main line and hands
// the one the operator picks to the facade's screen controller.
class frmScreenSelect : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmScreenSelect(basStandardFunction& refs, QWidget* parent = nullptr);

    // Fills the list afresh and shows the window owned by the main form.
    void showWindow();

private:
    void Form_Load();
    void Command1_Click();

    QListWidget* lstScreen = nullptr;
};
