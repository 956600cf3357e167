#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

// What the operator was told of the lists of an event folder that could not
// be read, by list, for as long as it holds: once a list refused before is
// read (the operator chose its reading, or it was saved again and the folder
// opened again), what was said of it is out of date, and every window that
// shows it drops it, so that no refusal comes back over the list just read.
class ListRefusals : public QObject {
    Q_OBJECT
public:
    static ListRefusals& instance();

    // The list at the path was refused; the operator is told so in the text.
    void refused(const QString& path, const QString& text);
    // The list at the path was read, or is no longer there.
    void read(const QString& path);

signals:
    // Texts told of lists that have been read since.
    void outdated(const QStringList& texts);

private:
    QHash<QString, QStringList> m_told;
};
