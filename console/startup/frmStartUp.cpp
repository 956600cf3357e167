/*
 * Shows the program's name, version and a progress line while the program loads, and steps aside
 * when loading or connecting is done. Signals from up to three receivers are turned into texts for
 * the progress line, and each new text goes through setInfo, which lays the window out again and
 * paints at once. The window closes itself on a network disconnect, and on a connection or the
 * main form's first refresh if the matching flag is set. Closing only hides it, so the object and
 * its connections live on until the owner destroys it.
 */
#include "frmStartUp.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Bytes of one dot of the receiving line.
constexpr qint64 BytesPerDot = 51200;
// The neutral text: shown at the start, and again when sorting reaches 100% or the main form's
// refresh finishes.
const QString PleaseWait = QStringLiteral("しばらくお待ち下さい");
// Pixels the shadow lies right of and below its text.
constexpr int ShadowOffset = 2;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// One text drawn twice, slightly offset: yellow over black, as a shadow.
std::array<QLabel*, 2> shadowedLabels(QWidget* parent, const char* name, int pointSize)
{
    std::array<QLabel*, 2> labels{};
    const QColor colours[] = {QColor(0xFF, 0xFF, 0x00), QColor(0, 0, 0)};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(parent);
        // Index 0 is the yellow text and index 1 its black shadow, for example lblVersion_0 and
        // lblVersion_1. fitToTexts relies on this order when it offsets the second label.
        label->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        QFont font = label->font();
        font.setPointSize(pointSize);
        font.setBold(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colours[i]);
        label->setPalette(palette);
        labels[i] = label;
    }
    // The yellow text lies above its shadow.
    labels[0]->raise();
    return labels;
}

} // namespace

// The texts are set before fitToTexts because it measures them, and the window is centred after it
// because centring needs the final size. A receiver that is null is skipped, and its messages are
// simply not shown.
frmStartUp::frmStartUp(const Sources& sources, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), m_sources(sources)
{
    setObjectName(QStringLiteral("frmStartUp"));
    setWindowTitle(QStringLiteral("Vezuvu for Windows"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x30, 0x50, 0x90));
    setPalette(background);

    m_programType = shadowedLabels(this, "lblProgramType", 20);
    m_version = shadowedLabels(this, "lblVersion", 14);
    for (QLabel* label : m_programType)
        label->setText(m_sources.programName);
    const QString version = VersionText(m_sources.versionMajor, m_sources.versionMinor);
    for (QLabel* label : m_version)
        label->setText(version);

    m_info = new QLabel(PleaseWait, this);
    m_info->setObjectName(QStringLiteral("lblInfomation"));
    QPalette infoPalette = m_info->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::white);
    m_info->setPalette(infoPalette);
    fitToTexts();
    // Subtracting the window's own centre from the screen's gives the top left corner that puts
    // the two centres together. The available area leaves out taskbars and the like.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (auto* receiver = m_sources.dataReceiver) {
        connect(receiver, &clsMainDataEventReceiver::MainDataStatusChange, this, &frmStartUp::dataStatusChange);
        // A disconnect closes the window whatever the two CloseBy flags say.
        connect(receiver, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmStartUp::closeStartUp);
    }
    if (auto* receiver = m_sources.networkReceiver) {
        connect(receiver, &clsNetworkEventReceiver::StatusChange, this, &frmStartUp::networkStatusChange);
        // The flag is read when the signal comes, not when it is connected, so the caller can
        // still set it after construction.
        connect(receiver, &clsNetworkEventReceiver::NetworkConnect, this, [this] {
            if (CloseByConnected)
                closeStartUp();
        });
    }
    if (auto* receiver = m_sources.privateReceiver)
        connect(receiver, &clsPrivateEventReceiver::PrivateEvent, this, &frmStartUp::privateEvent);
}

frmStartUp::~frmStartUp() = default;

// Major 1 and minor 5 give 1.05, shown as "Ver.1.05"; 2 and 30 give "Ver.2.30". Minor is meant to
// stay below 100, since 1 and 120 would carry over to "Ver.2.20".
QString frmStartUp::VersionText(int major, int minor)
{
    return QStringLiteral("Ver.") + QString::number(major + minor / 100.0, 'f', 2);
}

// Text and shadow are separate labels and have to change together. fitToTexts goes on placing the
// pair while it is hidden.
void frmStartUp::setProgramTypeVisible(bool visible)
{
    for (QLabel* label : m_programType)
        label->setVisible(visible);
}

void frmStartUp::setVersionVisible(bool visible)
{
    for (QLabel* label : m_version)
        label->setVisible(visible);
}

// Works from top to bottom, each part starting at its design position or below the part above it,
// whichever is lower. The width follows the widest text plus a margin on both sides. It must run
// again after any text change, as setInfo does.
void frmStartUp::fitToTexts()
{
    // The design's places, moved down and out where a denser screen's
    // fonts need more: the program type, the version under it and the
    // progress line at the foot, each label as large as its text.
    const int margin = px(360);
    int widest = 0;
    // Places a text and its shadow and returns the first free position below both. With top 24 and
    // a text 30 pixels high that is 24 + 30 + 2 = 56.
    const auto place = [&](const std::array<QLabel*, 2>& pair, int top) {
        const QSize need = CaptionFit::LabelSize(*pair[0]);
        for (int i = 0; i < 2; ++i)
            pair[size_t(i)]->setGeometry(QRect(QPoint(margin, top) + QPoint(i, i) * ShadowOffset, need));
        widest = std::max(widest, need.width() + ShadowOffset);
        return top + need.height() + ShadowOffset;
    };
    const int versionTop = std::max(px(1200), place(m_programType, margin));
    const int infoTop = std::max(px(2850), place(m_version, versionTop) + margin);
    const QSize info = CaptionFit::LabelSize(*m_info);
    widest = std::max(widest, info.width());
    // 7200 by 3600 twips is the least size; wider or taller texts push it out, and expandedTo
    // keeps both sides at least as large as SizeSoFar gives.
    const QSize window = QSize(std::max(px(7200), widest + 2 * margin),
                               std::max(px(3600), infoTop + info.height() + px(390)))
                             .expandedTo(CaptionFit::SizeSoFar(*this));
    resize(window);
    m_info->setGeometry(margin, infoTop, window.width() - 2 * margin, info.height());
}

// The label is hidden while its text and place change, so no half-finished state is seen.
// repaint() draws immediately, where update() would wait for an event loop that is not running
// yet.
void frmStartUp::setInfo(const QString& text)
{
    m_info->hide();
    m_info->setText(text);
    fitToTexts();
    m_info->show();
    m_info->repaint();
}

QString frmStartUp::info() const
{
    return m_info->text();
}

// Turns the item's name into a sentence. The value matters for two items only: it is appended for
// the save data, and 100% ends the sorting message. Unknown items leave the line as it is.
void frmStartUp::dataStatusChange(const QString& item, const QString& value)
{
    if (item == u"セーブデータ読込")
        setInfo(QStringLiteral("セーブデータを読み込んでいます - ") + value);
    else if (item == u"クラスデータ読込")
        setInfo(QStringLiteral("クラスデータを読み込んでいます"));
    else if (item == u"オープンデータ読込")
        setInfo(QStringLiteral("当日参加枠データを読み込んでいます"));
    else if (item == u"スタートリスト読込")
        setInfo(QStringLiteral("スタートリストを読み込んでいます"));
    else if (item == u"データソート")
        setInfo(value == u"100%" ? PleaseWait : QStringLiteral("データをソートしています"));
}

void frmStartUp::networkStatusChange(const QString& item, const QString& value)
{
    // The server holds the login back; the text says why and that the
    // join comes by itself.
    if (item == u"LoginWait") {
        setInfo(value);
        return;
    }
    if (item != u"データ受信")
        return;
    bool ok = false;
    const qint64 bytes = value.toLongLong(&ok);
    // A value that is not a number, or is too small for a single dot, leaves the current text
    // alone.
    if (!ok || bytes < BytesPerDot)
        return;
    // Whole division: 160000 bytes give 3 dots, and the fourth comes at 204800. Reports that do
    // not change the number of dots are dropped below, which saves a layout and a repaint for
    // each.
    const qint64 dots = bytes / BytesPerDot;
    if (dots == m_lastDots)
        return;
    m_lastDots = dots;
    setInfo(QStringLiteral("データ受信中 ") + QString(dots, u'.'));
}

void frmStartUp::privateEvent(const QString& key, const QString& value)
{
    if (key == u"名前データベース読込") {
        setInfo(QStringLiteral("オリエンティア名前データベースを読み込んでいます - ") + value);
    } else if (key == u"MAINFORM_REFRESH") {
        if (value == u"START") {
            setInfo(QStringLiteral("データを表示しています"));
        } else if (value == u"FINISH") {
            // Set before the flag is checked, so a window that stays open does not go on saying
            // that data is being displayed.
            setInfo(PleaseWait);
            if (CloseByMainFormInit)
                closeStartUp();
        }
    }
}

void frmStartUp::closeStartUp()
{
    basCommonGeneral::FocusMainForm(m_sources.mainForm);
    hide();
    // Lets the hiding take effect on the screen even though the start-up code has not returned to
    // the event loop.
    QCoreApplication::processEvents();
}
