/*
 * Maps names to paths under one folder and lists the files in it. The constructor makes the stored
 * folder end in "/", and the other methods rely on that when they append names or compare
 * prefixes.
 */
#include "ScreenContents.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

ScreenContents::ScreenContents(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    QDir().mkpath(path);
    m_folder = path;
}

QString ScreenContents::besideExecutable()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ScreenContents"));
}

std::optional<QString> ScreenContents::resolve(const QString& name) const
{
    // Controllers on Windows write "\" between folders.
    const QString relative = QString(name).replace(u'\\', u'/');
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(scheme))
        return std::nullopt;
    const QStringList parts = relative.split(u'/');
    // Whole parts are compared, so "a..b.txt" passes while "a/../b.txt" does not.
    if (parts.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString path = QDir::cleanPath(m_folder + relative);
    // The closing slash counts: with a folder "/c/", the name "." cleans to "/c" and is refused.
    if (!path.startsWith(m_folder))
        return std::nullopt;
    return path;
}

QString ScreenContents::ContentsList() const
{
    return list(QStringLiteral("*.txt"));
}

QString ScreenContents::HtmlList() const
{
    // The last star lets both ".htm" and ".html" through.
    return list(QStringLiteral("*.htm*"));
}

QString ScreenContents::list(const QString& pattern) const
{
    const QStringList names = QDir(m_folder).entryList({pattern}, QDir::Files, QDir::Unsorted);
    QStringList listed;
    for (const QString& name : names) {
        if (name.contains(u',') || name.contains(u';') || name.contains(u'|'))
            continue;
        listed << name;
    }
    return listed.join(u',');
}
