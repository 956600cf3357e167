/*
 * Resolves a file name to an existing local path, passes it to an opener as a file URL and reduces
 * the outcome to a small integer.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace CbasWinAPI {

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
    // For a missing "/data/x.txt" the result is 2 if "/data" exists and 3 if it does not.
    if (!target.exists())
        return target.absoluteDir().exists() ? FileNotFound : PathNotFound;
    const QUrl url = QUrl::fromLocalFile(target.absoluteFilePath());
    const bool started = open ? open(url) : QDesktopServices::openUrl(url);
    return started ? Started : OtherFailure;
}

} // namespace CbasWinAPI
