#pragma once

#include "Result.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The configuration store that every program of one machine shares, standing
// in for the registry: a sub-key such as "SOFTWARE\Dadevadi\Vezuvu\Option"
// names the product (Dadevadi\Vezuvu), whose values live in one INI file, and
// a group inside it (Option). Value names compare without regard to letter
// case, as registry names do; a missing key or value reads as the empty text.
// Every call opens the file afresh, so each read sees the last write of any
// program, as the registry does.
namespace ConfigStore {

// The INI file that holds a sub-key: <Product>.ini in the folder named by
// VEZUVU_CONFIG_DIR, else in <user configuration folder>/<Vendor>. Empty for
// a sub-key that names no product.
QString filePath(const QString& subKey);

// Makes sure the store can hold the sub-key (its folder exists, each level
// made here synced into the one above it); an existing key is left as it
// is.
Status createKey(const QString& subKey);

// The text stored under the value name, cut before its first NUL; empty when
// the key or the value is missing or the store cannot be read.
QString readValue(const QString& subKey, const QString& valueName);

// Stores the text under the value name (an existing value of the same name in
// another letter case is replaced), making the store's folder when missing.
// A value stored already as it is costs no write. A failure says why in the
// operator's words, a program that keeps the store for seconds included;
// nothing is half-written, the file being replaced whole and on disk before
// the call returns.
Status writeValue(const QString& subKey, const QString& valueName, const QString& text);
// Stores several values of the sub-key as writeValue stores one, in one
// replace of the file: all of them or none.
Status writeValues(const QString& subKey, const QList<std::pair<QString, QString>>& values);
// Whether the store holds each value as it is, an empty one included, so
// that storing them would change nothing and cost no write.
bool holds(const QString& subKey, const QList<std::pair<QString, QString>>& values);

// How a writer waits, in milliseconds, before it tries again for the lock a
// live writer holds; the pauses add up to the bound of the wait. A test
// stands in for the pause. Empty: a real one.
using LockPause = std::function<void(int ms)>;
void setLockPause(LockPause pause);

} // namespace ConfigStore
