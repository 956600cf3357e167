/*
 * Lets a test compare what a source did with a plain list of strings. Each connected signal adds
 * one entry to a shared list of names as it arrives, so the order across different signals is
 * kept. Signals that hand over a record or a search result also add it to a list of its kind, for
 * checks on the content.
 */
#pragma once

#include "EmitReadingTypes.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

// Writes down every event of a reader or a reading service, by name with its
// main value, and keeps the records it was handed.
class EmitEventLog : public QObject {
public:
    // Source needs no common base, only signals of these names and arguments. Signals raised
    // before the log is made are not recorded, so make it before driving the source.
    template <class Source>
    explicit EmitEventLog(Source* source)
    {
        connect(source, &Source::Connecting, this, [this] { names << "Connecting"; });
        connect(source, &Source::ConnectFailed, this, [this] { names << "ConnectFailed"; });
        connect(source, &Source::Connected, this, [this] { names << "Connected"; });
        connect(source, &Source::Disconnected, this, [this] { names << "Disconnected"; });
        connect(source, &Source::LineLost, this, [this] { names << "LineLost"; });
        connect(source, &Source::LineRegained, this, [this] { names << "LineRegained"; });
        connect(source, &Source::AnotherTerminalAnswered, this,
                [this](qint32 id) { names << QStringLiteral("AnotherTerminalAnswered %1").arg(id); });
        connect(source, &Source::GettingCardData, this,
                [this](qint32 card) { names << QStringLiteral("GettingCardData %1").arg(card); });
        connect(source, &Source::GotCardData, this, [this](const EmitCardDataPtr& card) {
            names << QStringLiteral("GotCardData %1").arg(card->CardNumber());
            cards << card;
        });
        connect(source, &Source::GotMtrDataMessage, this, [this](const EmitMtrDataPtr& data) {
            names << QStringLiteral("GotMtrDataMessage %1").arg(data->PackageNumber());
            messages << data;
        });
        // The entry carries no value; what the status held is checked through statuses.
        connect(source, &Source::GotMtrStatusMessage, this, [this](const EmitMtrStatusPtr& status) {
            names << "GotMtrStatusMessage";
            statuses << status;
        });
        connect(source, &Source::SearchSessionFinished, this, [this](const EmitMtrDataList& result) {
            names << "SearchSessionFinished";
            sessionResults << result;
        });
        connect(source, &Source::SearchTimestampFinished, this, [this](const EmitMtrDataList& result) {
            names << "SearchTimestampFinished";
            timeResults << result;
        });
    }

    // The names that start with prefix.
    QStringList only(const QString& prefix) const { return names.filter(QRegularExpression("^" + prefix)); }

    // The filter is anchored at the start: "Connected" does not pick up "Disconnected", but
    // "Connect" picks up Connecting, ConnectFailed and Connected.
    QStringList names;
    QList<EmitCardDataPtr> cards;
    QList<EmitMtrDataPtr> messages;
    QList<EmitMtrStatusPtr> statuses;
    // One entry a finished search, an empty result included.
    QList<EmitMtrDataList> sessionResults;
    QList<EmitMtrDataList> timeResults;
};

// Keeps the list's order and repeats; no pointer in it may be null.
inline QList<quint32> packagesOf(const EmitMtrDataList& list)
{
    QList<quint32> packages;
    for (const EmitMtrDataPtr& data : list)
        packages << data->PackageNumber();
    return packages;
}
