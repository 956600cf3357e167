#include <common/ui/CbasWinAPI.h>

#include <tests/support/TestFiles.h>

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(ShellOpenTest, ReducesTheOutcomeToItsCode)
{
    TestFiles::TempFolder folder;
    TestFiles::writeBytes(folder.file(QStringLiteral("Result.html")), QByteArrayLiteral("<html/>"));
    const QString file = folder.file(QStringLiteral("Result.html"));
    struct Row {
        const char* name;
        QString fileName;
        QString directory;
        bool desktopOpens;
        int result;
        QString opened; // the path handed to the desktop, empty for none
    };
    const Row rows[] = {
        {"an existing file opens", file, QString(), true, 0, file},
        {"a folder opens too", folder.path(), QString(), true, 0, folder.path()},
        {"a relative name is read in the directory", QStringLiteral("Result.html"), folder.path(), true, 0, file},
        {"no application for the file", file, QString(), false, 4, file},
        {"a missing file", folder.file(QStringLiteral("None.html")), QString(), true, 2, QString()},
        {"a missing folder on the way", folder.file(QStringLiteral("gone/None.html")), QString(), true, 3, QString()},
        {"no name at all", QString(), QString(), true, 2, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString opened;
        const int result = CbasWinAPI::ShellOpen(nullptr, row.fileName, row.directory, [&](const QUrl& url) {
            opened = url.toLocalFile();
            return row.desktopOpens;
        });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(QDir::cleanPath(opened), row.opened.isEmpty() ? QString() : QDir::cleanPath(row.opened));
    }
}

} // namespace
