#include "ConfigStore.h"

#include "LineAppender.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>

#include <optional>

namespace ConfigStore {

namespace {

struct Location {
    QString file;
    QString group;
};

// "SOFTWARE\Vendor\Product\Group\..." to the product's file and the group
// below it; the leading "SOFTWARE" of the registry path is optional.
std::optional<Location> locate(const QString& subKey)
{
    QStringList parts;
    for (const QString& part : subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << part.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() < 2)
        return std::nullopt;
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;

    QString folder = qEnvironmentVariable("VEZUVU_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + parts[0];
    return Location{QDir(folder).filePath(parts[1] + QLatin1String(".ini")), parts.mid(2).join(QLatin1Char('/'))};
}

// The spelling under which the group holds the name, compared without case;
// empty when it holds no such value.
QString storedName(const QSettings& settings, const QString& valueName)
{
    if (settings.contains(valueName))
        return valueName;
    for (const QString& key : settings.childKeys())
        if (key.compare(valueName, Qt::CaseInsensitive) == 0)
            return key;
    return QString();
}

} // namespace

QString filePath(const QString& subKey)
{
    const auto location = locate(subKey);
    return location ? location->file : QString();
}

Status createKey(const QString& subKey)
{
    const auto location = locate(subKey);
    if (!location)
        return Status::failure(QStringLiteral("設定の保存先が正しくありません：") + subKey);
    const QString folder = QFileInfo(location->file).absolutePath();
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("設定の保存先フォルダを作成できません：") + folder);
    return Status::success();
}

QString readValue(const QString& subKey, const QString& valueName)
{
    const auto location = locate(subKey);
    if (!location || valueName.isEmpty() || !QFileInfo::exists(location->file))
        return QString();
    QSettings settings(location->file, QSettings::IniFormat);
    if (!location->group.isEmpty())
        settings.beginGroup(location->group);
    const QString name = storedName(settings, valueName);
    if (name.isEmpty())
        return QString();
    const QVariant value = settings.value(name);
    // A hand-edited line with bare commas comes back from the INI reader as a
    // list; the value was meant as one text.
    QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                            : value.toString();
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

Status writeValue(const QString& subKey, const QString& valueName, const QString& text)
{
    const auto location = locate(subKey);
    if (!location)
        return Status::failure(QStringLiteral("設定の保存先が正しくありません：") + subKey);
    if (valueName.isEmpty())
        return Status::failure(QStringLiteral("設定の名前が空です"));

    // The settings object puts its file in place even when the disk took
    // only part of it, and reports no error: every setting of the product
    // would be lost to a full disk. It writes a copy instead, which is read
    // back and replaces the store only when it holds every value.
    QLockFile lock(location->file + QStringLiteral(".lock"));
    lock.lock();
    QTemporaryFile copy(location->file + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2")
                                   .arg(location->file, LineAppender::systemErrorText(errno)));
    copy.close();
    const bool existed = QFileInfo::exists(location->file);
    if (existed) {
        QFile old(location->file);
        const QByteArray bytes = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        if (old.error() != QFileDevice::NoError)
            return Status::failure(QStringLiteral("設定ファイルを読み込めません：%1\n%2").arg(location->file, old.errorString()));
        if (const Status copied = WholeFile::Write(copy.fileName(), bytes); !copied)
            return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2")
                                       .arg(location->file, copied.error().section(u'\n', 1)));
    }

    QSettings settings(copy.fileName(), QSettings::IniFormat);
    // A file the reader could not understand would be replaced by the few
    // values it did read: refuse rather than lose the others.
    if (settings.status() == QSettings::FormatError)
        return Status::failure(QStringLiteral("設定ファイルが壊れているため書き込めません：") + location->file);
    if (!location->group.isEmpty())
        settings.beginGroup(location->group);
    const QString existing = storedName(settings, valueName);
    if (!existing.isEmpty() && existing != valueName)
        settings.remove(existing);
    settings.setValue(valueName, text);
    if (!location->group.isEmpty())
        settings.endGroup();
    settings.sync();
    const auto notWritten = [&] {
        return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2")
                                   .arg(location->file, WholeFile::WhyCutShort(copy.fileName())));
    };
    if (settings.status() != QSettings::NoError)
        return notWritten();
    QFile made(copy.fileName());
    const QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    // Read back under a name the settings object has never seen, so that it
    // reads the bytes rather than what it keeps of the copy.
    QTemporaryFile check(location->file + QStringLiteral(".XXXXXX"));
    if (!check.open() || check.write(bytes) != bytes.size() || !check.flush())
        return notWritten();
    check.close();
    const QSettings written(check.fileName(), QSettings::IniFormat);
    bool whole = written.status() == QSettings::NoError && written.allKeys() == settings.allKeys();
    for (const QString& key : settings.allKeys())
        whole = whole && written.value(key) == settings.value(key);
    if (!whole)
        return notWritten();
    const QDateTime before = existed ? QFileInfo(location->file).lastModified() : QDateTime();
    if (const Status replaced = WholeFile::Write(location->file, bytes); !replaced)
        return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2")
                                   .arg(location->file, replaced.error().section(u'\n', 1)));
    // Every reader of the process keeps what it read of the file for as long
    // as the file's size and time stay as they were: a value of the same
    // length written within the same millisecond would go unseen.
    if (before.isValid() && QFileInfo(location->file).lastModified() <= before) {
        QFile stamped(location->file);
        if (stamped.open(QIODevice::ReadWrite))
            stamped.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return Status::success();
}

} // namespace ConfigStore
