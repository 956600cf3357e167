#include "clsFileData.h"

namespace {

QString withoutTrailingSeparator(QString text)
{
    if (text.endsWith(u';'))
        text.chop(1);
    return text;
}

} // namespace

void clsFileData::FileText::put(const std::optional<QStringList>& newLines)
{
    if (!newLines)
        return;
    lines = newLines;
    text = withoutTrailingSeparator(newLines->join(u';'));
}

void clsFileData::AddChangeData(const QString& newValue)
{
    // The journal text grows with every change and is kept whole in memory
    // for joining clients, so append in place rather than rebuild it.
    m_changeData.text += u';';
    m_changeData.text += newValue.endsWith(u';') ? QStringView(newValue).chopped(1) : QStringView(newValue);
}
