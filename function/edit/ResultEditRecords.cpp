/*
 * Turns what the operator left in a result correction window into change records, operation-log
 * lines and list tags, and passes them to the network sender. pinchChanges compares the input with
 * the runner's present state, while ksenChange relies on the caller to set just the parts that
 * changed. Both only build changes: tags joins their list text, and stock queues their records and
 * log lines on a sender. send must follow stock on the same sender, since it sends what was queued
 * there.
 */
#include "ResultEditRecords.h"

#include <common/CbasGeneral.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>
#include <system/send/clsNetworkSend.h>

namespace ResultEditRecords {

namespace {

const QString Keep = QStringLiteral("*");
const QString True = QStringLiteral("True");
const QString False = QStringLiteral("False");

// The caller must have set values.addition. The matrix works out what the correction would give,
// and of its results only modify is used: rounded to zero seconds, it means the addition is taken
// back.
QString additionTag(const clsRunnerData& runner, const ResultEditValues& values)
{
    QString resultValue;
    QString generated;
    TimeValue goal;
    TimeValue record;
    TimeValue modify;
    runner.ResultMatrix().NewKsenValueTest(values.value.value_or(QString()), *values.addition, resultValue, goal,
                                           record, modify, generated);
    const qint64 seconds = modify.roundedSeconds();
    if (seconds == 0)
        return QStringLiteral("[記録加算取消] ");
    // The sign is written apart from the magnitude, so the formatter gets no negative time: -65
    // seconds ends up as "-00:01:05".
    return QStringLiteral("[記録加算] ") + (seconds > 0 ? u'+' : u'-')
        + CbasGeneral::FormatTime(TimeValue::fromSeconds(seconds > 0 ? seconds : -seconds), QStringLiteral("hh:nn:ss"));
}

} // namespace

QString idPart(qint32 id)
{
    return u'(' + QString::number(id) + u')';
}

std::optional<ResultEditChange> ksenChange(const clsRunnerData& runner, const ResultEditValues& values)
{
    if (!values.value && !values.addition)
        return std::nullopt;
    const QString id = QString::number(runner.ID());
    ResultEditChange change;
    change.key = QStringLiteral("計セン記録変更");
    // For runner 12 with only the addition changed, to "60", the fields are "12", "*" and "60".
    change.fields = {id, values.value.value_or(Keep), values.addition.value_or(Keep)};
    // Only the parts that changed: an empty one names a value taken back.
    change.logParts = {QStringLiteral("【計セン記録変更】"), idPart(runner.ID()), runner.Namae(),
                       values.value ? QStringLiteral("[記録]") + *values.value : QString(),
                       values.addition ? QStringLiteral("[加算]") + *values.addition : QString()};
    // A value that is set but empty is a withdrawal; an unset one adds no tag at all.
    if (values.value)
        change.tag = values.value->isEmpty() ? QStringLiteral("[記録変更取消] ")
                                             : QStringLiteral("[記録変更] ") + *values.value + u' ';
    if (values.addition)
        change.tag += additionTag(runner, values);
    return change;
}

QList<ResultEditChange> pinchChanges(const clsRunnerData& runner, const ResultEditPinch& pinch)
{
    const QString id = QString::number(runner.ID());
    const QString idText = idPart(runner.ID());
    QList<ResultEditChange> changes;
    // With a substitute, pinch.refer is not looked at. An empty name sends no substitute record,
    // yet a reference mark already set is still taken off before the early return.
    if (pinch.pinch) {
        if (!pinch.name.isEmpty()
            && (!runner.PinchRunner() || pinch.name != runner.Namae() || pinch.club != runner.Shozoku()))
            changes.append({QStringLiteral("代走"),
                            {id, True, pinch.name, pinch.club},
                            {QStringLiteral("【代走】"), idText, runner.Namae(), QStringLiteral("→"), pinch.name, pinch.club},
                            QStringLiteral("[代走] ") + pinch.name + QStringLiteral(" (") + pinch.club + u')'});
        // A substitute's result is a reference record by itself.
        if (runner.ReferRecord())
            changes.append({QStringLiteral("参考記録"), {id, False}, {}, QString()});
        return changes;
    }
    // A declared substitute is withdrawn first; the reference mark is then compared on its own,
    // and equal states add nothing.
    if (runner.PinchRunner())
        changes.append({QStringLiteral("代走"),
                        {id, False, QString(), QString()},
                        {QStringLiteral("【代走取消】"), idText, runner.Namae()},
                        QStringLiteral("[代走取消] ")});
    if (!pinch.refer && runner.ReferRecord())
        changes.append({QStringLiteral("参考記録"),
                        {id, False},
                        {QStringLiteral("【参考記録取消】"), idText, runner.Namae()},
                        QStringLiteral("[参考記録取消] ")});
    else if (pinch.refer && !runner.ReferRecord())
        changes.append({QStringLiteral("参考記録"),
                        {id, True},
                        {QStringLiteral("【参考記録】"), idText, runner.Namae()},
                        QStringLiteral("[参考記録] ")});
    return changes;
}

QString tags(const QList<ResultEditChange>& changes)
{
    QString text;
    for (const ResultEditChange& change : changes)
        text += change.tag;
    return text;
}

void stock(clsNetworkSend& sender, qint32 id, const QList<ResultEditChange>& changes)
{
    for (const ResultEditChange& change : changes) {
        sender.AddKeyData(change.key, clsNetworkSend::JoinValues(change.fields));
        // A change without log parts, such as the reference mark dropped for a substitute, sends
        // its record without a log line.
        if (!change.logParts.isEmpty())
            sender.AddOperationLog(QString::number(id), clsNetworkSend::JoinValues(change.logParts, QStringLiteral(" ")));
    }
}

void send(clsNetworkSend& sender)
{
    QString records = sender.ChangeStock();
    // Takes off one closing separator: "a;b;" becomes "a;b", and an empty stock stays empty.
    records.chop(records.endsWith(u';') ? 1 : 0);
    sender.SendChangeData(records);
    sender.SendOperationLogStock();
}

} // namespace ResultEditRecords

namespace ResultEditRecords {

bool isAcceptedValue(const QString& halfWidthValue)
{
    // Text without a colon, the empty text included, is not parsed at all.
    if (!halfWidthValue.contains(u':'))
        return true;
    return CbasGeneral::ReadDateTime(CbasGeneral::ParseTimeText(halfWidthValue, true, QStringLiteral("hh\\:nn\\:ss")))
        .has_value();
}

} // namespace ResultEditRecords
