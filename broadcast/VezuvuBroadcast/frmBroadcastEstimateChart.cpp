/*
 * Works out where runners still out would rank among the finished ones and how firm the finished
 * order is. Build has to succeed before Draw: it chains the finished cards in result order, then
 * takes the runners still out in start order and either counts them at the leader or hands them to
 * Place. The attachment count of a finished card is the link between the two parts: it says how
 * many runners still out might come in directly above that card. The marks are found by summing
 * these counts down the chain.
 */
#include "frmBroadcastEstimateChart.h"

#include "BroadcastPicture.h"

#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

namespace {

const TimeValue FifteenMinutes = TimeValue::fromHms(0, 15, 0);

QString countMark(qint32 count)
{
    return QStringLiteral("↑") + QString::number(count) + QStringLiteral("人");
}

} // namespace

bool BroadcastEstimateChart::Build(const QString& className, TimeValue now)
{
    // Everything from an earlier build goes first, since the cursor points into the finished
    // cards; a return of false therefore leaves both chains empty.
    m_finished.clear();
    m_stillOut.clear();
    m_cursor = nullptr;
    m_class = nullptr;
    m_resultCount = 0;
    if (!m_mainData.IsClassExist(className))
        return false;
    const std::shared_ptr<clsClassData> classData = m_mainData.ClassData(className);
    if (!classData)
        return false;
    const RunnerCollection& results = classData->ResultOrder();
    // Disqualified runners stand last: one at the head means no valid result yet.
    if (results.count() == 0 || results.item(1)->Disquarify())
        return false;
    // A plain pointer is kept, so the class has to stay alive elsewhere for as long as Draw may
    // run.
    m_class = classData.get();
    // Includes disqualified runners, so it can be higher than the number of cards.
    m_resultCount = results.count();

    // Pinch runners and reference records keep their cards; the head is the
    // leader whatever its rank says.
    for (const auto& runner : results) {
        if (runner->Disquarify())
            continue;
        // Taken before the new card is added, while back() is still the card above it.
        clsFinishedRunnerTag* previous = m_finished.empty() ? nullptr : &m_finished.back();
        clsFinishedRunnerTag& tag = m_finished.emplace_back(m_mainData);
        tag.setRunnerData(runner.get());
        if (previous) {
            tag.setPrevTag(previous);
            previous->setNextTag(&tag);
        }
    }

    // The head was found not disqualified, so there is at least one card. The cursor starts at the
    // slowest one because the earliest starters have been running longest.
    m_cursor = &m_finished.back();
    clsFinishedRunnerTag& head = m_finished.front();
    for (const auto& runner : classData->StartOrder()) {
        if (runner->Status() != rdsNoRet)
            continue;
        // A runner with no start time, or one whose start is still to come, could beat anybody and
        // is counted at the leader. A start at 10:05 seen at 10:20 gives a running time of 15
        // minutes.
        const TimeValue start = runner->StartTime();
        if (!start.isZero() && start < now)
            Place(runner.get(), now - start);
        else
            head.setAttachmentCount(head.AttachmentCount() + 1);
    }
    return true;
}

void BroadcastEstimateChart::Place(const clsRunnerData* runner, TimeValue running)
{
    if (m_finished.empty())
        return;
    clsFinishedRunnerTag& head = m_finished.front();
    const TimeValue lead = head.RunnerData() ? head.RunnerData()->RecordTime() : TimeValue();
    // Below both 80 % of the leader's time and the leader's time less 15
    // minutes, a runner is too far from the lead to place; in whole
    // milliseconds, 5 E < 4 Lead is E < 0.8 Lead exactly.
    if (5 * running.milliseconds() < 4 * lead.milliseconds() && running < lead - FifteenMinutes) {
        head.setAttachmentCount(head.AttachmentCount() + 1);
        return;
    }
    // With results of 30, 35 and 40 minutes and a running time of 35, the cursor passes 40 and 35
    // and stops at 30: an equal time puts the runner above the finished one. An empty cursor means
    // he would still lead.
    while (m_cursor && m_cursor->RunnerData()
           && CbasGeneral::TextToDate(m_cursor->RunnerData()->Result(), TimeValue()) >= running)
        m_cursor = m_cursor->PrevTag();

    clsNotFinishRunnerTag* previous = m_stillOut.empty() ? nullptr : &m_stillOut.back();
    clsNotFinishRunnerTag& tag = m_stillOut.emplace_back();
    tag.setRunnerData(runner);
    tag.setEstimatedTime(running);
    tag.setUpperTag(m_cursor);
    tag.setLowerTag(m_cursor ? m_cursor->NextTag() : &head);
    // A runner already slower than the last card has no lower card and threatens nobody, so he is
    // counted nowhere.
    if (clsFinishedRunnerTag* lower = tag.LowerTag())
        lower->setAttachmentCount(lower->AttachmentCount() + 1);
    if (previous) {
        tag.setPrevTag(previous);
        previous->setNextTag(&tag);
    }
}

float BroadcastEstimateChart::PictureHeight() const
{
    if (m_finished.empty())
        return 0;
    const clsFinishedRunnerTag& last = m_finished.back();
    return last.Position() + last.Height() + 720;
}

const clsRunnerData* BroadcastEstimateChart::Draw(BroadcastPicture& picture, float clickX, float clickY) const
{
    if (m_finished.empty())
        return nullptr;
    const clsRunnerData* selected = m_finished.front().Draw(picture, FinishedLeft, Top, clickX, clickY);

    // Symbols go by place in the chain, not by rank.
    const qint32 prizeCount = m_class->PrizeCount();
    const qint32 capacityCount = m_class->CapacityCount();
    qint32 n = 0;
    for (const clsFinishedRunnerTag& tag : m_finished) {
        ++n;
        // One symbol per card, the first match winning: with a single prize the first card shows
        // the winner's symbol alone.
        QString symbol;
        if (n == 1)
            symbol = QStringLiteral("優勝");
        else if (n == prizeCount)
            symbol = QStringLiteral("入賞");
        else if (n == capacityCount)
            symbol = QStringLiteral("通過");
        if (!symbol.isEmpty())
            tag.DrawSymbol(picture, symbol, FinishedLeft, Top);
    }

    drawMarks(picture);

    if (!m_stillOut.empty()) {
        // Without a selected card the reference time stays zero.
        const TimeValue reference =
            selected ? CbasGeneral::TextToDate(selected->Result(), TimeValue()) : TimeValue();
        m_stillOut.front().Draw(picture, StillOutLeft, Top, reference);
    }
    return selected;
}

void BroadcastEstimateChart::drawMarks(BroadcastPicture& picture) const
{
    // One cursor K and one count N serve every walk, in this order; a walk
    // that runs off the last card leaves K empty and ends the marks.
    const clsFinishedRunnerTag* head = &m_finished.front();
    const clsFinishedRunnerTag* k = head;
    // N is the number of runners still out who might come in above K, K's own count included.
    qint32 n = k->AttachmentCount();
    const auto walk = [&](auto holds) {
        while (k && holds()) {
            k = k->NextTag();
            if (!k)
                return;
            n += k->AttachmentCount();
        }
    };
    const auto rank = [&] { return k->RunnerData() ? k->RunnerData()->Rank() : 0; };
    const auto mark = [&](const QString& text) { k->DrawLine(picture, text, FinishedLeft, Top); };

    // Passes the cards nobody can get above any more. With counts 0, 0, 2 it stops at the third
    // card, and the second gets the mark for a settled order.
    walk([&] { return k->AttachmentCount() == 0; });
    if (!k) {
        m_finished.back().DrawLine(picture, QStringLiteral("←確定"), FinishedLeft, Top);
        return;
    }
    if (k->PrevTag())
        k->PrevTag()->DrawLine(picture, QStringLiteral("←確定"), FinishedLeft, Top);

    if (k == head)
        mark(countMark(n));

    const qint32 prizeCount = m_class->PrizeCount();
    if (m_resultCount >= prizeCount && prizeCount > 0 && rank() <= prizeCount) {
        // From rank 2 with N = 2, a prize count of 3 and a count of 1 on the next card, K moves to
        // rank 3 and its mark says 3.
        walk([&] { return rank() < prizeCount; });
        if (k)
            mark(countMark(n));
    }

    const qint32 q = m_class->CapacityCount();
    if (!k || m_resultCount < q || q <= 0 || rank() > q)
        return;
    // Moves on while the next card would stay inside the first q places even if all runners
    // counted so far came in above it. With q = 6, rank 2, N = 1 and next counts of 1, the sum 1 +
    // 2 + 1 = 4 moves K to rank 3; there 1 + 3 + 2 = 6 stops it.
    walk([&] {
        if (const clsFinishedRunnerTag* next = k->NextTag())
            return next->AttachmentCount() + rank() + n < q;
        return rank() + n < q;
    });
    if (!k)
        return;
    if (k != head)
        mark(QStringLiteral("←通確"));

    const qint32 starters = m_class->RunnerCount(mdrStart);
    if (starters > 0) {
        // Real division: the expected share of the runners still out that
        // will finish inside the qualifying places.
        const auto expected = [&] { return double(q) > double(q) / starters * n + rank(); };
        // With q = 10 and 40 starters, a quarter of N is expected to get in: rank 7 with N = 8
        // gives 9 and goes on, rank 8 with N = 9 gives 10.25 and stops.
        if (expected()) {
            walk(expected);
            if (k && rank() < q)
                mark(QStringLiteral("←予想"));
        }
    }
    if (!k)
        return;
    // Ends at the last qualifying rank, where N tells how many might still push that runner out.
    walk([&] { return rank() < q; });
    if (k)
        mark(countMark(n));
}
