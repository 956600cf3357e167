/*
 * Draws a grid of text characters in which a unit number has a fixed cell. cellOf turns the unit
 * number into a line and column, PinValue writes a mark there, and both TagData and MakeImage draw
 * through PinValue. A later mark replaces an earlier one in the same cell, so the order of drawing
 * decides what stays visible. MakeImage needs a checker that has already run Execute for the same
 * class.
 */
#include "clsBackupLabel.h"

#include "EcardCourseSettings.h"
#include "clsEcardPenaChecker.h"
#include "clsEcardTagData.h"

#include <stdexcept>

clsBackupLabel::clsBackupLabel()
{
    const QString full = QStringLiteral("・・・・・・・・・・");
    const QString opening = QStringLiteral("・・・・　　・・・・");
    for (int i = 0; i < LineCount; ++i)
        m_lines[size_t(i)] = i >= 5 && i <= 7 ? opening : full;
    m_lines[LineCount - 1] = QStringLiteral("▲・・・・・・・・▲");
}

bool clsBackupLabel::cellOf(qint32 u, int& line, int& column)
{
    // The label skips the units that have no hole of their own; units 178
    // to 180 would fall on a sixteenth line the label does not have.
    if (u <= 30 || u == 66 || u == 68 || u == 86 || u == 89 || u == 98 || u == 99 || u > 177)
        return false;
    // k numbers the units that have a cell without gaps: 65 gives 35, 67 gives 36, 69 gives 37.
    int k = 0;
    if (u <= 65)
        k = u - 30;
    else if (u == 67)
        k = 36;
    else if (u <= 85)
        k = u - 32;
    else if (u <= 88)
        k = u - 33;
    else if (u <= 97)
        k = u - 34;
    else
        k = u - 36;
    int m = k;
    if (k <= 8)
        m = k;
    else if (k <= 52)
        m = k + 1;
    else if (k <= 60)
        m = k + 3;
    else if (k <= 68)
        m = k + 5;
    else if (k <= 132)
        m = k + 7;
    else
        m = k + 8;
    line = m / 10 + 1;
    column = 10 - m % 10;
    return line <= LineCount;
}

void clsBackupLabel::PinValue(qint32 unitNo, const QString& mark)
{
    int line = 0;
    int column = 0;
    if (mark.isEmpty() || !cellOf(unitNo, line, column))
        return;
    // QString detaches its shared data on this write, so lines built from one literal stay
    // separate.
    m_lines[size_t(line) - 1][column - 1] = mark[0];
}

void clsBackupLabel::TagData(const clsEcardTagData& card)
{
    for (int i = 1; i <= clsEcardTagData::PunchCount; ++i)
        if (card.ControlNum(i) != 0)
            PinValue(card.ControlNum(i), QStringLiteral("●"));
}

void clsBackupLabel::MakeImage(const clsEcardPenaChecker& penaChecker, qint32 classIndex)
{
    const EcardCourseSettings& settings = penaChecker.settings();
    auto markPost = [&](int post) {
        const QString mark = penaChecker.PostChecked(post) ? QStringLiteral("※") : QStringLiteral("○");
        const qint32 count = settings.EcardUnitCountValue(classIndex, post);
        for (qint32 i = 1; i <= count; ++i)
            PinValue(settings.EcardUnitNumberValue(classIndex, post, i), mark);
    };
    for (int post = 1; post <= penaChecker.ControlCount() && post <= EcardCourseSettings::MaxControl; ++post)
        markPost(post);
    if (settings.IsPunchingFinish(classIndex))
        markPost(EcardCourseSettings::FinishPost);
    const clsEcardTagData& card = penaChecker.TagData;
    // Punches are drawn after the course marks and so cover them; position 0 draws none.
    const int last = std::min(card.ReadingUnitPosIndex, qint32(clsEcardTagData::PunchCount));
    for (int i = 1; i <= last; ++i)
        PinValue(card.ControlNum(i), penaChecker.IsValidPanch(i) ? QStringLiteral("●") : QStringLiteral("◆"));
}

QString clsBackupLabel::AllImage() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString clsBackupLabel::LineImage(int index) const
{
    if (index < 1 || index > LineCount)
        throw std::out_of_range("label line out of range");
    return m_lines[size_t(index) - 1];
}
