#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <tests/support/SourceTree.h>

// The IOF XML files the library writes, checked by xmllint against the
// federation's own 2.0.3 DTD. The DTD lies beside the project as CI lays it
// out and is never copied into it.
namespace IofValidation {

inline QString dtdPath()
{
    return SourceTree::path(QStringLiteral("../shared/iof/IOFdata.dtd"));
}

// Empty when the file is valid; otherwise what went wrong, xmllint's
// complaints included.
inline QString errors(const QString& xmlPath)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint is not installed (tools/install-deps installs libxml2-utils)");
    if (!QFileInfo::exists(dtdPath()))
        return QStringLiteral("the IOF DTD is missing: ") + dtdPath();
    QProcess process;
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtdPath(), xmlPath});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return QString();
}

} // namespace IofValidation
