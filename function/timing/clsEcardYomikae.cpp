/*
 * Keeps two hashes in step, card to logical numbers and logical number back to card, fed by the
 * substitution records of the data model. AddSubstitution alone writes pairs and clear alone
 * empties both hashes; the lookups just read them.
 */
#include "clsEcardYomikae.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsMainDataEventReceiver.h>

clsEcardYomikae::clsEcardYomikae(clsMainDataEventReceiver& dataEvents, QObject* parent)
    : QObject(parent)
{
    connect(&dataEvents, &clsMainDataEventReceiver::ExtraChangeDataArrival, this, &clsEcardYomikae::onExtraChangeData);
    // The journal is replayed before the data model reports the connection,
    // so the table is emptied when the line drops, never when it comes up.
    connect(&dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this, &clsEcardYomikae::clear);
    connect(&dataEvents, &clsMainDataEventReceiver::MainDataStatusChange, this,
            [this](const QString& item, const QString&) {
                if (item == u"リセット")
                    clear();
            });
}

bool clsEcardYomikae::IsPhysicNumExist(qint32 physicNum) const
{
    return m_physic.contains(physicNum);
}

bool clsEcardYomikae::IsLogicNumExist(qint32 logicNum) const
{
    return m_logic.contains(logicNum);
}

// A card without an entry gives an empty list, not an error.
QList<qint32> clsEcardYomikae::PhysicToLogic(qint32 physicNum) const
{
    return m_physic.value(physicNum);
}

qint32 clsEcardYomikae::LogicToPhysic(qint32 logicNum) const
{
    return m_logic.value(logicNum, 0);
}

void clsEcardYomikae::AddSubstitution(qint32 physicNum, qint32 logicNum)
{
    // A logical number belongs to one card at a time: the newest record wins.
    if (const auto held = m_logic.constFind(logicNum); held != m_logic.constEnd()) {
        // Copied before the erase, which invalidates the iterator.
        const qint32 previous = held.value();
        m_logic.erase(held);
        // If card 100 holds 5 and the record "200,5" arrives, 5 leaves the list of card 100 here,
        // then goes to card 200 in both hashes.
        if (auto card = m_physic.find(previous); card != m_physic.end())
            card->removeAll(logicNum);
    }
    QList<qint32>& logical = m_physic[physicNum];
    m_logic.insert(logicNum, physicNum);
    // A replayed or repeated record for the same pair leaves the number in the list once.
    if (!logical.contains(logicNum))
        logical.append(logicNum);
}

void clsEcardYomikae::onExtraChangeData(const QString& keyword, const QString& value)
{
    if (keyword != u"Ｅカード読替")
        return;
    AddSubstitution(NumberText::leadingWholeNumber(CbasGeneral::GetField(value, 1, QStringLiteral(","))),
                    NumberText::leadingWholeNumber(CbasGeneral::GetField(value, 2, QStringLiteral(","))));
}

void clsEcardYomikae::clear()
{
    m_physic.clear();
    m_logic.clear();
}
