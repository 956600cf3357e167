#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString Tree = QDir::cleanPath(SourceTree::path(QStringLiteral(".")));

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void collectLiterals(const QDir& folder, QList<QSet<QString>>& files)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            // Tests, benchmarks, build trees and hidden folders read no settings of the programs.
            const QString name = entry.fileName();
            if (name == QLatin1String("tests") || name == QLatin1String("bench") || name == QLatin1String("examples") ||
                name.startsWith(QLatin1String("build")) || name.startsWith(u'.'))
                continue;
            collectLiterals(QDir(entry.filePath()), files);
        } else if (entry.suffix() == QLatin1String("cpp") || entry.suffix() == QLatin1String("h")) {
            QSet<QString> found;
            auto matches = literal.globalMatch(readText(entry.filePath()));
            while (matches.hasNext())
                found << matches.next().captured(1);
            files << found;
        } else if (entry.suffix().isEmpty()) {
            // The set-up scripts read their environment variables as
            // $NAME or ${NAME...}, never as a quoted literal.
            const QString text = readText(entry.filePath());
            if (!text.startsWith(QLatin1String("#!")))
                continue;
            static const QRegularExpression variable(QStringLiteral(R"(\$\{?([A-Za-z_][A-Za-z0-9_]*))"));
            QSet<QString> found;
            auto matches = variable.globalMatch(text);
            while (matches.hasNext())
                found << matches.next().captured(1);
            files << found;
        }
    }
}

// The string literals of every source file of the programs and libraries,
// and the variables the set-up scripts read, file by file.
QList<QSet<QString>> sourceLiterals()
{
    QList<QSet<QString>> files;
    collectLiterals(QDir(Tree), files);
    return files;
}

// Whether the code names the item of a setting: as it stands, as a prefix
// the code numbers ("PORT_SUB_" + channel), or as a numbered pattern
// ("COM%1") where the README writes "<n>".
bool namesItem(const QSet<QString>& literals, const QString& item)
{
    if (literals.contains(item))
        return true;
    if (item.endsWith(QLatin1String("<n>"))) {
        const QString prefix = item.chopped(3);
        return literals.contains(prefix + QStringLiteral("%1")) || (!prefix.isEmpty() && literals.contains(prefix));
    }
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)\\d+$"));
    const QRegularExpressionMatch match = numbered.match(item);
    return match.hasMatch() && literals.contains(match.captured(1));
}

// Whether one source file reads the name: a value named as it stands
// (environment variables, settings of other products), or a setting stored
// under key and item as KEY_ITEM, with key and item both named in the file.
bool codeReads(const QList<QSet<QString>>& files, const QString& name)
{
    for (const QSet<QString>& literals : files) {
        if (literals.contains(name))
            return true;
        for (qsizetype cut = name.indexOf(u'_'); cut > 0; cut = name.indexOf(u'_', cut + 1)) {
            const QString key = name.left(cut);
            const QString item = name.mid(cut + 1);
            if (clsVezuvuConfigSystem::valueName(key, item) == name && literals.contains(key) &&
                namesItem(literals, item))
                return true;
        }
    }
    return false;
}

// Every setting and environment variable the README names is one the code
// reads, and it lies where the README says: all settings of Vezuvu.ini are
// under [Option].
TEST(ReadmeSettings, EveryNamedSettingIsReadByTheCode)
{
    const QString readme = readText(Tree + QStringLiteral("/README.md"));
    ASSERT_FALSE(readme.isEmpty());
    static const QRegularExpression named(
        QStringLiteral(R"(`([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+(?:<n>)?)`(?:\)?\s+under\s+`\[([^\]]*)\]`)?)"));
    const QList<QSet<QString>> files = sourceLiterals();
    ASSERT_FALSE(files.isEmpty());

    QSet<QString> checked;
    auto matches = named.globalMatch(readme);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        SCOPED_TRACE(name.toStdString());
        if (match.hasCaptured(2)) {
            EXPECT_EQ(match.captured(2).toStdString(), "Option");
        }
        if (checked.contains(name))
            continue;
        checked << name;
        EXPECT_TRUE(codeReads(files, name)) << "the README names a setting the code does not read";
    }
    // The settings the README must explain.
    for (const char* expected : {"NETWORK_PORT_MAIN", "NETWORK_PORT_WEB", "NETWORK_PORT_SUB_1", "SERIAL_COM<n>",
                                 "MAIN_SHOW_HIDDEN_MENU", "NETWORK_DATAFOLDER"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(expected))) << expected;
}

// Each section the README names is one that exists in its file: the suite's
// settings lie under [Option] of Vezuvu.ini, the online relay's under
// [General] of Ondrel2.ini, which the text names just before.
TEST(ReadmeSettings, EveryNamedSectionIsOption)
{
    const QString readme = readText(Tree + QStringLiteral("/README.md"));
    static const QRegularExpression section(QStringLiteral(R"(`\[([^\]`]*)\]`)"));
    auto matches = section.globalMatch(readme);
    int sections = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        const QString before = readme.mid(std::max<qsizetype>(0, match.capturedStart() - 200), 200);
        const bool relayFile = before.contains(QStringLiteral("Ondrel2.ini"));
        EXPECT_EQ(name.toStdString(), relayFile ? "General" : "Option") << before.toStdString();
        ++sections;
    }
    EXPECT_GT(sections, 0);
}

} // namespace
