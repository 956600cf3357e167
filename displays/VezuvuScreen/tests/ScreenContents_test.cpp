/*
 * Runs a contents folder against real files in a temporary directory. One test fills the folder
 * and compares its two comma-separated lists; the other hands single names to resolve and checks
 * which ones yield a path. Both need folder() to end in a slash, since file names are appended to
 * it directly.
 */
#include "ScreenContents.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

QSet<QString> names(const QString& list)
{
    const QStringList items = list.split(u',', Qt::SkipEmptyParts);
    return QSet<QString>(items.begin(), items.end());
}

TEST(VezuvuScreenContentsTest, ListsLeaveOutNamesNoCommandCouldName)
{
    QTemporaryDir folder;
    // The sub-folder does not exist yet, so the next check passes only if the constructor creates
    // it.
    ScreenContents contents(folder.path() + QStringLiteral("/ScreenContents"));
    EXPECT_TRUE(QDir(contents.folder()).exists());
    EXPECT_EQ(contents.ContentsList(), QString());
    EXPECT_EQ(contents.HtmlList(), QString());

    for (const char* name : {"Menu1.txt", "Menu2.txt", "Top.htm", "Board.html", "Logo.gif", "a,b.htm", "c;d.txt",
                             "e|f.html"})
        touch(contents.folder() + QString::fromLatin1(name));
    // A directory with a page's extension must stay out of the HTML list.
    QDir(contents.folder()).mkdir(QStringLiteral("folder.htm"));

    const QString html = contents.HtmlList();
    EXPECT_EQ(names(html), (QSet<QString>{QStringLiteral("Top.htm"), QStringLiteral("Board.html")}));
    // names() skips empty parts and merges duplicates, so a stray or trailing comma shows only in
    // this count: two names, one comma.
    EXPECT_EQ(html.count(u','), 1);
    EXPECT_EQ(names(contents.ContentsList()), (QSet<QString>{QStringLiteral("Menu1.txt"), QStringLiteral("Menu2.txt")}));
}

TEST(VezuvuScreenContentsTest, NamesFromCommandsStayInsideTheFolder)
{
    QTemporaryDir folder;
    ScreenContents contents(folder.path());
    struct Row {
        const char* name;
        QString fileName;
        bool inside;
    };
    // A name is judged by where it ends up: pages/../../x.htm goes one level down and two up,
    // which is above the folder.
    const QList<Row> rows = {
        {"good name", QStringLiteral("x.htm"), true},
        {"sub-folder with a Windows separator", QStringLiteral("pages\\x.htm"), true},
        {"parent with a Windows separator", QStringLiteral("..\\x.htm"), false},
        {"parent", QStringLiteral("../x.htm"), false},
        {"parent in the middle", QStringLiteral("pages/../../x.htm"), false},
        {"absolute path", QStringLiteral("/etc/passwd"), false},
        {"Windows root", QStringLiteral("\\x.htm"), false},
        {"drive letter", QStringLiteral("C:\\x.htm"), false},
        {"URL", QStringLiteral("http://h/x.htm"), false},
        {"file URL", QStringLiteral("file:///etc/passwd"), false},
        {"empty", QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> path = contents.resolve(row.fileName);
        EXPECT_EQ(path.has_value(), row.inside);
        if (path) {
            EXPECT_TRUE(path->startsWith(contents.folder()));
        }
    }
    EXPECT_EQ(contents.resolve(QStringLiteral("x.htm")), contents.folder() + QStringLiteral("x.htm"));
}

} // namespace
