#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class clsRunnerData;
class clsNetworkSend;

// One change that a result correction makes for a runner: its record, its
// operation-log line (none when logParts is empty) and the tag the result
// edit list shows for it. Both result correction windows take their
// records, log lines and tags from here, so what a list line promises is
// what registration sends.
struct ResultEditChange {
    QString key;
    QStringList fields;
    // Joined by blanks into the comment, each part cleaned.
    QStringList logParts;
    QString tag;
};

// The results-centre value and addition as the operator left them: a part
// is set only when it changed, and an unchanged part goes as "*", which the
// record's applier reads as "keep". Sending an unchanged value would turn a
// results-centre goal time, which the box shows as the record it gives,
// into a fixed record.
struct ResultEditValues {
    // Half-width.
    std::optional<QString> value;
    // As typed.
    std::optional<QString> addition;
};

// The reference and substitute boxes as the operator left them.
struct ResultEditPinch {
    // The substitute declared (or kept) for this runner.
    bool pinch = false;
    // 参考記録 ticked.
    bool refer = false;
    // Trimmed and cleaned.
    QString name;
    QString club;
};

namespace ResultEditRecords {

// The "計セン記録変更" change; nothing when neither part changed.
std::optional<ResultEditChange> ksenChange(const clsRunnerData& runner, const ResultEditValues& values);

// The "代走" and "参考記録" changes, in the order they are sent. A substitute
// is declared only with a name, and only when it is new or its name or club
// differs from what the runner has, so a kept substitute is never erased.
QList<ResultEditChange> pinchChanges(const clsRunnerData& runner, const ResultEditPinch& pinch);

// The list tags of the changes, in order, with no separator.
QString tags(const QList<ResultEditChange>& changes);

// Stocks each change's record and log line; the runner ID is every log
// line's relative value.
void stock(clsNetworkSend& sender, qint32 id, const QList<ResultEditChange>& changes);

// Sends what is stocked: the records as one change message, an empty one
// included, without the closing ";", then the log lines.
void send(clsNetworkSend& sender);

// "(" ID ")" as the log comments write it.
QString idPart(qint32 id);

} // namespace ResultEditRecords

namespace ResultEditRecords {

// A value holding ":" must read as an elapsed time; any other value (a
// result code, digits, nothing) passes as it is.
bool isAcceptedValue(const QString& halfWidthValue);

} // namespace ResultEditRecords
