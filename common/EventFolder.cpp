#include "EventFolder.h"

#include "CbasGeneral.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace EventFolder {

bool IsDataFolder(const QString& folder)
{
    return !folder.isEmpty()
           && CbasGeneral::IsFileExist(CbasGeneral::AddPathDelimiter(folder) + QLatin1String(ChangeFileName));
}

QString FolderName(const QString& folder)
{
    return CbasGeneral::GetFileName(CbasGeneral::RemovePathDelimiter(folder));
}

QString ConfiguredFolder(const QString& configured, const QString& programFolder)
{
    if (CbasGeneral::Trim(configured).isEmpty())
        return QString();
    return CbasGeneral::GetAbsolutePath(configured, programFolder);
}

QString SearchFolder(const QString& configuredFolder, const QString& defaultFolder)
{
    if (!configuredFolder.isEmpty())
        return CbasGeneral::GetAbsolutePath(QStringLiteral("../"), configuredFolder);
    return CbasGeneral::AddPathDelimiter(defaultFolder);
}

QStringList FindEventFolders(const QString& parentFolder)
{
    const QString parent = CbasGeneral::AddPathDelimiter(parentFolder);
    QStringList found;
    const QStringList names = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString path = parent + name + u'/';
        if (IsDataFolder(path))
            found << path;
    }
    return found;
}

QString DialogFolder(const QString& configuredFolder)
{
    if (!configuredFolder.isEmpty() && QFileInfo(configuredFolder).isDir())
        return CbasGeneral::AddPathDelimiter(configuredFolder);
    return CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString NewEventParent(const QString& configuredFolder)
{
    // The folder last used may have been moved away since; the folder that
    // held it is still where the operator keeps events.
    if (!configuredFolder.isEmpty()) {
        const QString parent = SearchFolder(configuredFolder, QString());
        if (QFileInfo(parent).isDir())
            return parent;
    }
    return DialogFolder(QString());
}

} // namespace EventFolder
