/*
 * Finds the Emit course that a stored card read fits best. The constructor turns the event's
 * classes into a list of courses, Read turns a stored text into a card number and punches, and Fit
 * compares such a read with the courses. Fit first works out the lowest score each class could
 * reach and then matches in full, lowest first, until no better result is possible. The course
 * list is filled only in the constructor, so one object can fit many reads.
 */
#include "EcardPreRunFit.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <common/NumberText.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/EcardText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <bitset>
#include <stdexcept>

namespace {

const QString RecordTimeFormat = QStringLiteral("h:nn:ss");

} // namespace

EcardPreRunFit::EcardPreRunFit(const clsMainData& mainData, const EcardCourseSettings& settings)
{
    const qint32 count = mainData.ClassCount(0);
    for (qint32 c = 1; c <= count; ++c) {
        std::shared_ptr<clsClassData> classData;
        try {
            classData = mainData.ClassData(c);
        } catch (const std::out_of_range&) {
            // An index the data model refuses ends the list; the courses gathered so far are kept.
            break;
        }
        if (!classData || classData->PunchType() != u"ＥＭＩＴ")
            continue;
        Course course{c, classData->ClassName(), EcardCourseCodes(settings, c), {}};
        const int u = course.codes.ControlCount();
        if (u < 1)
            continue;
        // The last control is left out. A course with one control therefore has an empty list, and
        // its lower bound in Fit is just its class index.
        for (int q = 1; q < u; ++q) {
            std::vector<qint32> codes;
            const qint32 alternatives = settings.EcardUnitCountValue(c, q);
            for (qint32 a = 1; a <= alternatives; ++a)
                codes.push_back(settings.EcardUnitNumberValue(c, q, a));
            course.earlierCodes.push_back(std::move(codes));
        }
        m_courses.push_back(std::move(course));
    }
}

EcardPreRunRead EcardPreRunFit::Read(const QString& stored)
{
    EcardPreRunRead read;
    QString text = stored;
    if (text.endsWith(u';'))
        text.chop(1);
    const QStringList e = text.split(u',');
    const qsizetype u = e.size() - 1;
    if (u < 1)
        return read;

    QString cardField = e[1];
    // The brackets become commas, so that a field such as 12(345) splits into parts and GetField
    // can pick one by number.
    cardField.replace(u'(', u',').replace(u')', u',');
    const std::optional<double> card = NumberText::readNumber(CbasGeneral::GetField(cardField, 2, QStringLiteral(",")));
    if (!card)
        return read;
    read.cardNumber = qint32(NumberText::roundHalfEven(*card));

    // Codes stand at fields 6, 8, 10 and so on, each followed by its time. With u = 9 two punches
    // are read; with u = 8 the code in field 8 has no time, so the read ends incomplete with one
    // punch.
    for (qsizetype k = 6; k <= u; k += 2) {
        // A full list ends the loop normally, so a longer text still counts as complete and its
        // further punches are ignored.
        if (read.punches.size() >= EcardPreRunRead::MaxPunches)
            break;
        const std::optional<TimeValue> time =
            k + 1 <= u ? EcardText::readTimeOfDay(e[k + 1].trimmed()) : std::nullopt;
        if (!time)
            return read;
        read.punches.append(EcardPunch{NumberText::leadingWholeNumber(e[k]), *time});
    }
    read.complete = true;
    return read;
}

EcardPreRunRead EcardPreRunFit::Fit(EcardPreRunRead read) const
{
    read.course.clear();
    read.record.clear();
    if (!read.complete)
        return read;
    // The codes the read holds with a time: a control before the last can
    // only be matched by one of them. Codes beyond the set count as held.
    std::bitset<1024> held;
    for (const EcardPunch& punch : read.punches)
        if (!punch.time.isZero())
            held.set(size_t(std::clamp(punch.code, 0, 1023)));
    // Codes of 1023 and above share this bit. Setting it can only lower a bound, so no class is
    // ruled out too early.
    held.set(1023);
    auto isHeld = [&held](qint32 code) { return held.test(size_t(std::clamp(code, 0, 1023))); };

    // Each class's score is at least its index plus 100 for every control
    // before the last whose units the read does not hold. The classes are
    // matched in full from the lowest bound up, until the bound passes the
    // best score found: no class left could rank first.
    std::vector<std::pair<qint32, const Course*>> bounds;
    bounds.reserve(m_courses.size());
    for (const Course& course : m_courses) {
        int surelyMissing = 0;
        // none_of is true for an empty list, so a control without unit codes counts as surely
        // missing.
        for (const std::vector<qint32>& codes : course.earlierCodes)
            if (std::none_of(codes.begin(), codes.end(), isHeld))
                ++surelyMissing;
        // Class 7 with two such controls gets 207.
        bounds.emplace_back(surelyMissing * 100 + course.classIndex, &course);
    }
    std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    struct Scored {
        const Course* course;
        qint32 score;
        QString record;
    };
    std::vector<Scored> scored;
    qint32 bestScore = 0;
    for (const auto& [bound, coursePointer] : bounds) {
        // Only a strictly higher bound stops the search: with a best score of 101 from class 1,
        // class 101 with nothing missing reaches the same score and must still be matched.
        if (!scored.empty() && bound > bestScore)
            break;
        const Course& course = *coursePointer;
        const EcardPunchMatch match = EcardPunchMatching::MatchPunches(
            course.codes, read.punches, EcardPunchMatch::CleanToReadingUnit | EcardPunchMatch::CleanThroughFinish);
        const int u = course.codes.ControlCount();
        qint32 score = course.classIndex;
        QString record;
        if (match.missing == 0) {
            record = !match.finishTime.isZero()
                ? QStringLiteral(" ＯＫ ") + CbasGeneral::FormatTime(match.finishTime, RecordTimeFormat)
                : QStringLiteral("<ラスポまで> ") + CbasGeneral::FormatTime(match.controlTime[size_t(u) - 1], RecordTimeFormat);
        } else {
            record = u'P' + QString::number(match.missing);
            // The early stop relies on this code being at least match.missing; a smaller one would
            // put the score below its bound.
            score += basCommonData::ParseResultCode(record) * 100;
        }
        bestScore = scored.empty() ? score : std::min(bestScore, score);
        scored.push_back(Scored{&course, score, record});
    }
    // Ranked in class order, so that among equal scores (past 100 classes)
    // the later class ranks first, as when every class is ranked.
    std::sort(scored.begin(), scored.end(),
              [](const Scored& a, const Scored& b) { return a.course->classIndex < b.course->classIndex; });
    SortData ranking;
    QHash<qint32, const Course*> byIndex;
    QHash<qint32, QString> records;
    for (const Scored& entry : scored) {
        ranking.Add(entry.score, QString::number(entry.course->classIndex));
        byIndex.insert(entry.course->classIndex, entry.course);
        records.insert(entry.course->classIndex, entry.record);
    }
    if (ranking.Count() > 0) {
        const qint32 best = ranking.Key(1).toInt();
        read.course = byIndex.value(best)->name;
        read.record = records.value(best);
    }
    return read;
}
