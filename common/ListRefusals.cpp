#include "ListRefusals.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// One key however the folder was named: with or without its last "/", or
// relative to where the program runs.
QString keyOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ListRefusals& ListRefusals::instance()
{
    static ListRefusals refusals;
    return refusals;
}

void ListRefusals::refused(const QString& path, const QString& text)
{
    QStringList& told = m_told[keyOf(path)];
    if (!told.contains(text))
        told << text;
}

void ListRefusals::read(const QString& path)
{
    const auto found = m_told.find(keyOf(path));
    if (found == m_told.end())
        return;
    const QStringList texts = std::exchange(*found, {});
    m_told.erase(found);
    emit outdated(texts);
}
