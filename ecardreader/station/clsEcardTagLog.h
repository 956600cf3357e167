#pragma once

#include <data/ecard/clsEcardTagData.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// Every card read of the event, read at this station or at another: it
// tells a read seen before and gives all reads of one card number. A read
// is keyed by its content, so two reads of one card with the same punches
// are one read.
class clsEcardTagLog {
public:
    clsEcardTagLog() = default;

    // Empties both lists.
    void Clear();
    // The record to work on: a record filled from the stored text when a
    // read of the same content is logged already (isDoubleData true), else
    // the read itself, which is logged.
    clsEcardTagData GetFirstTagData(const clsEcardTagData& tagData, bool& isDoubleData);
    // Takes back a read GetFirstTagData has just logged (a read the station
    // cancels); false when the log holds no such read.
    bool RemoveTagData(const clsEcardTagData& tagData);
    // The texts of one card number in the order stored. The list itself is
    // handed out: what a caller appends stays in the log. A number never
    // read gets an empty list, which stays.
    std::shared_ptr<QStringList> EcardDataSet(qint32 ecardNo);
    // Logs the text unless a read of the same content is logged already;
    // the read's key.
    QString AddRegnlyFormat(const QString& text);
    // Every text, in the order stored.
    const QStringList& LogSet() const { return m_texts; }
    // Whether a read of that key (LogKey) is logged.
    bool Contains(const QString& key) const { return m_index.contains(key); }

    // The key of a read: the numbers of its StockKey joined with a
    // separator. Joined plainly, hexadecimal numbers of varying length can
    // give one key for two different reads.
    static QString LogKey(const clsEcardTagData& tagData);

private:
    bool store(const QString& key, const QString& text, qint32 ecardNo);

    // The texts in order with their keys beside them, and each key's
    // position: a joining station replays every read of the event.
    QStringList m_texts;
    QStringList m_keys;
    QHash<QString, qsizetype> m_index;
    QHash<qint32, std::shared_ptr<QStringList>> m_byCard;
};
