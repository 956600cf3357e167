#pragma once

#include <QLabel>
#include <QRect>

// One caption line of the float button: a label placed in twips, with a
// colour of its own, drawn over the button's surface. Mouse input passes
// through to the button, so a pointer on a caption is on the button.
class FloatButtonCaption : public QLabel {
    Q_OBJECT
public:
    FloatButtonCaption(const QString& name, qint32 color, QWidget* parent);

    QRect twips() const { return m_twips; }
    void setTwips(const QRect& twips);
    // A label whose height follows its text keeps the width it is given.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setLeftAligned(bool left);
    // The twips the text needs in the label's font.
    int textHeight() const;
    qint32 color() const { return m_color; }
    void setColor(qint32 color);
    void setCaption(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refit();

    QRect m_twips;
    bool m_autoSize = false;
    qint32 m_color;
};
