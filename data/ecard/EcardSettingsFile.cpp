/*
 * Turns the lines of Control.dat and Spare.dat into blocks and card numbers. The line readers
 * judge one line by itself; the file readers add what depends on earlier lines, such as the open
 * block or the cards already seen. At the first line they cannot take they return what they have
 * so far, with that line's number in stopLine.
 */
#include "EcardSettingsFile.h"

#include <common/NumberText.h>

#include <QSet>

namespace EcardSettingsFile {

ControlLine readControlLine(const QString& text)
{
    ControlLine line;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return line;
    // A line without a colon is all key and has an empty value; "99:12:x" gives key 99 and value
    // 12.
    const QString key = trimmed.section(u':', 0, 0).trimmed();
    const QString value = trimmed.section(u':', 1, 1);
    if (key == u"**") {
        line.kind = ControlLine::Heading;
        line.value = value;
        // Without a number courseNo stays empty, which makes readControlData keep the text as a
        // class name.
        if (NumberText::readNumber(value))
            line.courseNo = NumberText::leadingWholeNumber(value);
        return line;
    }
    line.kind = ControlLine::Setting;
    const qint32 k = NumberText::leadingWholeNumber(key);
    line.entry.value = NumberText::leadingWholeNumber(value);
    if (k == 0)
        line.entry.position = 0;
    else if (k >= 1 && k <= 50)
        line.entry.position = k;
    else if (k == 99)
        line.entry.position = 51;
    else
        // Position 51 is the finish units' own row: a key of 51 would put a
        // control there that no consumer reads as a control.
        line.entry.position = -1;
    return line;
}

std::optional<qint32> readSpareCard(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return NumberText::toWholeNumber(trimmed);
}

EcardControlData readControlData(const QStringList& lines)
{
    EcardControlData data;
    bool inBlock = false;
    for (int n = 0; n < lines.size(); ++n) {
        const ControlLine line = readControlLine(lines[n]);
        if (line.kind == ControlLine::Blank)
            continue;
        if (line.kind == ControlLine::Heading) {
            EcardControlBlock block;
            // Skipped blank lines count as well, so the number is the line's place in the file.
            block.lineNumber = n + 1;
            block.courseNo = line.courseNo;
            if (!line.courseNo)
                block.className = line.value;
            data.blocks.append(block);
            inBlock = true;
            continue;
        }
        // The test for an open block comes first, as last() below needs a block in the list.
        if (!inBlock || line.entry.position < 0) {
            data.stopLine = n + 1;
            return data;
        }
        data.blocks.last().entries.append(line.entry);
    }
    return data;
}

EcardSpareData readSpareCards(const QStringList& lines, const std::function<bool(qint32)>& isHeld)
{
    EcardSpareData data;
    QSet<qint32> seen;
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty())
            continue;
        const std::optional<qint32> card = readSpareCard(lines[n]);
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
