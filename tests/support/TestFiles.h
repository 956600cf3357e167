#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestFiles {

// Writes bytes to a file, creating folders on the way; fails the test on error.
void writeBytes(const QString& path, const QByteArray& bytes);

// The bytes of a file, empty when it cannot be read.
QByteArray readBytes(const QString& path);

// UTF-16LE without a mark, the form of the main line's messages.
QByteArray utf16(const QString& text);

// UTF-16LE with the byte-order mark, the form the event files are written in.
QByteArray utf16WithMark(const QString& text);

// Code page 932 bytes without a mark.
QByteArray cp932(const QString& text);

// A disk that fills up, for this process only: while the object lives, no
// file of the process may grow past maxBytes (a write that crosses it is cut
// short, the next one fails as on a full disk). freeSpace() lifts the limit
// early. Needs no mount and no root, and leaves nothing behind.
class FullDisk {
public:
    explicit FullDisk(qint64 maxBytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void freeSpace();

private:
    unsigned long long m_previous = 0;
    bool m_active = false;
    void (*m_previousHandler)(int) = nullptr;
};

// A temporary folder that is removed with the object.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace TestFiles
