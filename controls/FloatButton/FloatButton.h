#pragma once

#include "FloatButtonConst.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class FloatButtonCaption;
class PropertyBag;

// An owner-drawn button with three looks, normal, mouse-on (the pointer is
// over it) and pressed (the left button is held on it), two caption lines
// and a picture per look, laid out by Style. Positions and sizes are twips,
// colours 0x00BBGGRR (or a system colour). The control draws on a backing
// image of its own, which keeps what was drawn until it is cleared.
class FloatButton : public QWidget {
    Q_OBJECT
public:
    // The widget under the pointer, asked when the pointer may have left.
    using WindowQuery = std::function<QWidget*()>;

    explicit FloatButton(QWidget* parent = nullptr);
    ~FloatButton() override;

    // Clears the drawing to the new colour and draws the look again, also
    // for the colour it already has.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    QString Caption1() const;
    void setCaption1(const QString& text);
    QString Caption2() const;
    void setCaption2(const QString& text);
    qint32 ForeColor1() const;
    void setForeColor1(qint32 color);
    // The body shape's raster operation, 1 to 16 (13 copies the pen);
    // anything else throws std::invalid_argument.
    qint32 DrawMode() const { return m_drawMode; }
    void setDrawMode(qint32 mode);
    qint32 ForeColorOnMouse1() const;
    void setForeColorOnMouse1(qint32 color);
    qint32 FillColor() const { return m_fillColor; }
    void setFillColor(qint32 color);
    qint32 FillColorOnMouse() const { return m_fillColorOnMouse; }
    void setFillColorOnMouse(qint32 color);
    qint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(qint32 color);
    qint32 BorderColorOnMouse() const { return m_borderColorOnMouse; }
    void setBorderColorOnMouse(qint32 color);
    // Pixels; 0 is no border.
    qint32 BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(qint32 width);
    qint32 BorderWidthOnMouse() const { return m_borderWidthOnMouse; }
    void setBorderWidthOnMouse(qint32 width);
    QFont Font1() const;
    void setFont1(const QFont& font);
    QFont FontOnMouse1() const;
    void setFontOnMouse1(const QFont& font);
    qint32 ForeColor2() const;
    void setForeColor2(qint32 color);
    qint32 ForeColorOnMouse2() const;
    void setForeColorOnMouse2(qint32 color);
    QFont Font2() const;
    void setFont2(const QFont& font);
    QFont FontOnMouse2() const;
    void setFontOnMouse2(const QFont& font);
    // No picture (a null image) puts the look's built-in picture back.
    QImage Picture() const { return m_holders[0].picture; }
    void setPicture(const QImage& picture);
    QImage PictureOnMouse() const { return m_holders[1].picture; }
    void setPictureOnMouse(const QImage& picture);
    QImage PictureOnMouseDown() const { return m_holders[2].picture; }
    void setPictureOnMouseDown(const QImage& picture);
    // A style outside 0 to 6 is kept and stored, but then nothing is
    // arranged or drawn.
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style);

    // The look shown: mouse-on, and pressed on top of it.
    bool GetMouseOn() const { return m_mouseOn; }
    bool Pressed() const { return m_pressed; }

    // The built-in 48 x 48 picture of a look: 0 normal, 1 mouse-on,
    // 2 pressed.
    static QImage DefaultPicture(int look);

    // Design-time properties. A new instance and a loaded one both tell the
    // host's bag from then on which property changed. Reading never fails
    // as a whole: an entry that cannot be applied keeps its value.
    void InitProperties(PropertyBag& bag);
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // By default the widget at the cursor's position.
    void setWindowQuery(WindowQuery query) { m_windowQuery = std::move(query); }
    // What the leave timer runs every 25 ms; tests call it directly.
    void timMouseTick();

signals:
    void Click();
    void MouseIn();
    void MouseOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A picture kept composed over a background colour, at its own size.
    struct PictureHolder {
        QImage picture;
        qint32 backColor = 0;
        QImage composed(qint32 background, const QPalette& palette) const;
    };

    void SetMouseOn(bool value);
    void ArrangeControls();
    void DrawButton();
    void clearSurface();
    void drawTile();
    void paintHolder(const PictureHolder& holder, int leftTwips, int topTwips, qint32 background);
    void showLookLabels(bool bothLines);
    void setHolderPicture(int look, const QImage& picture, const char* name);
    void notify(const char* name);
    int innerWidth() const;
    int innerHeight() const;
    qint32 ambientBackColor() const;
    QFont ambientFont() const;

    std::array<FloatButtonCaption*, 2> m_lblCaption{};
    std::array<FloatButtonCaption*, 2> m_lblCaptionOnMouse{};
    std::array<PictureHolder, 3> m_holders;
    QTimer m_timMouse;
    WindowQuery m_windowQuery;
    QPointer<PropertyBag> m_bag;

    qint32 m_style = fbsIconButton;
    qint32 m_fillColor = 0xCCCCCC;
    qint32 m_fillColorOnMouse = 0xFFAAAA;
    qint32 m_borderColor = 0;
    qint32 m_borderColorOnMouse = 0;
    qint32 m_borderWidth = 0;
    qint32 m_borderWidthOnMouse = 0;
    bool m_mouseOn = false;
    bool m_pressed = false;
    qint32 m_ticks = 0;

    // The surface: its background and persistent drawing, and the drawing
    // state that carries from one drawing to the next.
    qint32 m_backColor = qint32(0x8000000Fu);
    QImage m_image;
    qint32 m_penColor = 0;
    qint32 m_penWidth = 1;
    qint32 m_surfaceFillColor = 0;

    // The body shape of the round and rectangle buttons, in twips.
    bool m_shapeVisible = false;
    bool m_shapeRounded = true;
    QRect m_shapeRect;
    qint32 m_shapeFillColor = 0x808080;
    qint32 m_shapeBorderColor = 0;
    qint32 m_shapeBorderWidth = 1;
    bool m_shapeBorder = true;
    qint32 m_drawMode = 13;
};
