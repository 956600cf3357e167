// Where the IOF tests find the federation's DTD, and what they say when a
// clone has none.

#include "IofValidation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Calls findDtd with both places as arguments instead of dtd(), so neither the machine's own
// VEZUVU_IOF_DTD nor its tree can sway the result.
TEST(IofValidation, TheDtdComesFromTheEnvironmentOrBesideTheTreeElseOneLineSaysWhatIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString own = folder.filePath(QStringLiteral("own.dtd"));
    const QString beside = folder.filePath(QStringLiteral("shared/iof/IOFdata.dtd"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("shared/iof")));
    // Opening for writing is enough to create the file: the lookup asks only isFile() and never
    // reads the contents, so an empty file counts as a DTD.
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
    ownFile.close();
    const QString absent = folder.filePath(QStringLiteral("none/IOFdata.dtd"));

    struct Row {
        const char* name;
        QString environment;
        QString besideTree;
        QString path;
        QStringList saying;
    };
    QFile besideFile(beside);
    ASSERT_TRUE(besideFile.open(QIODevice::WriteOnly));
    besideFile.close();
    // In the third row the file beside the tree exists and still must not be used: a variable that
    // names no file is reported, not passed over.
    const Row rows[] = {
        {"the environment's file first", own, beside, own, {}},
        {"else the one beside the tree", QString(), beside, beside, {}},
        {"a path given that is no file", absent, beside, QString(), {QStringLiteral("VEZUVU_IOF_DTD"), absent}},
        {"neither", QString(), absent, QString(), {QStringLiteral("VEZUVU_IOF_DTD"), absent}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const IofValidation::DtdLookup found = IofValidation::findDtd(row.environment, row.besideTree);
        EXPECT_EQ(found.path, row.path);
        EXPECT_EQ(found.missing.isEmpty(), row.saying.isEmpty());
        // IofDtdNote prints this text as a single line.
        EXPECT_FALSE(found.missing.contains(u'\n'));
        for (const QString& part : row.saying)
            EXPECT_TRUE(found.missing.contains(part)) << found.missing.toStdString();
    }
}

} // namespace
