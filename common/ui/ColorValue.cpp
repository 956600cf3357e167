#include "ColorValue.h"

namespace ColorValue {

QColor toQColor(qint32 color)
{
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace ColorValue
