#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <tests/support/SourceTree.h>

// The IOF XML files the library writes, checked by xmllint against the
// federation's own 2.0.3 DTD. The DTD is never copied into the project: CI
// lays it beside the tree, and anyone else names it in VEZUVU_IOF_DTD.
namespace IofValidation {

// Where the DTD is, or, when it is not there, one line saying what is
// missing and how to give it.
struct DtdLookup {
    QString path;
    QString missing;
};

// The file VEZUVU_IOF_DTD names when it is set, else the one beside the tree.
inline DtdLookup findDtd(const QString& fromEnvironment, const QString& besideTree)
{
    if (!fromEnvironment.isEmpty()) {
        if (QFileInfo(fromEnvironment).isFile())
            return {fromEnvironment, QString()};
        return {QString(), QStringLiteral("the IOF 2.0.3 DTD is missing: VEZUVU_IOF_DTD names %1, which is no file")
                               .arg(fromEnvironment)};
    }
    const QString beside = QDir::cleanPath(besideTree);
    if (QFileInfo(beside).isFile())
        return {beside, QString()};
    return {QString(), QStringLiteral("the IOF 2.0.3 DTD is missing: neither VEZUVU_IOF_DTD is set nor is there %1")
                           .arg(beside)};
}

inline DtdLookup dtd()
{
    return findDtd(qEnvironmentVariable("VEZUVU_IOF_DTD"),
                   SourceTree::path(QStringLiteral("../shared/iof/IOFdata.dtd")));
}

// Empty when the file is valid; otherwise what went wrong, xmllint's
// complaints included.
inline QString errors(const QString& xmlPath)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint is not installed (tools/install-deps --test installs libxml2-utils)");
    const DtdLookup found = dtd();
    if (found.path.isEmpty())
        return found.missing;
    QProcess process;
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), found.path, xmlPath});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return QString();
}

} // namespace IofValidation

// Skips the test, naming what is missing, on a machine without the DTD.
#define VEZUVU_SKIP_WITHOUT_IOF_DTD()                                                                              \
    do {                                                                                                            \
        const IofValidation::DtdLookup iofDtd = IofValidation::dtd();                                              \
        if (iofDtd.path.isEmpty())                                                                                 \
            GTEST_SKIP() << iofDtd.missing.toStdString();                                                          \
    } while (false)
