#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestFiles {

// Writes bytes to a file, creating folders on the way; fails the test on error.
void writeBytes(const QString& path, const QByteArray& bytes);

// UTF-16LE with the byte-order mark, the form the event files are written in.
QByteArray utf16WithMark(const QString& text);

// Code page 932 bytes without a mark.
QByteArray cp932(const QString& text);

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
