#pragma once

#include "EcardSettingsRead.h"

#include <common/Collection.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/EcardCourseTable.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The class e-card settings and the spare e-cards of the event, one object
// per program: each class's course with its unit alternatives, punching
// finish and start, read from Control.dat as the line delivers it; the
// spare card numbers of Spare.dat, which runner uses which spare card and
// each spare card's last read, from the change records. Emptied when the
// line drops or the data model is reset; the next connection fills it again.
class clsEcardControl : public QObject, public EcardCourseSettings, public EcardSettingsRead {
    Q_OBJECT
public:
    // Everything is borrowed and must outlive this object (the receivers'
    // connections go with whichever dies first). The error and event objects
    // may be null.
    clsEcardControl(clsNetworkEventReceiver& networkEvents, clsMainDataEventReceiver& dataEvents,
                    const clsMainData& mainData, clsVezuvuErrorSystem* errors, clsVezuvuEventSystem* events,
                    QObject* parent = nullptr);

    qint32 EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const override;
    qint32 EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const override;
    qint32 EcardControlCount(qint32 classIndex) const override;
    bool IsPunchingFinish(qint32 classIndex) const override;
    bool IsLiftUpStart(qint32 classIndex) const override;

    // The spare cards in file order, each under the decimal text of its number.
    const Collection<qint32>& SpareCardNumDataSet() const { return m_spareCards; }
    // 0 when no runner was recorded for the card.
    qint32 SpareCardUserID(qint32 spareCardNum) const;
    // The REGNLY text of the card's last read; empty when none.
    QString SpareCardLog(qint32 spareCardNum) const;

private:
    void LoadControlData(const std::optional<QStringList>& lines);
    void LoadSpareCards(const std::optional<QStringList>& lines);
    void onExtraChangeData(const QString& keyword, const QString& value);
    void SetSpareCardUser(qint32 spareCardNum, qint32 id);
    void SetSpareCardLog(qint32 spareCardNum, const QString& text);
    void clear();
    void raiseError(const QString& text) const;
    void raiseProgress(const QString& key, const QString& value) const;

    const clsMainData& m_mainData;
    clsVezuvuErrorSystem* m_errors = nullptr;
    clsVezuvuEventSystem* m_events = nullptr;
    EcardCourseTable m_table;
    Collection<qint32> m_spareCards;
    Collection<qint32> m_spareUsers;
    Collection<QString> m_spareLogs;
};
