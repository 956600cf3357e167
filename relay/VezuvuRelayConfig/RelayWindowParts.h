#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

// What the relay configuration's windows build alike: their buttons share
// one 12-point face and fill with their own colour.
namespace RelayWindowParts {

inline const QString ButtonFont = QStringLiteral("ＭＳ Ｐゴシック");

// The name cell of a leg that has no runner yet.
inline const QString Unregistered = QStringLiteral("<未登録>");

// Colours of the team grids as 0x00BBGGRR.
inline constexpr qint32 Pink = 0xFFC0FF;
inline constexpr qint32 White = 0xFFFFFF;
inline constexpr qint32 Grey = 0x808080;

inline void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    QFont font(ButtonFont);
    font.setPointSize(12);
    made->setFont(font);
    return made;
}

} // namespace RelayWindowParts
