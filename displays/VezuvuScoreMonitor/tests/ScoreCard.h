#pragma once

#include <data/ecard/clsEcardTagData.h>

#include <common/TimeValue.h>

#include <QList>
#include <QString>

// The REGNLY text of a card with these codes punched in order, a minute
// apart, read at 11:00 on one fixed day.
inline QString ScoreCardRegnly(qint32 card, const QList<qint32>& codes)
{
    clsEcardTagData tag;
    tag.EcardNo = card;
    tag.ProductionYear = 2004;
    tag.ProductionWeek = 12;
    tag.ReadTime = TimeValue::fromDays(46341) + TimeValue::fromHms(11, 0, 0);
    int position = 1;
    for (qint32 code : codes) {
        tag.SetControl(position, code, TimeValue::fromSeconds(60 * position));
        ++position;
    }
    return tag.RegnlyFormat();
}
