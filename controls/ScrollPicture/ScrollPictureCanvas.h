#pragma once

#include <common/print/PreviewPicture.h>

#include <QWidget>

class QPainter;

// The canvas of a scrolling picture: a widget that keeps what is drawn on
// it in an image and repaints from there. It is a preview picture, so a
// print book draws a sheet straight into it and the canvas takes the sheet's
// size. A host may also draw a figure of its own: through the picture's
// drawing calls, or, for a figure too large for one image, by painting the
// part in view when Paint is raised. Sizes and pointer positions are twips.
class ScrollPictureCanvas : public QWidget, public PreviewPicture {
    Q_OBJECT
public:
    explicit ScrollPictureCanvas(QWidget* parent = nullptr);
    ~ScrollPictureCanvas() override;

    // The canvas's size; a size set in twips reads back as set, so layouts
    // in twips add up exactly.
    int widthTwips() const;
    int heightTwips() const;
    void setSizeTwips(int width, int height);
    // Shows what was drawn on the picture since.
    void Refresh();

signals:
    // Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void DblClick();
    // A Qt key code.
    void KeyDown(int KeyCode, int Shift);
    // After the picture is painted: the host paints over the exposed part,
    // given in canvas pixels.
    void Paint(QPainter* painter, const QRect& exposed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void pictureCleared() override;
    void pictureDrawn() override;

private:
    void raiseMouse(void (ScrollPictureCanvas::*signal)(int, int, float, float), QMouseEvent* event,
                    Qt::MouseButtons buttons);

    int m_widthTwips = 2835;
    int m_heightTwips = 1755;
    bool m_painting = false;
};
