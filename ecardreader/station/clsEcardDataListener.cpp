/*
 * Turns network signals into two stores: the course table, filled from control-data lines, and the
 * tag log, filled from reader-log records. The constructor connects the signals and the destructor
 * drops them. Control lines are filtered, parsed into blocks, matched to class indexes and applied
 * to the table, which the lookup methods then read. Reader-log records pass through the tag log,
 * whose keys also mark what the server holds. A lost connection empties all of it.
 */
#include "clsEcardDataListener.h"

#include <data/ecard/EcardSettingsFile.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <common/NumberText.h>

namespace {

const QString LoadingEvent = QStringLiteral("Ｅカードデータ読込");
const QString ReaderLogKey = QStringLiteral("Ｅカードリーダー");

// The station acts only on lines inside a block whose head is a start line
// (0), a control position (1-50) or the finish units (99); the shared reader
// stops at any other line, so those lines are left out before it reads.
// Head 51 would be a 51st control, beyond every table and the finish slot.
QStringList stationLines(const QStringList& lines)
{
    QStringList kept;
    bool inBlock = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The head is the text before the first colon, or the whole line when it has none.
        const QString head = line.section(u':', 0, 0).trimmed();
        // Nothing sets inBlock back to false, so the flag only holds back numbered lines that
        // stand ahead of the first "**" line.
        if (head == u"**") {
            inBlock = true;
        } else {
            const qint32 position = NumberText::leadingWholeNumber(head);
            if (!inBlock || !((position >= 0 && position <= EcardCourseSettings::MaxControl) || position == 99))
                continue;
        }
        kept << line;
    }
    return kept;
}

} // namespace

clsEcardDataListener::clsEcardDataListener(const Sources& sources)
    : m_sources(sources)
{
    if (clsNetworkEventReceiver* network = sources.networkEvents) {
        m_connections.push_back(QObject::connect(network, &clsNetworkEventReceiver::EmitDataArrival,
                                                 [this](const std::optional<QStringList>& lines) {
                                                     LoadControlData(lines);
                                                 }));
        m_connections.push_back(
            QObject::connect(network, &clsNetworkEventReceiver::NetworkDisconnect, [this] { ResetSettings(); }));
    }
    if (clsMainDataEventReceiver* data = sources.dataEvents) {
        m_connections.push_back(QObject::connect(data, &clsMainDataEventReceiver::ExtraChangeDataArrival,
                                                 [this](const QString& keyword, const QString& value) {
                                                     onExtraChangeData(keyword, value);
                                                 }));
        m_connections.push_back(QObject::connect(data, &clsMainDataEventReceiver::MainDataStatusChange,
                                                 [this](const QString& item, const QString& value) {
                                                     onMainDataStatus(item, value);
                                                 }));
    }
}

clsEcardDataListener::~clsEcardDataListener()
{
    // The lambdas capture this and were connected without a context object, so Qt would not drop
    // them by itself; a later signal would run on a destroyed listener.
    for (const auto& connection : m_connections)
        QObject::disconnect(connection);
}

qint32 clsEcardDataListener::EcardControlCount(qint32 classIndex) const
{
    return classIndex < 1 ? 0 : m_table.EcardControlCount(classIndex);
}

bool clsEcardDataListener::IsPunchingFinish(qint32 classIndex) const
{
    return classIndex >= 1 && m_table.IsPunchingFinish(classIndex);
}

qint32 clsEcardDataListener::EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const
{
    return classIndex < 1 ? 0 : m_table.EcardUnitCountValue(classIndex, postNumber);
}

qint32 clsEcardDataListener::EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const
{
    return classIndex < 1 ? 0 : m_table.EcardUnitNumberValue(classIndex, postNumber, countNumber);
}

bool clsEcardDataListener::IsLiftUpStart(qint32 classIndex) const
{
    // Unlike the other lookups, which give 0 or false for a class index below 1, this one gives
    // true.
    return classIndex < 1 || m_table.IsLiftUpStart(classIndex);
}

void clsEcardDataListener::raise(const QString& key, const QString& value) const
{
    if (m_sources.events)
        m_sources.events->RaisePrivateEvent(key, value);
}

void clsEcardDataListener::error(const QString& text) const
{
    if (m_sources.errors)
        m_sources.errors->RaiseError(text, VEZUVU_ERROR_MAINDATA);
}

QList<qint32> clsEcardDataListener::classesOf(const EcardControlBlock& block) const
{
    QList<qint32> indexes;
    const clsMainData* mainData = m_sources.mainData;
    if (!mainData)
        return indexes;
    // A block names its classes by course number, which may match several classes or none, or else
    // by one class name. An unmatched course number gives an empty list silently, while an unknown
    // class name is reported.
    if (block.courseNo) {
        const qint32 count = mainData->ClassCount();
        for (qint32 c = 1; c <= count; ++c) {
            const auto classData = mainData->ClassData(c);
            if (classData && classData->CourseNo() == *block.courseNo)
                indexes << c;
        }
    } else if (mainData->IsClassExist(block.className)) {
        indexes << mainData->ClassIndex(block.className);
    } else {
        error(QStringLiteral("クラスリストファイルに") + block.className + QStringLiteral("がありません"));
    }
    return indexes;
}

void clsEcardDataListener::LoadControlData(const std::optional<QStringList>& lines)
{
    // Progress is raised before the lines are looked at. Missing or empty lines and a failed load
    // end without the "100%" event.
    raise(LoadingEvent, QStringLiteral("0%"));
    if (!lines || lines->isEmpty())
        return;
    // The lines are parsed completely before the first block is applied, so a parse failure leaves
    // the table as it was. An exception from Apply would leave the earlier blocks in place.
    try {
        const EcardControlData data = EcardSettingsFile::readControlData(stationLines(*lines));
        for (const EcardControlBlock& block : data.blocks)
            m_table.Apply(block, classesOf(block));
    } catch (...) {
        error(QStringLiteral("Ｅカード　コントロールデータファイルが読み込めません"));
        return;
    }
    raise(LoadingEvent, QStringLiteral("100%"));
}

void clsEcardDataListener::ResetSettings()
{
    // The held keys go together with the log they came from; otherwise ServerHolds would go on
    // answering true for reads of the lost connection.
    m_tagLog.Clear();
    m_serverHeld.clear();
    m_table.Clear();
}

bool clsEcardDataListener::ServerHolds(const QString& regnlyText) const
{
    // The text is parsed and keyed again so that reads compare by content. It must be the same
    // LogKey that AddRegnlyFormat returns, since those are the keys kept in m_serverHeld.
    clsEcardTagData tagData;
    tagData.SetRegnlyFormat(regnlyText);
    return m_serverHeld.contains(clsEcardTagLog::LogKey(tagData));
}

void clsEcardDataListener::onExtraChangeData(const QString& keyword, const QString& value)
{
    if (keyword != ReaderLogKey)
        return;
    // Only the first comma separates the tag from the text. In "ログ,..." it stands at position 2,
    // so the REGNLY text starts at 3 and keeps further commas.
    const qsizetype comma = value.indexOf(u',');
    // AddRegnlyFormat returns the key even when the read is logged already, so a read made here
    // counts as held once its record comes back.
    if (comma >= 0 && QStringView(value).left(comma).trimmed() == u"ログ")
        m_serverHeld.insert(m_tagLog.AddRegnlyFormat(value.mid(comma + 1)));
    m_tagLogChanged = true;
}

void clsEcardDataListener::onMainDataStatus(const QString& item, const QString& value)
{
    // Waiting for "100%" of the save data gives one refresh for a whole replay instead of one for
    // each record.
    if (item != u"セーブデータ読込" || value != u"100%" || !m_tagLogChanged)
        return;
    m_tagLogChanged = false;
    raise(QStringLiteral("ECARD_REFRESH"), QString());
}
