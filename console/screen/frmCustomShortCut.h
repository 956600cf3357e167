#pragma once

#include <QWidget>

// The editor of the custom shortcut sets. For now an empty window: command
// 1060 shows this one window again each time.
class frmCustomShortCut : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomShortCut(QWidget* parent = nullptr);
};
