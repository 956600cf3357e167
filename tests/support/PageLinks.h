#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <optional>

// A written page read back as a browser reads it: the charset its head
// declares, its text decoded with that charset, and where its links and
// images lead. Written apart from the page writers, so it checks them
// instead of repeating them.
struct PageAsRead {
    QString charset;      // empty when the head declares none
    bool decoded = false; // the bytes decode in that charset without a fault
    QString text;         // the decoded page
    QStringList targets;  // every href and src, as the page holds it
};

// The charset of a meta element in the head (both the http-equiv and the
// short form); the head's markup is ASCII in every charset these pages use.
inline QString declaredCharset(const QByteArray& bytes)
{
    const qsizetype headEnd = bytes.toLower().indexOf("</head>");
    const QString head = QString::fromLatin1(headEnd < 0 ? QByteArray() : bytes.left(headEnd));
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1) : QString();
}

inline PageAsRead readPage(const QString& path)
{
    PageAsRead page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return page;
    const QByteArray bytes = file.readAll();
    page.charset = declaredCharset(bytes);
    if (page.charset.isEmpty())
        return page;
    QStringDecoder decoder(page.charset.toLatin1().constData());
    if (!decoder.isValid())
        return page;
    page.text = decoder.decode(bytes);
    page.decoded = !decoder.hasError() && !page.text.contains(QChar::ReplacementCharacter);

    // Qt's own HTML reader finds the anchors and images, entities resolved.
    QTextDocument document;
    document.setHtml(page.text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty() && !page.targets.contains(format.anchorHref()))
                page.targets << format.anchorHref();
            if (format.isImageFormat()) {
                const QString src = format.toImageFormat().name();
                if (!page.targets.contains(src))
                    page.targets << src;
            }
        }
    }
    return page;
}

// The local file a link of the page at pagePath leads to, resolved as a
// browser resolves a relative address; nothing for a link elsewhere.
inline std::optional<QString> linkedFile(const QString& pagePath, const QString& target)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(pagePath).absoluteFilePath()).resolved(QUrl(target));
    if (!url.isLocalFile())
        return std::nullopt;
    return url.toLocalFile();
}

// The links of every page in a folder (*.htm, *.html) that lead to no
// existing file, as "page -> target"; local links only.
inline QStringList brokenLinks(const QString& folder)
{
    QStringList broken;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        for (const QString& target : readPage(path).targets) {
            const std::optional<QString> file = linkedFile(path, target);
            if (file && !QFileInfo(*file).isFile())
                broken << name + QStringLiteral(" -> ") + target;
        }
    }
    return broken;
}
