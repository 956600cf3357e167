#pragma once

#include <tests/support/HeadlessChromium.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// Headless Chromium opens the written page with a probe appended that
// measures it, and the probe's answer is read from the document.
inline QString measuredInChromium(const QString& page, const QString& probe)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.htm")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QFile original(page);
    if (!original.open(QIODevice::ReadOnly))
        return {};
    file.write(original.readAll());
    file.write("<script>var out = document.createElement('pre'); out.id = 'probe'; out.textContent = (function() {"
               + probe.toUtf8() + "})(); document.body.appendChild(out);</script>");
    file.close();
    const QString dom = headlessChromiumDom(file.fileName());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<pre id=\"probe\">(.*?)</pre>")).match(dom);
    return match.hasMatch() ? match.captured(1) : dom.left(400);
}

