#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Headless Chromium reading a written page back as a browser parses it: its
// own throw-away profile, nothing fetched in the background, the document
// printed to standard output.
inline QStringList headlessChromiumDumpArguments(const QString& profileDir, const QString& page)
{
    return {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + profileDir, QStringLiteral("--dump-dom"),
            QUrl::fromLocalFile(page).toString()};
}

// The document as headless Chromium parsed it; empty when it did not run.
inline QString headlessChromiumDom(const QString& page)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return {};
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments(headlessChromiumDumpArguments(profile.path(), page));
    browser.start();
    if (!browser.waitForFinished(90000))
        return {};
    return QString::fromUtf8(browser.readAllStandardOutput());
}
