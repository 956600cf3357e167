/*
 * Turns change records and operation-log entries into main-line messages for the server. Single
 * sends and the two stocks share the same cleaning helpers and end in send(), which puts this
 * station's index in front of the items. Stocked text is cleaned when it is added, so sending a
 * stock passes it on unchanged and then empties it.
 */
#include "clsNetworkSend.h"

#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <common/CbasGeneral.h>

namespace {

using MainLine::FieldSeparator;
using MainLine::ListSeparator;

// Fields a caller joined with ",": each is cleaned, the commas stay.
QString cleanFields(const QString& fields)
{
    // Split first, clean second: cleaning the whole text would turn the caller's own commas
    // full-width too.
    QStringList parts = fields.split(FieldSeparator);
    for (QString& part : parts)
        part = CbasGeneral::CleanFieldValue(part);
    return parts.join(FieldSeparator);
}

// Records a caller joined with ";", each of fields joined with ",".
QString cleanRecords(const QString& records)
{
    // Empty pieces are kept, so a trailing ";" survives: "a,1;b,2;" splits into three pieces and
    // joins back to the same text.
    QStringList parts = records.split(ListSeparator);
    for (QString& part : parts)
        part = cleanFields(part);
    return parts.join(ListSeparator);
}

QString record(const QString& key, const QString& changeData)
{
    // The key is cleaned as one value, so a "," inside it cannot start a new field.
    return CbasGeneral::CleanFieldValue(key) + FieldSeparator + cleanFields(changeData);
}

QString entry(const QString& relative, const QString& comment)
{
    return CbasGeneral::CleanFieldValue(relative) + FieldSeparator + cleanFields(comment);
}

} // namespace

clsNetworkSend::clsNetworkSend(clsNetwork* network)
    : m_network(network)
{
}

void clsNetworkSend::send(const QString& command, const QString& items)
{
    if (!m_network)
        return;
    // With index 3, the item "K,1" sent as change data becomes "ChangeData:3;K,1".
    m_network->SendData(MainLine::ServerIndex,
                        MainLine::buildMessage(command, QString::number(m_network->MyClientIndex()) + ListSeparator + items));
}

void clsNetworkSend::SendChangeData(const QString& expression)
{
    send(MainLine::Command::ChangeData, cleanRecords(expression));
}

void clsNetworkSend::SendKeyData(const QString& key, const QString& changeData)
{
    send(MainLine::Command::ChangeData, record(key, changeData));
}

void clsNetworkSend::Clear()
{
    m_changeStock.clear();
}

void clsNetworkSend::AddKeyData(const QString& key, const QString& changeData)
{
    // Every record closes with its own ";", so the stock can go out as it stands: A with "1", then
    // B with "2,x", gives "A,1;B,2,x;".
    m_changeStock += record(key, changeData) + ListSeparator;
}

void clsNetworkSend::SendStock()
{
    if (m_changeStock.isEmpty())
        return;
    send(MainLine::Command::ChangeData, m_changeStock);
    // Emptied even when send() had no network, so these records are not kept for a later try.
    m_changeStock.clear();
}

void clsNetworkSend::SendOperationLog(const QString& relative, const QString& comment)
{
    send(MainLine::Command::OperationLog, entry(relative, comment));
}

void clsNetworkSend::ClearOperationLog()
{
    m_operationLogStock.clear();
}

void clsNetworkSend::AddOperationLog(const QString& relative, const QString& comment)
{
    m_operationLogStock += entry(relative, comment) + ListSeparator;
}

void clsNetworkSend::SendOperationLogStock()
{
    if (m_operationLogStock.isEmpty())
        return;
    send(MainLine::Command::OperationLog, m_operationLogStock);
    m_operationLogStock.clear();
}

QString clsNetworkSend::JoinValues(const QStringList& values, const QString& separator)
{
    QStringList cleaned;
    cleaned.reserve(values.size());
    for (const QString& value : values)
        cleaned << CbasGeneral::CleanFieldValue(value);
    return cleaned.join(separator);
}
