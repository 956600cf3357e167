#pragma once

#include <QWidget>

class QScrollBar;
class ScrollPictureCanvas;

// A fixed viewport with two scroll bars over a canvas that may be larger
// than the viewport: the page canvas of the print previews. The bars move
// the canvas in steps of 5 twips; they keep their range until the host calls
// RefreshPosition after sizing the canvas, and they never keep the keyboard
// focus, which goes on to the canvas.
class ScrollPicture : public QWidget {
    Q_OBJECT
public:
    explicit ScrollPicture(QWidget* parent = nullptr);
    ~ScrollPicture() override;

    // The canvas, for the host to size, draw into and take events from.
    ScrollPictureCanvas* PictureBoxObject() const { return m_picMain; }
    // Fits both bars to the canvas's present size.
    void RefreshPosition();

    QScrollBar* horizontalBar() const { return m_hScroll; }
    QScrollBar* verticalBar() const { return m_vScroll; }
    QWidget* viewport() const { return m_picture1; }
    // Where the bars put the canvas, in twips of the viewport.
    int canvasLeft() const { return m_canvasLeft; }
    int canvasTop() const { return m_canvasTop; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HScroll1_Change(int value);
    void VScroll1_Change(int value);
    // Viewport, bars and corner after the control's size.
    void arrange();
    void fitBar(QScrollBar* bar, int canvasTwips, int viewportTwips);
    void placeCanvas();

    QWidget* m_picture1 = nullptr;
    ScrollPictureCanvas* m_picMain = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QWidget* m_picture2 = nullptr;
    // The viewport's inner size and the canvas position, in twips.
    int m_viewWidth = 4575;
    int m_viewHeight = 3375;
    int m_canvasLeft = 0;
    int m_canvasTop = 0;
};
