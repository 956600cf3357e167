#pragma once

#include "EcardSubstitutionRead.h"

#include <QHash>
#include <QList>
#include <QObject>

class clsMainDataEventReceiver;

// The e-card number substitution of the event: which logical numbers (the
// numbers runners are entered with) each physical card stands for. Filled
// from the "Ｅカード読替" records as the data model passes them on, the
// journal's replay at connection included; emptied when the line drops or
// the data model is reset, so the next delivery starts afresh.
class clsEcardYomikae : public QObject, public EcardSubstitutionRead {
    Q_OBJECT
public:
    // The receiver is borrowed; the handlers go with this object.
    explicit clsEcardYomikae(clsMainDataEventReceiver& dataEvents, QObject* parent = nullptr);

    bool IsPhysicNumExist(qint32 physicNum) const override;
    bool IsLogicNumExist(qint32 logicNum) const;
    QList<qint32> PhysicToLogic(qint32 physicNum) const override;
    // 0 when the logical number has no card.
    qint32 LogicToPhysic(qint32 logicNum) const;

private:
    void AddSubstitution(qint32 physicNum, qint32 logicNum);
    void onExtraChangeData(const QString& keyword, const QString& value);
    void clear();

    QHash<qint32, QList<qint32>> m_physic;
    QHash<qint32, qint32> m_logic;
};
