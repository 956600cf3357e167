/*
 * Scores the holders of a card number against one read and hands back the one with the lowest
 * score, or null. A score adds the minutes from start to activation to the code of the course
 * check.
 */
#include "clsEcardIDSelector.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <common/CbasGeneral.h>

clsEcardIDSelector::clsEcardIDSelector(const clsMainData& mainData, const EcardCourseSettings& settings)
    : m_mainData(mainData)
    , m_settings(settings)
{
}

void clsEcardIDSelector::SelectByEcardDatabase(const clsEcardTagData& tagData,
                                              std::shared_ptr<clsRunnerData>& selectedRunner) const
{
    selectedRunner.reset();
    clsEcardPenaChecker checker(m_settings);
    checker.TagData = tagData;
    const auto ids = m_mainData.SearchIDSetFromEcard(tagData.EcardNo);
    if (!ids)
        return;
    // 64 bits: a penalty code may be as large as a 32-bit number and the
    // offsets are added to it.
    qint64 bestScore = 300;
    for (qint32 id : *ids) {
        if (!m_mainData.IsIDExist(id))
            continue;
        std::shared_ptr<clsRunnerData> runner = m_mainData.RunnerData(id);
        // A sole holder is taken without a check or a score, however badly the read fits.
        if (ids->count() == 1) {
            selectedRunner = runner;
            return;
        }
        checker.Execute(runner->ClassIndex());
        qint64 score = 0;
        // Without a start time, 150 stands in for the minutes: at penalty code 0 it loses to a
        // runner activated 5 minutes after the start. With a start time, "DNS" scores far above
        // the limit of 300.
        if (runner->StartTime().isZero())
            score = qint64(basCommonData::ParseResultCode(checker.PenaCheckResult)) + 150;
        else if (runner->Result() == u"DNS")
            score = 9999999;
        else
            score = CbasGeneral::TimeToMinutes(tagData.ActivateTime - runner->StartTime())
                + qint64(basCommonData::ParseResultCode(checker.PenaCheckResult));
        if (score < bestScore) {
            bestScore = score;
            selectedRunner = runner;
        }
    }
}
