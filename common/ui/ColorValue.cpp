#include "ColorValue.h"

#include <QPalette>

namespace ColorValue {

QColor toQColor(qint32 color)
{
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool isSystemColor(qint32 color)
{
    return (quint32(color) & 0x80000000u) != 0;
}

QColor toQColor(qint32 color, const QPalette& palette)
{
    if (!isSystemColor(color))
        return toQColor(color);
    switch (quint32(color) & 0xFFu) {
    case 0x05: return palette.color(QPalette::Base);
    case 0x08: return palette.color(QPalette::Text);
    case 0x0C: return palette.color(QPalette::Dark);
    case 0x0D: return palette.color(QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x0F: return palette.color(QPalette::Button);
    case 0x10: return palette.color(QPalette::Mid);
    case 0x12: return palette.color(QPalette::ButtonText);
    default: return palette.color(QPalette::Window);
    }
}

} // namespace ColorValue
