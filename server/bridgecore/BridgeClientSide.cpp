#include "BridgeClientSide.h"

#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <common/CbasGeneral.h>

#include <algorithm>

namespace Command = BridgeLine::Command;
using MainLine::buildMessage;
using MainLine::ListSeparator;

const QString BridgeClientSide::MalformedBatchText =
    QStringLiteral("同期タグのない変更データを受信したため、送信先のサーバに書き込みませんでした。");

QString BridgeClientSide::gapText(qint32 expected, qint32 first)
{
    return QStringLiteral("%1 件目の変更データを待っていましたが、%2 件目から始まる変更データを受信しました。"
                          "書き込まずに、抜けた変更データを改めて要求します。")
        .arg(expected)
        .arg(first);
}

BridgeClientSide::BridgeClientSide(QObject* parent)
    : BridgeEnd(ClientSideRole, parent)
{
}

void BridgeClientSide::NetworkDisconnect()
{
    BridgeEnd::NetworkDisconnect();
    // The replay of the target journal at the next connection sets both
    // again from what the target really holds.
    m_syncTag = 0;
    m_writtenTag = 0;
}

void BridgeClientSide::ExtraChangeDataArrival(const QString& keyword, const QString& value)
{
    if (CbasGeneral::Trim(keyword) != BridgeLine::SyncTagKey)
        return;
    const std::optional<qint32> tag = BridgeLine::parseCount(value);
    if (!tag)
        return;
    m_syncTag = *tag;
    setSyncTagText(QString::number(m_syncTag));
    if (m_catchingUp)
        requestAfterSyncTag();
}

void BridgeClientSide::dispatchOwn(const QString& command, const QString& body)
{
    if (command == Command::ServerConnected) {
        setOtherEnd(OtherEndCatchingUp, body);
        m_catchingUp = true;
        requestAfterSyncTag();
    } else if (command == Command::ServerDisconnected) {
        m_catchingUp = false;
        setOtherEnd(OtherEndHidden, QString());
    } else if (command == Command::ChangeData) {
        writeBatch(body);
    } else if (command == Command::NoNeedReceiptSignal) {
        m_catchingUp = false;
        setOtherEnd(OtherEndInStep);
    }
}

void BridgeClientSide::requestAfterSyncTag()
{
    SendBridgeData(buildMessage(Command::RequestChangeData, QString::number(m_syncTag)));
}

void BridgeClientSide::writeBatch(const QString& body)
{
    // Without the target's line nothing can be written; the bridge link
    // ends with the line, and the records are asked for again after it.
    if (!m_network || !m_network->Connected())
        return;
    QStringList records;
    for (const QString& piece : body.split(ListSeparator)) {
        const QString record = CbasGeneral::Trim(piece);
        if (!record.isEmpty())
            records << record;
    }
    const std::optional<qint32> tag = records.isEmpty() ? std::nullopt : BridgeLine::syncTagOf(records.last());
    if (!tag) {
        report(MalformedBatchText);
        return;
    }
    records.removeLast();
    const qint32 first = *tag - qint32(records.size()) + 1;
    // Records up to here are in the target journal or on their way to it.
    // The same records can come twice, when one end announces itself again
    // while an answer is still on its way back through the target server;
    // writing them twice would journal them twice.
    const qint32 position = std::max(m_syncTag, m_writtenTag);
    if (*tag <= position)
        return;
    if (first > position + 1) {
        report(gapText(position + 1, first));
        requestAfterSyncTag();
        return;
    }
    const qsizetype skip = position - first + 1;
    QString batch = body;
    if (skip > 0) {
        batch.clear();
        for (qsizetype i = skip; i < records.size(); ++i)
            batch += records.at(i) + ListSeparator;
        batch += BridgeLine::syncTagRecord(*tag);
    }
    m_writtenTag = *tag;
    // Not applied here: the records come back from the target server like
    // every change, the tag with them.
    clsNetworkSend(m_network).SendChangeData(batch);
}

void BridgeClientSide::resetOwn()
{
    m_catchingUp = false;
}
