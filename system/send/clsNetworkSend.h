#pragma once

#include <QString>
#include <QStringList>

class clsNetwork;

// How a window sends its change records and operation-log entries to the
// server: one at a time, or gathered in a stock and sent as one message, so
// that the server journals and relays them together. Records and messages
// have no escaping, so every value is cleaned before it goes in: the
// separators a field may not hold become their full-width forms and control
// characters blanks. Only the "," between the fields a caller joined itself
// (and the ";" between records given whole) keep their meaning.
class clsNetworkSend {
public:
    // The network object is borrowed; without one nothing is sent.
    explicit clsNetworkSend(clsNetwork* network);

    // One change message; Expression is one record or several joined by ";".
    void SendChangeData(const QString& expression);
    // One record: Key, "," and ChangeData (its fields joined by ",").
    void SendKeyData(const QString& key, const QString& changeData);
    void Clear();
    void AddKeyData(const QString& key, const QString& changeData);
    // The stock as one change message; nothing when it is empty.
    void SendStock();
    // One operation-log entry: Relative (IDs, a class index plus 10000000,
    // or empty) and Comment (a bracketed tag, a blank and a text; it may
    // hold ",").
    void SendOperationLog(const QString& relative, const QString& comment);
    void ClearOperationLog();
    void AddOperationLog(const QString& relative, const QString& comment);
    void SendOperationLogStock();

    // Values joined into a record's fields or a log comment, each cleaned
    // first: a name that holds a "," stays one field.
    static QString JoinValues(const QStringList& values, const QString& separator = QStringLiteral(","));

    QString ChangeStock() const { return m_changeStock; }
    QString OperationLogStock() const { return m_operationLogStock; }

private:
    void send(const QString& command, const QString& items);

    clsNetwork* m_network = nullptr;
    QString m_changeStock;
    QString m_operationLogStock;
};
