#pragma once

#include <common/Result.h>

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

// The settings of every program of the suite: a text addressed by a key (a
// group such as NETWORK or PRINT) and an item, kept in the machine's
// configuration store so that all programs share them and they outlive the
// program. Nothing is cached: every read sees the last write of any program.
class clsVezuvuConfigSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuConfigSystem(QObject* parent = nullptr);

    // The stored text, empty when missing. Key and item ignore letter case.
    QString Value(const QString& key, const QString& item) const;
    // Stores the text; an empty text then reads like a missing value. A
    // failure is returned and also announced by valueWriteFailed, once for
    // a run of failures: the next is announced after a write went through.
    Status setValue(const QString& key, const QString& item, const QString& text);
    // Stores several items of the key as setValue stores each, in one write
    // of the store: a dialog's values all or none, at the cost of one.
    Status setValues(const QString& key, const QList<std::pair<QString, QString>>& items);
    // The stored text, or defaultValue when it is empty. The default is not
    // written back: a caller that wants it kept stores it with setValue.
    QString Value2(const QString& key, const QString& item, const QString& defaultValue) const;

    // The name a key and item are stored under: KEY_ITEM, upper-cased. The
    // underscore is not escaped, so X_Y / Z and X / Y_Z are the same value.
    static QString valueName(const QString& key, const QString& item);

signals:
    // A setting could not be stored; the message is in the operator's words.
    // The program's owner of the error object hands it to RaiseError, so the
    // configuration library needs no error library of its own.
    void valueWriteFailed(const QString& message);

private:
    // The last write failed and was announced.
    bool m_refusing = false;
};
