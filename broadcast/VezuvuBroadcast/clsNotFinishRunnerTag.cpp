#include "clsNotFinishRunnerTag.h"

#include "BroadcastPicture.h"
#include "clsFinishedRunnerTag.h"

#include <common/CbasGeneral.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

void clsNotFinishRunnerTag::setUpperTag(const clsFinishedRunnerTag* tag)
{
    if (tag)
        m_posY = tag->Position() + tag->Height();
}

void clsNotFinishRunnerTag::setPrevTag(const clsNotFinishRunnerTag* tag)
{
    if (tag && tag->PosY() == m_posY)
        m_posX = tag->PosX() + tag->Width();
}

void clsNotFinishRunnerTag::Draw(BroadcastPicture& picture, float originX, float originY,
                                 TimeValue reference) const
{
    for (const clsNotFinishRunnerTag* tag = this; tag; tag = tag->NextTag())
        tag->drawCard(picture, originX, originY, reference);
}

void clsNotFinishRunnerTag::drawCard(BroadcastPicture& picture, float originX, float originY,
                                     TimeValue reference) const
{
    const float x = originX + m_posX;
    const float y = originY + m_posY - Height() / 2;
    const float w = Width() - 60;
    const float h = Height();
    const bool seeded = m_runner && !m_runner->Seed().isEmpty();

    picture.DrawRect(x + 15, y + 15, w, h, Qt::black);
    picture.FillRect(x, y, w, h, seeded ? QColor(255, 255, 170) : QColor(238, 238, 238));

    const PrintFont font{QStringLiteral("ＭＳ Ｐゴシック"), 9};
    picture.SetFont(font);
    picture.SetForeColor(Qt::black);
    const QString name = m_runner ? CbasGeneral::RemoveSpaces(m_runner->Namae()) : QString();
    picture.PrintText(x + 30, y + 30, CbasGeneral::AlignByteWidth(name, 10, false, true));

    QString time;
    if (reference.isZero())
        time = CbasGeneral::FormatTime(m_estimatedTime, QStringLiteral("h:nn:ss"));
    else if (m_estimatedTime >= reference)
        time = u'+' + basCommonData::FormatElapsedTime(m_estimatedTime - reference, true).trimmed();
    else
        time = u'-' + basCommonData::FormatElapsedTime(reference - m_estimatedTime, true).trimmed();
    picture.SetForeColor(QColor(0, 0, 128));
    picture.PrintText(x + 1470 - picture.TextWidth(time), y + 30, time);
}
