#include "clsIntermediateData.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/NumberText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/send/clsNetworkSend.h>

#include <exception>

namespace {

const QString RecordKey = QStringLiteral("中間情報");
const QString SectionName = QStringLiteral("INTERMEDIATE");
const QString EventKey = QStringLiteral("INTERMEDIATE");
const QString CaptionHead = QStringLiteral("中間:");

} // namespace

clsIntermediateData::clsIntermediateData(clsMainDataEventReceiver& dataEvent, clsNetworkEventReceiver& networkEvent,
                                         clsMainData& mainData, clsNetwork* network,
                                         clsVezuvuEventSystem* eventSystem, QObject* parent)
    : QObject(parent)
    , m_mainData(mainData)
    , m_network(network)
    , m_eventSystem(eventSystem)
{
    connect(&networkEvent, &clsNetworkEventReceiver::OptionDataArrival, this,
            &clsIntermediateData::mNetworkEvent_OptionDataArrival);
    connect(&dataEvent, &clsMainDataEventReceiver::ExtraChangeDataArrival, this,
            &clsIntermediateData::mDataEvent_ExtraChangeDataArrival);
    connect(&dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this,
            &clsIntermediateData::mDataEvent_NetworkDisconnect);
}

QString clsIntermediateData::OptionKey(const QString& pointName)
{
    return CbasGeneral::ToFullWidth(CaptionHead + pointName);
}

QString clsIntermediateData::OptionCaption(const QString& pointName)
{
    return CaptionHead + pointName;
}

std::optional<TimeValue> clsIntermediateData::ReadTime(const QString& text)
{
    const TimeValue time = CbasGeneral::TextToDate(text, TimeValue());
    if (time.isZero())
        return std::nullopt;
    return time;
}

void clsIntermediateData::SendIntermidiateData(qint32 runnerID, const QString& pointName, TimeValue time)
{
    // The record has no escaping: a "," in the point would shift the time
    // into a fourth field.
    const QString point = CbasGeneral::CleanFieldValue(pointName);
    const QString id = QString::number(runnerID);
    const QString timeText = CbasGeneral::FormatTime(time, QStringLiteral("hh:nn:ss"));
    clsNetworkSend sender(m_network);
    sender.SendKeyData(RecordKey, id + u',' + point + u',' + timeText);
    sender.SendOperationLog(id, QStringLiteral("【中間】 (") + id + QStringLiteral(") ") + point + u' ' + timeText);
}

TimeValue clsIntermediateData::IntermediateItem(qint32 runnerID, const QString& pointName) const
{
    if (!m_mainData.IsIDExist(runnerID))
        return TimeValue();
    const auto runner = m_mainData.RunnerData(runnerID);
    const QString text = CbasGeneral::GetCollectionItem(OptionKey(pointName), runner->OptionDataValue(), QString());
    const std::optional<TimeValue> time = ReadTime(text);
    if (!time)
        return TimeValue();
    return *time - runner->StartTime();
}

CclsSort clsIntermediateData::IntermediateItemList(qint32 classIndex, const QString& pointName) const
{
    try {
        return rank(m_mainData.ClassData(classIndex), pointName);
    } catch (const std::exception&) {
        return CclsSort();
    }
}

CclsSort clsIntermediateData::IntermediateItemList(const QString& className, const QString& pointName) const
{
    try {
        return rank(m_mainData.ClassData(className), pointName);
    } catch (const std::exception&) {
        return CclsSort();
    }
}

CclsSort clsIntermediateData::rank(const std::shared_ptr<clsClassData>& classData, const QString& pointName) const
{
    CclsSort sort;
    if (!classData)
        return sort;
    const QString key = OptionKey(pointName);
    for (const std::shared_ptr<clsRunnerData>& runner : classData->RunnerIDs()) {
        if (!runner)
            continue;
        const std::optional<TimeValue> time =
            ReadTime(CbasGeneral::GetCollectionItem(key, runner->OptionDataValue(), QString()));
        if (!time)
            continue;
        try {
            sort.AddObject((*time - runner->StartTime()).days(), runner.get());
        } catch (const std::exception&) {
        }
    }
    sort.CalcRankOrder();
    return sort;
}

void clsIntermediateData::mNetworkEvent_OptionDataArrival(const QString& key, const QStringList& lines)
{
    if (key != SectionName)
        return;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        QString point = line;
        point.remove(u',');
        m_pointList->append(point);
    }
}

void clsIntermediateData::mDataEvent_ExtraChangeDataArrival(const QString& keyword, const QString& value)
{
    if (keyword != RecordKey)
        return;
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), value);
    const qint32 id = NumberText::leadingWholeNumber(fields.Value(0));
    if (!m_mainData.IsIDExist(id))
        return;
    const QString point = fields.Value(1);
    const QString timeText = fields.Value(2);
    const QString key = OptionKey(point);

    const auto runner = m_mainData.RunnerData(id);
    Collection<QString> options = runner->OptionDataValue();
    CbasGeneral::SetCollectionItem(options, timeText, key);
    runner->SetOptionDataValue(std::move(options));

    if (!CbasGeneral::IsInCollection(key, m_mainData.RunnerOptionList())) {
        Collection<QString> columns = m_mainData.RunnerOptionList();
        Collection<QString> captions = m_mainData.RunnerOptionCaptionList();
        CbasGeneral::SetCollectionItem(columns, key, key);
        CbasGeneral::SetCollectionItem(captions, OptionCaption(point), key);
        m_mainData.SetRunnerOptionList(std::move(columns));
        m_mainData.SetRunnerOptionCaptionList(std::move(captions));
    }

    // The journal replayed while connecting is applied before the line
    // counts as up: only records that arrive live are announced.
    if (!NoRaisePrivateEvent && m_network && m_network->Connected() && m_eventSystem)
        m_eventSystem->RaisePrivateEvent(EventKey, value);
}

void clsIntermediateData::mDataEvent_NetworkDisconnect()
{
    m_pointList = std::make_shared<QStringList>();
}
