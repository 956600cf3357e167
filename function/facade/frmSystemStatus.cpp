/*
 * Builds a plain text report on the network, data and event system objects and shows it in a
 * read-only window. The constructor wraps each system object that exists in a function answering a
 * key, passes these to SystemStatusText with the library's version numbers, and puts the result in
 * the text box. This happens once, so the functions are gone when the constructor returns.
 * SystemStatusText itself touches no window or system object, only the functions it is given.
 */
#include "frmSystemStatus.h"

#include "basStandardFunction.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString SystemStatusText(const SystemStatusSources& sources, const QString& libraryName, int major, int minor,
                         int revision)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString indent = QStringLiteral("    ");
    // Calling an empty std::function throws, so a source that was not set is turned into an empty
    // answer here. Its headings still appear, with blanks after them.
    auto ask = [](const std::function<QString(const QString&)>& source, const char16_t* key) {
        return source ? source(QString::fromUtf16(key)) : QString();
    };
    QString text;
    auto component = [&](const QString& title, const std::function<QString(const QString&)>& source) {
        text += title + crlf;
        text += indent + ask(source, u"Name") + QStringLiteral("  Ver.") + ask(source, u"Version") + crlf;
        text += crlf;
    };
    auto receivers = [&](const QString& title, const std::function<QString(const QString&)>& source) {
        text += title + indent + ask(source, u"イベントハンドラ数") + crlf;
        const QString names = ask(source, u"イベントハンドラ名");
        // Splitting an empty string gives one empty part, so without this test a system with no
        // receivers would get a line holding only the indent.
        if (!names.isEmpty())
            for (const QString& name : names.split(u','))
                text += indent + name + crlf;
    };
    component(QStringLiteral("ネットワークコンポーネント"), sources.network);
    component(QStringLiteral("メインデータコンポーネント"), sources.data);
    text += QStringLiteral("Vezuvu標準関数ライブラリ") + crlf;
    // The minor number is padded to two digits and the revision to four, so 2, 1 and 15 give
    // 2.01.0015.
    text += indent + libraryName + QStringLiteral("  Ver.")
            + QStringLiteral("%1.%2.%3").arg(major).arg(minor, 2, 10, QChar(u'0')).arg(revision, 4, 10, QChar(u'0'))
            + crlf;
    text += crlf;
    receivers(QStringLiteral("ネットワークイベントハンドラ数"), sources.network);
    text += crlf;
    receivers(QStringLiteral("メインデータイベントハンドラ数"), sources.data);
    text += crlf;
    receivers(QStringLiteral("プライベートイベントハンドラ数"), sources.events);
    return text;
}

frmSystemStatus::frmSystemStatus(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, StayOnDisconnect, parent)
{
    setWindowTitle(QStringLiteral("計センシステム情報"));
    setObjectName(QStringLiteral("frmSystemStatus"));
    m_txtInfo = new QPlainTextEdit(this);
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setReadOnly(true);
    m_txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtInfo);
    layout->addLayout(buttons);
    resize(basCommonGeneral::TwipsToPixels(6000), basCommonGeneral::TwipsToPixels(5000));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    SystemStatusSources sources;
    if (auto* network = refs.networkSystem)
        sources.network = [network](const QString& key) { return network->GetStatus(key); };
    if (auto* data = refs.dataSystem)
        sources.data = [data](const QString& key) { return data->GetStatus(key); };
    if (auto* events = refs.eventSystem)
        sources.events = [events](const QString& key) { return events->GetStatus(key); };
    m_txtInfo->setPlainText(SystemStatusText(sources, QStringLiteral("VezuvuFunction"), VEZUVU_VERSION_MAJOR,
                                             VEZUVU_VERSION_MINOR, VEZUVU_VERSION_PATCH));
}

// The edit gives its text back with a single line feed between lines, so this differs from the CR
// LF text that SystemStatusText returned.
QString frmSystemStatus::text() const
{
    return m_txtInfo->toPlainText();
}
