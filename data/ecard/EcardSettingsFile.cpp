#include "EcardSettingsFile.h"

#include <common/NumberText.h>

#include <QSet>

namespace EcardSettingsFile {

EcardControlData readControlData(const QStringList& lines)
{
    EcardControlData data;
    bool inBlock = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QString key = line.section(u':', 0, 0).trimmed();
        const QString value = line.section(u':', 1, 1);
        if (key == u"**") {
            EcardControlBlock block;
            block.lineNumber = n + 1;
            if (NumberText::readNumber(value))
                block.courseNo = NumberText::leadingWholeNumber(value);
            else
                block.className = value;
            data.blocks.append(block);
            inBlock = true;
            continue;
        }
        const qint32 k = NumberText::leadingWholeNumber(key);
        const qint32 v = NumberText::leadingWholeNumber(value);
        EcardControlEntry entry;
        entry.value = v;
        if (k == 0)
            entry.position = 0;
        else if (k >= 1 && k <= 50)
            entry.position = k;
        else if (k == 99)
            entry.position = 51;
        else
            entry.position = -1;
        // Position 51 is the finish units' own row: a key of 51 would put a
        // control there that no consumer reads as a control.
        if (!inBlock || entry.position < 0) {
            data.stopLine = n + 1;
            return data;
        }
        data.blocks.last().entries.append(entry);
    }
    return data;
}

EcardSpareData readSpareCards(const QStringList& lines, const std::function<bool(qint32)>& isHeld)
{
    EcardSpareData data;
    QSet<qint32> seen;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<qint32> card = NumberText::toWholeNumber(line);
        if (!card || seen.contains(*card) || (isHeld && isHeld(*card))) {
            data.stopLine = n + 1;
            return data;
        }
        seen.insert(*card);
        data.cards.append(*card);
    }
    return data;
}

} // namespace EcardSettingsFile
