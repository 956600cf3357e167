#include "CbasWinAPI.h"

#include <common/ConfigStore.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace CbasWinAPI {

QString GetRegString(RegistryRoot, const QString& subKey, const QString& valueName)
{
    return ConfigStore::readValue(subKey, valueName);
}

Status CreateRegKey(RegistryRoot, const QString& subKey)
{
    return ConfigStore::createKey(subKey);
}

Status SetRegString(RegistryRoot, const QString& subKey, const QString& valueName, const QString& text)
{
    return ConfigStore::writeValue(subKey, valueName, text);
}

QWidget* GetWindowUnderCursor()
{
    return QApplication::widgetAt(QCursor::pos());
}

namespace {

constexpr int Started = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int OtherFailure = 4;

} // namespace

int ShellOpen(QWidget*, const QString& fileName, const QString& directory, const UrlOpener& open)
{
    if (fileName.isEmpty())
        return FileNotFound;
    QString path = QDir::fromNativeSeparators(fileName);
    if (QDir::isRelativePath(path) && !directory.isEmpty())
        path = QDir(QDir::fromNativeSeparators(directory)).filePath(path);
    const QFileInfo target(path);
    if (!target.exists())
        return target.absoluteDir().exists() ? FileNotFound : PathNotFound;
    const QUrl url = QUrl::fromLocalFile(target.absoluteFilePath());
    const bool started = open ? open(url) : QDesktopServices::openUrl(url);
    return started ? Started : OtherFailure;
}

} // namespace CbasWinAPI
