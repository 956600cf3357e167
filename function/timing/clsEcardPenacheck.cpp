/*
 * Checks one REGNLY e-card text against the course of the runner's class and works out the penalty
 * mark, start, goal and result times and the leg times. Check does all the work in order: parse
 * the head of the text, find the runner, collect the punches, match them, then derive the times.
 * LapData and the functions that build record fields read what it left in the members, so they
 * come after it. AbnormalData is not cleared by Check, so each text needs a new object, and the
 * flag has to be tested before the results are used.
 */
#include "clsEcardPenacheck.h"

#include "clsEcardControl.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/EcardPunchMatch.h>
#include <data/ecard/EcardText.h>
#include <data/main/clsMainData.h>

#include <QStringList>

#include <stdexcept>

namespace {

using CbasGeneral::HmsPattern;

const QString FileFault = QStringLiteral("ファイル異常");
const QString UnknownCard = QStringLiteral("未登録カード");
// Marks a control without a time. LapText writes it as "-2", because it is exactly minus two days.
constexpr TimeValue NoLeg = TimeValue::fromMilliseconds(-2 * TimeValue::MsPerDay);

// Rounds before taking the remainder, so 23:59:59.7 becomes 0:00:00 and not 24:00:00. The
// remainder keeps the sign of a negative value, hence the added day: minus one second becomes
// 23:59:59.
TimeValue timeOfDay(TimeValue value)
{
    qint64 ms = value.roundedToSecond().milliseconds() % TimeValue::MsPerDay;
    if (ms < 0)
        ms += TimeValue::MsPerDay;
    return TimeValue::fromMilliseconds(ms);
}

} // namespace

clsEcardPenacheck::clsEcardPenacheck(const clsMainData& mainData, const EcardCourseSettings& settings,
                                     const Collection<qint32>& spareCards)
    : m_mainData(mainData), m_settings(settings), m_spareCards(spareCards)
{
}

clsEcardPenacheck::clsEcardPenacheck(const clsMainData& mainData, const clsEcardControl& control)
    : clsEcardPenacheck(mainData, control, control.SpareCardNumDataSet())
{
}

void clsEcardPenacheck::SetRegnlyData(const QString& text)
{
    Check(text, std::nullopt);
}

void clsEcardPenacheck::CheckForRunner(const QString& text, qint32 runnerId)
{
    Check(text, runnerId);
}

// Legs count from 1. An index past the stored legs but within MaxLegs gives a zero time; anything
// outside 1 to MaxLegs throws.
TimeValue clsEcardPenacheck::LapData(int index) const
{
    if (index < 1 || index > MaxLegs)
        throw std::out_of_range("leg index out of range");
    return size_t(index) <= m_legs.size() ? m_legs[size_t(index) - 1] : TimeValue();
}

QString clsEcardPenacheck::LapText(TimeValue leg)
{
    if (leg >= TimeValue())
        return CbasGeneral::FormatTime(leg, HmsPattern);
    // Negative legs are written as whole days, not as a clock time: the marker gives "-2", while a
    // leg of minus 30 seconds rounds to "0".
    return QString::number(qint64(NumberText::roundHalfEven(leg.days())));
}

QString clsEcardPenacheck::EcardLogFields(qint32 runnerId) const
{
    return QString::number(runnerId) + QStringLiteral(",REGNLY,") + m_text;
}

QString clsEcardPenacheck::AutoTimingFields(qint32 runnerId) const
{
    // A clean run is sent as an empty field: runner 12 with "OK" starts "12,,", with "P1" it
    // starts "12,P1,".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(runnerId)
        .arg(PenaCheck == u"OK" ? QString() : PenaCheck, CbasGeneral::FormatTime(ResultTime, HmsPattern),
             CbasGeneral::FormatTime(GoalTime, HmsPattern));
}

QString clsEcardPenacheck::LapFields() const
{
    QString record = QString::number(ID);
    for (int leg = 1; leg <= LapCount; ++leg)
        record += u',' + LapText(LapData(leg));
    return record;
}

void clsEcardPenacheck::Check(const QString& text, std::optional<qint32> runnerId)
{
    // The text is kept as received, with its closing semicolon, for EcardLogFields; only the copy
    // being parsed loses it.
    m_text = text;
    QString body = text;
    if (body.endsWith(u';'))
        body.chop(1);
    // Splitting gives at least one field even for an empty text, so e[0] exists. U is the last
    // valid index.
    const QStringList e = body.split(u',');
    const int U = int(e.size()) - 1;

    if (const std::optional<TimeValue> read = EcardText::readRegnlyDate(e[0])) {
        CardReadTime = timeOfDay(*read);
    } else {
        AbnormalData = true;
        ErrorComment = FileFault;
    }
    if (const std::optional<qint32> card = EcardText::regnlyCardNumber(body)) {
        EcardNo = *card;
    } else {
        AbnormalData = true;
        ErrorComment = FileFault;
    }
    if (AbnormalData)
        return;

    qint32 id = 0;
    if (runnerId) {
        // A runner named by the caller is taken as given; the card number is not compared with the
        // runner's own.
        id = *runnerId;
        if (m_mainData.IsEmptyID(id)) {
            AbnormalData = true;
            ErrorComment = UnknownCard;
            return;
        }
    } else {
        id = m_mainData.SearchIDfromEcardNum(EcardNo);
        if (id == 0) {
            // A spare card without a runner is not abnormal. The check ends with SpareCard set and
            // no ID, leaving the caller to name the runner through CheckForRunner.
            if (m_spareCards.contains(QString::number(EcardNo))) {
                SpareCard = true;
            } else {
                AbnormalData = true;
                ErrorComment = UnknownCard;
            }
            return;
        }
        if (m_mainData.IsEmptyID(id)) {
            if (!SpareCard) {
                AbnormalData = true;
                ErrorComment = UnknownCard;
            }
            return;
        }
    }

    // Both ways of finding the ID have already returned for an empty one, so the runner is used
    // without a null test.
    const auto runner = m_mainData.RunnerData(id);
    const qint32 classIndex = runner->ClassIndex();
    // A runner of a class the settings do not know runs a course without
    // controls: only a clean card of the reading unit alone is "OK".
    EcardCourseCodes course;
    // Stays true when the settings throw, so times of an unknown class are not shifted to a
    // scheduled start.
    bool liftUp = true;
    try {
        course = EcardCourseCodes(m_settings, classIndex);
        liftUp = m_settings.IsLiftUpStart(classIndex);
    } catch (const std::out_of_range&) {
    }
    const int u = course.ControlCount();
    LapCount = u + 1;
    ID = id;

    QList<EcardPunch> punches;
    // Punches are pairs of code and time from index 6 on. With U = 9 there are two, at 6/7 and
    // 8/9; with U = 8 the second code has no time and the text is rejected.
    for (int j = 1; 2 * j + 4 <= U; ++j) {
        if (j > MaxPunches) {
            AbnormalData = true;
            ErrorComment = FileFault;
            return;
        }
        EcardPunch punch;
        punch.code = NumberText::leadingWholeNumber(e[2 * j + 4]);
        const std::optional<TimeValue> time =
            2 * j + 5 <= U ? EcardText::readTimeOfDay(e[2 * j + 5]) : std::optional<TimeValue>();
        if (!time) {
            AbnormalData = true;
            ErrorComment = FileFault;
            return;
        }
        punch.time = *time;
        punches.append(punch);
    }

    const bool punchingFinish = course.IsPunchingFinish();
    const EcardPunchMatch match = EcardPunchMatching::MatchPunches(
        course, punches, punchingFinish ? EcardPunchMatch::CleanThroughFinish : EcardPunchMatch::CleanToReadingUnit);
    PenaCheck.clear();
    if (match.clean != EcardPunchMatch::NotClean) {
        PenaCheck = QStringLiteral("OK");
    } else {
        // The order sets the precedence: a missing finish punch gives DNQ even if the last control
        // is missing too, and missing controls are counted only when neither applies.
        if (punchingFinish && match.finishPunch == 0)
            PenaCheck = QStringLiteral("DNQ");
        if (u > 0 && !match.lastControlFound() && PenaCheck.isEmpty())
            PenaCheck = QStringLiteral("DNF");
        if (PenaCheck.isEmpty()) {
            if (match.missing == 0)
                PenaCheck = QStringLiteral("OK");
            else if (match.missing == 1 && !punches.isEmpty() && course.Accepts(1, punches[0].code)
                     && punches[0].time.isZero())
                PenaCheck = QStringLiteral("Error");
            else
                PenaCheck = u'P' + QString::number(match.missing);
        }
    }

    const TimeValue r = match.readingUnitTime;
    const TimeValue f = match.finishTime;
    // Punch times run on the card's own clock, and the reading unit ties that clock to the time of
    // day. Read at 11:00:00 with r = 0:50:00 and f = 0:48:00, the start is 10:10:00 and the goal
    // 10:58:00.
    if (!r.isZero()) {
        StartTime = CardReadTime - r;
        if (!f.isZero())
            GoalTime = CardReadTime - r + f;
    }
    if (!f.isZero())
        ResultTime = f;

    m_legs.assign(size_t(u) + 1, TimeValue());
    TimeValue previous;
    for (int c = 1; c <= u; ++c) {
        const TimeValue t = match.controlTime[size_t(c) - 1];
        if (!t.isZero()) {
            m_legs[size_t(c) - 1] = t - previous;
            previous = t;
        } else {
            // previous stays at the last control found, so the next leg spans the gap: times 5:00,
            // none, 12:00 give legs 5:00, -2, 7:00.
            m_legs[size_t(c) - 1] = NoLeg;
        }
    }
    // Without a finish time the last leg is zero, not the marker used for controls.
    m_legs[size_t(u)] = f.isZero() ? TimeValue() : f - previous;

    if (liftUp)
        return;
    // Leg 1 and the result run from the scheduled start, not from the
    // moment the card's clock started. A leg without data stays -2.
    const TimeValue d = runner->StartTime() - StartTime;
    // Scheduled at 10:15:00 with the card clock started at 10:10:00, d is 5:00 and a first leg of
    // 8:00 becomes 3:00. Without r there is no StartTime to compare, so nothing is shifted.
    if (!r.isZero() && u >= 1 && !match.controlTime[0].isZero())
        m_legs[0] -= d;
    if (punchingFinish && !f.isZero() && !r.isZero())
        ResultTime -= d;
    else
        ResultTime = TimeValue();
}
