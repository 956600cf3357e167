#pragma once

#include <common/EventReceiver.h>

#include <QString>
#include <QStringList>

#include <optional>

// A host's view of the main line's events. A host takes one from
// clsVezuvuNetworkSystem::NewReceiver, connects to the signals it needs and
// calls Release when done; events arrive synchronously, in the order the
// receivers were registered. A list that is absent (no file on the server,
// or no records in a ChangeData body) arrives as std::nullopt and counts as
// no lines.
class clsNetworkEventReceiver : public EventReceiver {
    Q_OBJECT
public:
    clsNetworkEventReceiver() = default;

signals:
    void NetworkConnect(const QString& hostValue);
    void NetworkDisconnect();
    void NetworkConstructionChange();
    void StatusChange(const QString& item, const QString& value);
    void MessageArrival(const QString& value);
    void ChangeDataArrival(const std::optional<QStringList>& value, qint32 changeUserIndex);
    void OptionDataArrival(const QString& key, const QStringList& value);
    void StartListArrival(const std::optional<QStringList>& value);
    void ClassListArrival(const std::optional<QStringList>& value);
    void OpenDataArrival(const std::optional<QStringList>& value);
    void EmitDataArrival(const std::optional<QStringList>& value);
    void SpareCardDataArrival(const std::optional<QStringList>& value);
    void RequestArrival(qint32 clientIndex, const QString& requestCommand);
    void ExtraDataArrival(qint32 clientIndex, const QString& key, const QString& value);
    void NetworkCommandSent(qint32 clientIndex, const QString& dataContents);
    void NetworkCommandReceived(qint32 clientIndex, const QString& dataType, const QString& dataContents);
};
