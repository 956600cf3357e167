/*
 * Holds the e-card course settings and spare cards of the running event and answers queries about
 * them. Two network deliveries fill the course table and the spare card list, while change records
 * from the data model add who uses a spare card and what was last read from it. The getters only
 * look things up, so they give defaults or whatever the table answers until those signals have
 * arrived. A disconnect or a data reset empties everything together.
 */
#include "clsEcardControl.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/ecard/EcardSettingsFile.h>
#include <data/ecard/EcardText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

namespace {

const QString ControlProgressKey = QStringLiteral("Ｅカードデータ読込");
const QString SpareProgressKey = QStringLiteral("Ｅカード予備データ読込");

} // namespace

clsEcardControl::clsEcardControl(clsNetworkEventReceiver& networkEvents, clsMainDataEventReceiver& dataEvents,
                                 const clsMainData& mainData, clsVezuvuErrorSystem* errors,
                                 clsVezuvuEventSystem* events, QObject* parent)
    : QObject(parent), m_mainData(mainData), m_errors(errors), m_events(events)
{
    connect(&networkEvents, &clsNetworkEventReceiver::EmitDataArrival, this, &clsEcardControl::LoadControlData);
    connect(&networkEvents, &clsNetworkEventReceiver::SpareCardDataArrival, this, &clsEcardControl::LoadSpareCards);
    connect(&networkEvents, &clsNetworkEventReceiver::NetworkDisconnect, this, &clsEcardControl::clear);
    connect(&dataEvents, &clsMainDataEventReceiver::ExtraChangeDataArrival, this, &clsEcardControl::onExtraChangeData);
    // A reset delivery brings Control.dat and Spare.dat again: without
    // emptying first, the units would be doubled and every spare card
    // refused as held already.
    connect(&dataEvents, &clsMainDataEventReceiver::MainDataStatusChange, this,
            [this](const QString& item, const QString&) {
                if (item == u"リセット")
                    clear();
            });
}

// This and the four course getters below pass straight through to the table. clsEcardPenacheck
// catches std::out_of_range around its settings calls, so such an exception must leave here
// unchanged.
qint32 clsEcardControl::EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const
{
    return m_table.EcardUnitCountValue(classIndex, postNumber);
}

qint32 clsEcardControl::EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const
{
    return m_table.EcardUnitNumberValue(classIndex, postNumber, countNumber);
}

qint32 clsEcardControl::EcardControlCount(qint32 classIndex) const
{
    return m_table.EcardControlCount(classIndex);
}

bool clsEcardControl::IsPunchingFinish(qint32 classIndex) const
{
    return m_table.IsPunchingFinish(classIndex);
}

bool clsEcardControl::IsLiftUpStart(qint32 classIndex) const
{
    return m_table.IsLiftUpStart(classIndex);
}

qint32 clsEcardControl::SpareCardUserID(qint32 spareCardNum) const
{
    // The spare card collections are keyed by the plain decimal text of the card number. Every
    // setter and getter must build the key with QString::number, or entries are stored but not
    // found.
    return CbasGeneral::GetCollectionItem(QString::number(spareCardNum), m_spareUsers, qint32(0));
}

QString clsEcardControl::SpareCardLog(qint32 spareCardNum) const
{
    return CbasGeneral::GetCollectionItem(QString::number(spareCardNum), m_spareLogs, QString());
}

void clsEcardControl::LoadControlData(const std::optional<QStringList>& lines)
{
    // Raised before the delivery is examined, so a null or empty delivery leaves the progress at
    // 0% without an error.
    raiseProgress(ControlProgressKey, QStringLiteral("0%"));
    if (!lines || lines->isEmpty())
        return;
    const EcardControlData data = EcardSettingsFile::readControlData(*lines);
    // The blocks that could be read are applied even when the data turns out incomplete. The
    // completeness test after the loop then decides between the error and 100%.
    for (const EcardControlBlock& block : data.blocks) {
        QList<qint32> classes;
        // A block addresses its classes by course number or by class name. With course number 3
        // and classes 2 and 5 on that course, the list becomes 2, 5.
        if (block.courseNo) {
            // Every class of the data model, however many: a free position
            // of the class table holds no class.
            for (qint32 c = 1; c <= m_mainData.ClassCount(); ++c) {
                const auto classData = m_mainData.ClassData(c);
                if (classData && classData->CourseNo() == *block.courseNo)
                    classes.append(c);
            }
        } else if (const qint32 c = m_mainData.ClassIndex(block.className); c != 0) {
            // Index 0 means that no class has this name. The error raised then does not stop the
            // load, and the block goes to the table with an empty class list.
            classes.append(c);
        } else {
            raiseError(QStringLiteral("クラスリストファイルに") + block.className + QStringLiteral("がありません"));
        }
        m_table.Apply(block, classes);
    }
    if (!data.complete()) {
        raiseError(QStringLiteral("Ｅカード　コントロールデータファイルが読み込めません"));
        return;
    }
    raiseProgress(ControlProgressKey, QStringLiteral("100%"));
}

void clsEcardControl::LoadSpareCards(const std::optional<QStringList>& lines)
{
    raiseProgress(SpareProgressKey, QStringLiteral("0%"));
    if (!lines || lines->isEmpty())
        return;
    // The callback tells the reader which cards are held from earlier deliveries. Cards of this
    // text are added only after the read has finished, so the callback cannot report them.
    const EcardSpareData data = EcardSettingsFile::readSpareCards(
        *lines, [this](qint32 card) { return m_spareCards.contains(QString::number(card)); });
    for (qint32 card : data.cards)
        m_spareCards.add(card, QString::number(card));
    if (!data.complete()) {
        raiseError(QStringLiteral("Ｅカード　予備カードデータファイルが読み込めません"));
        return;
    }
    raiseProgress(SpareProgressKey, QStringLiteral("100%"));
}

void clsEcardControl::onExtraChangeData(const QString& keyword, const QString& value)
{
    if (keyword == u"Ｅカード予備データ") {
        // The whole text is kept as the log, filed under the card number found in it, or under 0
        // when none can be read.
        SetSpareCardLog(EcardText::regnlyCardNumber(value).value_or(0), value);
    } else if (keyword == u"Ｅカード予備使用者") {
        // Field 1 is the spare card and field 2 the runner: 501 and 23 make SpareCardUserID(501)
        // return 23.
        SetSpareCardUser(NumberText::leadingWholeNumber(CbasGeneral::GetField(value, 1, QStringLiteral(","))),
                         NumberText::leadingWholeNumber(CbasGeneral::GetField(value, 2, QStringLiteral(","))));
    }
}

void clsEcardControl::SetSpareCardUser(qint32 spareCardNum, qint32 id)
{
    CbasGeneral::SetCollectionItem(m_spareUsers, id, QString::number(spareCardNum));
}

void clsEcardControl::SetSpareCardLog(qint32 spareCardNum, const QString& text)
{
    CbasGeneral::SetCollectionItem(m_spareLogs, text, QString::number(spareCardNum));
}

void clsEcardControl::clear()
{
    m_table.Clear();
    m_spareCards.clear();
    m_spareUsers.clear();
    m_spareLogs.clear();
}

void clsEcardControl::raiseError(const QString& text) const
{
    // The error object may be null; the message is then dropped and loading goes on as usual.
    if (m_errors)
        m_errors->RaiseError(text, VEZUVU_ERROR_MAINDATA);
}

void clsEcardControl::raiseProgress(const QString& key, const QString& value) const
{
    if (m_events)
        m_events->RaisePrivateEvent(key, value);
}
