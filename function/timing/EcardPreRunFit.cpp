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
            break;
        }
        if (!classData || classData->PunchType() != u"ＥＭＩＴ")
            continue;
        Course course{c, classData->ClassName(), EcardCourseCodes(settings, c)};
        if (course.codes.ControlCount() < 1)
            continue;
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
    cardField.replace(u'(', u',').replace(u')', u',');
    const std::optional<double> card = NumberText::readNumber(CbasGeneral::GetField(cardField, 2, QStringLiteral(",")));
    if (!card)
        return read;
    read.cardNumber = qint32(NumberText::roundHalfEven(*card));

    for (qsizetype k = 6; k <= u; k += 2) {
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
    SortData ranking;
    QHash<qint32, const Course*> byIndex;
    QHash<qint32, QString> records;
    for (const Course& course : m_courses) {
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
            score += basCommonData::ParseResultCode(record) * 100;
        }
        ranking.Add(score, QString::number(course.classIndex));
        byIndex.insert(course.classIndex, &course);
        records.insert(course.classIndex, record);
    }
    if (ranking.Count() > 0) {
        const qint32 best = ranking.Key(1).toInt();
        read.course = byIndex.value(best)->name;
        read.record = records.value(best);
    }
    return read;
}
