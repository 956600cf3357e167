#include "BridgeServerSide.h"

#include <common/CbasGeneral.h>

namespace Command = BridgeLine::Command;
using MainLine::buildMessage;
using MainLine::ListSeparator;

QString BridgeServerSide::journalShorterText(qint32 requested, qint32 held)
{
    return QStringLiteral("クライアント側は %1 件目までの同期を記録していますが、サーバ側の変更データは %2 件しかありません。"
                          "送信元のサーバが別の変更データで開かれた可能性があるため、同期を止めました。"
                          "送信元と送信先のイベントフォルダを確認してください。")
        .arg(requested)
        .arg(held);
}

BridgeServerSide::BridgeServerSide(QObject* parent)
    : BridgeEnd(ServerSideRole, parent)
{
}

void BridgeServerSide::ChangeDataArrival(const std::optional<QStringList>& records, qint32)
{
    if (!records)
        return;
    QString batch;
    bool added = false;
    for (const QString& piece : *records) {
        const QString record = CbasGeneral::Trim(piece);
        if (record.isEmpty())
            continue;
        m_journalCopy.append(record);
        added = true;
        if (m_live)
            batch += record + ListSeparator;
    }
    if (m_live && added) {
        batch += BridgeLine::syncTagRecord(recordCount()) + ListSeparator;
        SendBridgeData(buildMessage(Command::ChangeData, batch));
    }
    setSyncTagText(QString::number(recordCount()));
}

void BridgeServerSide::NetworkDisconnect()
{
    BridgeEnd::NetworkDisconnect();
    // The next connection brings the whole journal again, numbered alike.
    m_journalCopy.clear();
    m_live = false;
}

void BridgeServerSide::dispatchOwn(const QString& command, const QString& body)
{
    if (command == Command::ClientConnected) {
        setOtherEnd(OtherEndCatchingUp, body);
    } else if (command == Command::ClientDisconnected) {
        m_live = false;
        setOtherEnd(OtherEndHidden, QString());
    } else if (command == Command::RequestChangeData) {
        answerRequest(body);
    }
}

void BridgeServerSide::answerRequest(const QString& body)
{
    // The client side never sends anything but a count; anything else is
    // left unanswered rather than guessed at.
    const std::optional<qint32> requested = BridgeLine::parseCount(body);
    if (!requested)
        return;
    const qint32 held = recordCount();
    if (*requested < held) {
        QString batch;
        for (qint32 k = *requested; k < held; ++k)
            batch += m_journalCopy.at(k) + ListSeparator;
        batch += BridgeLine::syncTagRecord(held);
        SendBridgeData(buildMessage(Command::ChangeData, batch));
        return;
    }
    if (*requested > held) {
        // The target has journaled more of the source than the source now
        // holds: the source was reopened on another journal. Going live
        // would skip the source's records up to that count for good.
        report(journalShorterText(*requested, held));
        return;
    }
    setOtherEnd(OtherEndInStep);
    m_live = true;
    SendBridgeData(buildMessage(Command::NoNeedReceiptSignal, QString()));
}

void BridgeServerSide::resetOwn()
{
    m_live = false;
}
