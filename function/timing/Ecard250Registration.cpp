#include "Ecard250Registration.h"

#include "EcardSubstitutionRead.h"
#include "clsEcardControl.h"
#include "clsEcardPenacheck.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <data/ecard/EcardText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QSet>

#include <set>
#include <stdexcept>

namespace {

const QString EmitPunchType = QStringLiteral("ＥＭＩＴ");
const TimeValue StartTolerance = TimeValue::fromSeconds(30);

QString withCard(QString text, qint32 from, qint32 to)
{
    return text.replace(u'(' + QString::number(from) + u')', u'(' + QString::number(to) + u')');
}

// The text after its read time.
QString afterReadTime(const QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? QString() : text.mid(comma + 1);
}

bool alreadyRegistered(const clsRunnerData& runner, const clsEcardPenacheck& check)
{
    if (afterReadTime(runner.EcardLog()) != afterReadTime(check.RegnlyData()))
        return false;
    const clsResultMatrix& result = runner.ResultMatrix();
    if (result.AutoRecordTime() != check.ResultTime)
        return false;
    return check.PenaCheck == u"OK" ? result.AutoResult().isEmpty() : result.AutoResult() == check.PenaCheck;
}

struct Lists {
    QList<Ecard250Record> laps, logs, finish, spare;
    bool send = false;

    void addRunner(const clsEcardPenacheck& check, qint32 id)
    {
        logs << Ecard250Record{QStringLiteral("Ｅカードログ"), check.EcardLogFields(id)};
        finish << Ecard250Record{QStringLiteral("自動計時データ"), check.AutoTimingFields(id)};
        laps << Ecard250Record{QStringLiteral("ラップ"), check.LapFields()};
        send = true;
    }
};

} // namespace

namespace Ecard250Registration {

QString ChooseSubstitute(const QString& text, const clsMainData& mainData, const clsEcardControl& control,
                         const EcardSubstitutionRead& substitution)
{
    const qint32 physic = EcardText::regnlyCardNumber(text).value_or(0);
    if (!substitution.IsPhysicNumExist(physic))
        return text;
    QList<qint32> candidates{physic};
    for (qint32 logic : substitution.PhysicToLogic(physic))
        if (!candidates.contains(logic)) // the physical number itself is scored once
            candidates << logic;
    SortData ranking;
    for (qint32 candidate : candidates) {
        clsEcardPenacheck check(mainData, control);
        check.SetRegnlyData(withCard(text, physic, candidate));
        int score = 0;
        if (!mainData.IsEmptyID(check.ID)) {
            const TimeValue gap = mainData.RunnerData(check.ID)->StartTime() - check.StartTime;
            if (gap > StartTolerance || gap < TimeValue() - StartTolerance)
                score += 100;
        }
        if (check.PenaCheck != u"OK")
            score += 98;
        ranking.Add(score, QString::number(candidate));
    }
    return withCard(text, physic, ranking.Key(1).toInt());
}

QString ListLine(const clsEcardPenacheck& check, const clsMainData& mainData)
{
    if (check.SpareCard)
        return u'<' + QString::number(check.EcardNo) + QStringLiteral("> 【予備Ｅカード】");
    if (check.AbnormalData || !mainData.IsIDExist(check.ID))
        return QString();
    const auto runner = mainData.RunnerData(check.ID);
    return u'<' + QString::number(check.EcardNo) + QStringLiteral("> ")
        + CbasGeneral::AlignByteWidth(basCommonData::FormatRunnerField(mainData, *runner, 20), 8, false, false) + u' '
        + CbasGeneral::AlignByteWidth(basCommonData::FormatRunnerField(mainData, *runner, 4), 16, false, false) + u' '
        + check.PenaCheck;
}

QString AbnormalLine(qint32 physicNum, const clsEcardPenacheck& check)
{
    return u'<' + QString::number(physicNum) + QStringLiteral("> 【異常データ】 ") + check.ErrorComment;
}

QString PreRunLine(qint32 cardNum)
{
    return QStringLiteral("試走・ポ確データ <") + QString::number(cardNum) + u'>';
}

Ecard250Messages Build(const QList<Ecard250PendingRead>& pending, const clsMainData& mainData,
                       const clsEcardControl& control)
{
    Ecard250Messages messages;
    Lists lists;
    std::set<qint32> marked;
    for (const Ecard250PendingRead& read : pending) {
        if (read.preRun) {
            if (!read.text.isEmpty()) {
                lists.logs << Ecard250Record{QStringLiteral("Ｅカード試走データ"), read.text};
                lists.send = true;
            }
            continue;
        }
        if (!read.check)
            continue;
        messages.sendClassMessage = true;
        clsEcardPenacheck& check = *read.check;
        if (check.SpareCard) {
            lists.spare << Ecard250Record{QStringLiteral("Ｅカード予備データ"), check.RegnlyData()};
            const qint32 user = control.SpareCardUserID(check.EcardNo);
            if (user == 0 || !mainData.IsIDExist(user) || check.EcardNo == 0)
                continue;
            const auto runner = mainData.RunnerData(user);
            marked.insert(runner->ClassIndex());
            // Judged as the user's own card, for the user: the user's class,
            // start and records, even when another runner holds that number.
            if (runner->EcardNum() == 0)
                continue;
            clsEcardPenacheck forUser(mainData, control);
            forUser.CheckForRunner(withCard(check.RegnlyData(), check.EcardNo, runner->EcardNum()), user);
            if (forUser.AbnormalData)
                continue;
            lists.addRunner(forUser, user);
            continue;
        }
        if (!mainData.IsIDExist(check.ID))
            continue;
        const auto runner = mainData.RunnerData(check.ID);
        marked.insert(runner->ClassIndex());
        if (alreadyRegistered(*runner, check))
            continue;
        lists.addRunner(check, runner->ID());
    }

    for (qint32 classIndex : marked) {
        std::shared_ptr<clsClassData> classData;
        try {
            classData = mainData.ClassData(classIndex);
        } catch (const std::out_of_range&) {
            continue; // a runner of a class no longer in the table
        }
        if (!classData || classData->PunchType() == EmitPunchType)
            continue;
        messages.classRecords << Ecard250Record{
            QStringLiteral("クラス情報"), classData->ClassName() + QStringLiteral(",,")
                + QString::number(control.EcardControlCount(classIndex)) + QStringLiteral(",,,,,,") + EmitPunchType};
    }
    if (lists.send)
        messages.registration = lists.laps + lists.logs + lists.finish + lists.spare;
    else
        messages.registration = lists.spare;
    return messages;
}

} // namespace Ecard250Registration
