#include "WholeFile.h"

#include <QSaveFile>

namespace WholeFile {

Status Write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size();
    // A full disk may take part of the last write without an error; only a
    // file of the whole length is put in place.
    ok = ok && file.flush() && file.size() == bytes.size();
    ok = ok && file.commit();
    if (ok)
        return Status::success();
    const QString why = file.errorString();
    file.cancelWriting();
    return Status::failure(path + u'\n' + why);
}

} // namespace WholeFile
