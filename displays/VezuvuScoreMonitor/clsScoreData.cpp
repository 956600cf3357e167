#include "clsScoreData.h"

#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <common/NumberText.h>

#include <bit>
#include <cmath>
#include <limits>

const QString clsScoreData::ScoreRefreshEvent = QStringLiteral("SCORE_REFRESH");
const QString clsScoreData::ScoreRefreshData = QStringLiteral("DATA");
const QString clsScoreData::SectionScorePoint = QStringLiteral("SCORE_POINT");
const QString clsScoreData::FieldRawScore = QStringLiteral("素点");
const QString clsScoreData::FieldDeduction = QStringLiteral("減点");
const QString clsScoreData::FieldScore = QStringLiteral("スコア");

namespace {

const QString OptionInterval = QStringLiteral("減点率");
const QString OptionValue = QStringLiteral("減点値");
const QString OptionLimit = QStringLiteral("超過限界");
const QString ResultDisq = QStringLiteral("DISQ");
const QString ResultDsq = QStringLiteral("DSQ");

// The header names of the control-code column, in upper-case full-width form.
bool isCodeHeading(const QString& heading)
{
    static const QStringList names = {
        QStringLiteral("コントロール"), QStringLiteral("コントロールコード"), QStringLiteral("コード"),
        QStringLiteral("番号"),         QStringLiteral("コントロール番号"),   QStringLiteral("ユニット"),
        QStringLiteral("ユニット番号"),
    };
    return names.contains(heading);
}

// The number a text begins with, as single precision; a number a single
// cannot hold counts as none.
float singleValue(const QString& text)
{
    const double value = NumberText::leadingNumber(text);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return 0;
    return float(value);
}

// The number a text begins with, rounded to a whole number, halves to even;
// 0 when it does not fit 32 bits.
qint32 wholeValue(const QString& text)
{
    const double value = NumberText::roundHalfEven(NumberText::leadingNumber(text));
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min())
        || value > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(value);
}

QStringList trimmedItems(const QString& line)
{
    QStringList items = line.split(u',');
    for (QString& item : items)
        item = CbasGeneral::Trim(item);
    return items;
}

bool isBlank(const QString& line)
{
    return CbasGeneral::Trim(line).isEmpty();
}

// Seconds of the record that order equal scores: a runner's time is whole
// seconds in every list of the event, and 2^21 s (24 days) is far beyond a
// race.
constexpr int RecordSecondBits = 21;

// The normal placement of a runner as one number that CclsSort compares
// exactly: the score descending in the high bits, the record in whole
// seconds ascending in the low ones. Both fit the 53 bits a double holds
// exactly, so equal keys mean equal score and equal time, and no difference
// of times can outweigh a difference of points.
double placementKey(float score, TimeValue recordTime)
{
    if (score == 0)
        score = 0; // -0 and +0 are one score
    const quint32 bits = std::bit_cast<quint32>(score);
    // Ordered like the floats: negatives flipped whole, positives above them.
    const quint32 ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    const quint32 descending = ~ascending;
    const qint64 seconds =
        std::clamp<qint64>(recordTime.roundedSeconds(), 0, (qint64(1) << RecordSecondBits) - 1);
    return double((quint64(descending) << RecordSecondBits) | quint64(seconds));
}

// The order of the runners out of the normal placement, after all of it.
enum TailGroup { TailLate = 1, TailOtherDisqualified = 2, TailDisq = 3 };

} // namespace

clsScoreData::clsScoreData(clsMainDataEventReceiver& dataEvent, clsNetworkEventReceiver& networkEvent,
                           clsMainData& mainData, clsVezuvuEventSystem* eventSystem, QObject* parent)
    : QObject(parent), m_mainData(mainData), m_eventSystem(eventSystem),
      m_scorePoint(MaxClassIndex + 1, std::array<float, MaxControlCode + 1>{})
{
    connect(&dataEvent, &clsMainDataEventReceiver::MainDataRefresh, this, [this] { CalculateScore(); });
    connect(&networkEvent, &clsNetworkEventReceiver::OptionDataArrival, this,
            [this](const QString& key, const QStringList& lines) { onOptionDataArrival(key, lines); });
    connect(&networkEvent, &clsNetworkEventReceiver::NetworkDisconnect, this, [this] { ClearScorePoint(); });
    ClearScorePoint();
}

clsScoreData::~clsScoreData() = default;

std::shared_ptr<const ScoreRankList> clsScoreData::RankOrder(int classIndex) const
{
    if (classIndex < 1 || classIndex > int(m_rankOrder.size()))
        return nullptr;
    return m_rankOrder[size_t(classIndex - 1)];
}

std::shared_ptr<const ScoreRankList> clsScoreData::RankOrder(const QString& className) const
{
    for (size_t i = 0; i < m_rankOrderNames.size(); ++i)
        if (m_rankOrderNames[i].compare(className, Qt::CaseInsensitive) == 0)
            return m_rankOrder[i];
    return nullptr;
}

bool clsScoreData::HasRankOrder() const
{
    return m_calculated;
}

float clsScoreData::ScorePoint(int classIndex, int controlCode) const
{
    if (classIndex < 0 || classIndex > MaxClassIndex || controlCode < 0 || controlCode > MaxControlCode)
        return 0;
    return m_scorePoint[size_t(classIndex)][size_t(controlCode)];
}

void clsScoreData::ClearScorePoint()
{
    // The whole table, not only the classes the model holds now: the model
    // may already be empty when the line drops, and points of a class index
    // left over from an earlier event must not count in the next one.
    for (auto& row : m_scorePoint)
        row.fill(0);
    m_rankOrder.clear();
    m_rankOrderNames.clear();
    m_calculated = false;
}

void clsScoreData::RefreshScorePoint(const QStringList& lines)
{
    qsizetype n = 0;
    while (n < lines.size() && isBlank(lines[n]))
        ++n;
    if (n >= lines.size())
        return;

    // What each header position holds: -1 ignored, 0 the code, else a class index.
    constexpr int Ignored = -1;
    constexpr int CodeColumn = 0;
    QList<int> columns;
    for (const QString& item : trimmedItems(lines[n])) {
        const QString heading = CbasGeneral::ToFullWidth(item).toUpper();
        int column = Ignored;
        if (heading.isEmpty())
            column = Ignored;
        else if (isCodeHeading(heading))
            column = CodeColumn;
        else if (const qint32 classIndex = m_mainData.ClassIndex(item); classIndex >= 1 && classIndex <= MaxClassIndex)
            column = classIndex;
        columns << column;
    }

    for (++n; n < lines.size(); ++n) {
        if (isBlank(lines[n]))
            continue;
        const QStringList items = trimmedItems(lines[n]);
        const auto item = [&items](qsizetype i) { return i < items.size() ? items[i] : QString(); };
        qint32 code = 0;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i] == CodeColumn)
                code = wholeValue(item(i));
        // A code the table has no row for is not stored.
        if (code < 0 || code > MaxControlCode)
            continue;
        for (auto& row : m_scorePoint)
            row[size_t(code)] = 0;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i] > CodeColumn)
                m_scorePoint[size_t(columns[i])][size_t(code)] = singleValue(item(i));
    }
}

void clsScoreData::CalculateScore()
{
    m_rankOrder.clear();
    m_rankOrderNames.clear();
    addScoreFields();

    clsEcardTagData card;
    const qint32 classCount = m_mainData.ClassCount(mdcAll);
    m_rankOrder.reserve(size_t(classCount));
    m_rankOrderNames.reserve(size_t(classCount));
    for (qint32 c = 1; c <= classCount; ++c) {
        const std::shared_ptr<clsClassData> classData = m_mainData.ClassData(c);
        m_rankOrderNames.push_back(classData ? classData->ClassName() : QString());
        m_rankOrder.push_back(classData ? calculateClass(c, *classData, card) : std::make_shared<ScoreRankList>());
    }
    m_calculated = true;

    if (m_eventSystem)
        m_eventSystem->RaisePrivateEvent(ScoreRefreshEvent, ScoreRefreshData);
}

void clsScoreData::addScoreFields()
{
    // The score fields join the model's runner option columns, so the
    // program's participant list carries them.
    Collection<QString> optionList = m_mainData.RunnerOptionList();
    Collection<QString> captionList = m_mainData.RunnerOptionCaptionList();
    bool changed = false;
    for (const QString& field : {FieldRawScore, FieldDeduction, FieldScore}) {
        if (CbasGeneral::IsInCollection(field, optionList))
            continue;
        if (!optionList.contains(field))
            optionList.add(field, field);
        if (!captionList.contains(field))
            captionList.add(field, field);
        changed = true;
    }
    if (changed) {
        m_mainData.SetRunnerOptionList(std::move(optionList));
        m_mainData.SetRunnerOptionCaptionList(std::move(captionList));
    }
}

std::shared_ptr<ScoreRankList> clsScoreData::calculateClass(qint32 classIndex, const clsClassData& classData,
                                                            clsEcardTagData& card)
{
    const Collection<QString>& options = classData.OptionDataValue();
    const qint32 interval = wholeValue(CbasGeneral::GetCollectionItem(OptionInterval, options, QString()));
    const float value = singleValue(CbasGeneral::GetCollectionItem(OptionValue, options, QString()));
    const QString limitText = CbasGeneral::Trim(CbasGeneral::GetCollectionItem(OptionLimit, options, QString()));
    const qint32 lateLimit = limitText.isEmpty() ? -1 : wholeValue(limitText);
    const TimeValue limitTime = classData.LimitTime();
    // A class past the table earns no points.
    static const std::array<float, MaxControlCode + 1> noPoints{};
    const auto& points = classIndex <= MaxClassIndex ? m_scorePoint[size_t(classIndex)] : noPoints;

    // Each sort line carries its entry's position in entries. Equal keys
    // come out latest first, so ties stand in reverse runner order.
    CclsSort rankList;
    CclsSort placed;
    CclsSort tail;
    std::vector<std::shared_ptr<clsRunnerScoreData>> entries;
    entries.reserve(size_t(classData.Runners().count()));

    for (const std::shared_ptr<clsRunnerData>& runner : classData.Runners()) {
        if (!runner)
            continue;
        card.SetRegnlyFormat(runner->EcardLog());
        // A log that does not read whole scores nothing and keeps the
        // runner's fields from the last good reading.
        if (!card.IsValid())
            continue;

        auto entry = std::make_shared<clsRunnerScoreData>();
        entry->RunnerData = runner;

        float score = 0;
        std::array<bool, MaxControlCode + 1> seen{};
        for (int position = 1; position <= card.ReadingUnitPosIndex; ++position) {
            const qint32 code = card.ControlNum(position);
            if (code < 0 || code > MaxControlCode || seen[size_t(code)])
                continue;
            seen[size_t(code)] = true;
            score += points[size_t(code)];
        }
        const float rawScore = score;

        const TimeValue recordTime = runner->RecordTime();
        if (limitTime > TimeValue() && recordTime > limitTime) {
            const qint64 overtime = CbasGeneral::TimeToSeconds(recordTime - limitTime);
            if (lateLimit > 0 && overtime >= lateLimit) {
                score = 0;
                entry->IsLate = true;
            } else if (interval > 0) {
                // Every interval begun counts whole: 1 to I seconds over is one.
                const double started = std::floor(double(overtime - 1) / double(interval) + 1);
                score -= float(started) * value;
            }
        }

        entry->RawScore = rawScore;
        entry->Deduction = rawScore - score;
        if (runner->Disquarify())
            score = 0;
        entry->Score = score;

        const qint64 at = qint64(entries.size());
        if (runner->Disquarify()) {
            entry->Rank = runner->ReferRecord() ? clsRunnerScoreData::RankReference : clsRunnerScoreData::RankNone;
            const QString result = runner->Result();
            tail.AddLong(result == ResultDisq || result == ResultDsq ? TailDisq : TailOtherDisqualified, at);
        } else if (entry->IsLate) {
            entry->Rank = runner->ReferRecord() ? clsRunnerScoreData::RankReference : clsRunnerScoreData::RankNone;
            tail.AddLong(TailLate, at);
        } else {
            const double key = placementKey(entry->Score, recordTime);
            if (runner->ReferRecord())
                entry->Rank = clsRunnerScoreData::RankReference;
            else
                rankList.AddLong(key, at);
            placed.AddLong(key, at);
        }

        Collection<QString> fields = runner->OptionDataValue();
        CbasGeneral::SetCollectionItem(fields, clsRunnerScoreData::ScoreText(entry->Score), FieldScore);
        CbasGeneral::SetCollectionItem(fields, clsRunnerScoreData::ScoreText(entry->RawScore), FieldRawScore);
        CbasGeneral::SetCollectionItem(fields, clsRunnerScoreData::ScoreText(entry->Deduction), FieldDeduction);
        runner->SetOptionDataValue(std::move(fields));

        entries.push_back(std::move(entry));
    }

    rankList.CalcRankOrder();
    for (int i = 1; i <= rankList.Count(); ++i)
        entries[size_t(rankList.LongItem(i))]->Rank = rankList.LineObject(i).RankOrder;

    auto list = std::make_shared<ScoreRankList>();
    list->reserve(entries.size());
    for (const CclsSort* part : {&placed, &tail})
        for (int i = 1; i <= part->Count(); ++i)
            list->push_back(entries[size_t(part->LongItem(i))]);
    return list;
}

void clsScoreData::onOptionDataArrival(const QString& key, const QStringList& lines)
{
    if (key == SectionScorePoint)
        RefreshScorePoint(lines);
}
