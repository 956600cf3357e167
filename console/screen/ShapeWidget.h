#pragma once

#include <QWidget>

// A filled circle or rectangle with a border, the stand-in for the drawn
// shapes of the console's panels: the shortcut buttons' faces and shadows,
// the popup's background and the title bars. It never takes the mouse, so
// clicks reach the click area laid over it.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum Shape { Rectangle, Circle };

    explicit ShapeWidget(Shape shape, QWidget* parent = nullptr);

    // 0x00BBGGRR.
    void setFillColor(qint32 color);
    qint32 FillColor() const { return m_fill; }
    void setBorderColor(qint32 color);
    // Without a border the fill reaches the edge.
    void setBorderVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape;
    qint32 m_fill = 0x00FFFFFF;
    qint32 m_border = 0x00000000;
    bool m_borderVisible = true;
};
