#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLabel;

// The mode window of a console started without a mode: two boxes, server
// and client; a click on a box's text or picture chooses it. The box under
// the mouse is highlighted.
class frmSelectMode : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectMode(QWidget* parent = nullptr);

    // 0 none, 1 server, 2 client.
    int highlighted() const { return m_highlighted; }
    // A click on choice 1 (server) or 2 (client), as the operator's.
    void choose(int mode);

signals:
    // The window has closed; the console starts in the mode.
    void modeChosen(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void highlight(int choice);

    // Per choice: the box, its label and its picture.
    std::array<QFrame*, 2> m_box{};
    std::array<QLabel*, 2> m_label{};
    std::array<QLabel*, 2> m_image{};
    int m_highlighted = 0;
};
