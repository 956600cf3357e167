/*
 * Switches the console's left, right, top and bottom panels and fills the information panel with
 * times, counts and two notices. A setter takes the old panel down, stores the new kind in its
 * field and in the settings, puts the new panel up and has the layout recomputed. The information
 * panel and the control bar exist once each, so left and right, and likewise top and bottom, push
 * each other out by calling the other setter with 0. Data refreshes, disconnections and the two
 * notice events lead to RefreshInfoPanel, which compares the notice counts with those already
 * seen.
 */
#include "clsPanelControl.h"

#include "clsLayoutControl.h"

#include <common/CbasGeneral.h>
#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <console/commands/ConsoleSettings.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ConsoleSettings::MainKey;

// Stands for a zero time, and for both time rows while the line is down.
const QString NoTime = QStringLiteral("--:--:--");
// showNotice uses this colour while a count exceeds the one already seen, and the next one
// otherwise.
constexpr qint32 NewNoticeColor = 0x004000FF;
constexpr qint32 SeenNoticeColor = 0x00A00000;

QString timeText(TimeValue value)
{
    return value.isZero() ? NoTime : CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
}

void setChecked(QAction* entry, bool checked)
{
    if (!entry)
        return;
    // A QAction shows a check mark only when it is checkable.
    entry->setCheckable(true);
    entry->setChecked(checked);
}

template <size_t N>
QAction* entryOf(const std::array<QAction*, N>& entries, int kind)
{
    return kind >= 0 && size_t(kind) < N ? entries[size_t(kind)] : nullptr;
}

void setShown(QWidget* widget, bool shown)
{
    if (widget)
        widget->setVisible(shown);
}

} // namespace

QString clsPanelControl::InfoRowTitle(int row)
{
    // The position in this list is the row number, so the order has to match the row constants
    // that RefreshInfoPanel writes to.
    static const char16_t* const titles[InfoRowCount] = {
        u"確定基準時刻", u"速報印刷時刻", u"クラス数", u"ＥＭＩＴ使用クラス", u"ＥＭＩＴ不使用クラス",
        u"参加者数", u"事前申し込み者数", u"当日申し込み者数", u"ＥＭＩＴ使用者数", u"ＥＭＩＴ不使用者数",
        u"出走者数", u"欠席者数", u"帰還者数", u"未帰還者数",
    };
    return row >= 0 && row < InfoRowCount ? QString::fromUtf16(titles[row]) : QString();
}

clsPanelControl::clsPanelControl(const Widgets& widgets, const Sources& sources, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_sources(sources)
{
    // Every panel starts as "なし".
    setChecked(m_widgets.mnuLeft[0], true);
    setChecked(m_widgets.mnuRight[0], true);
    setChecked(m_widgets.mnuTop[0], true);
    setChecked(m_widgets.mnuBottom[0], true);
    if (auto* receiver = m_sources.dataReceiver) {
        connect(receiver, &clsMainDataEventReceiver::MainDataRefresh, this, &clsPanelControl::mainDataRefresh);
        connect(receiver, &clsMainDataEventReceiver::NetworkDisconnect, this, &clsPanelControl::networkDisconnect);
    }
    if (auto* receiver = m_sources.networkReceiver)
        connect(receiver, &clsNetworkEventReceiver::StatusChange, this, &clsPanelControl::statusChange);
    if (auto* receiver = m_sources.privateReceiver)
        connect(receiver, &clsPrivateEventReceiver::PrivateEvent, this, &clsPanelControl::privateEvent);
}

clsPanelControl::~clsPanelControl() = default;

// In twips, the unit in which placeSearchAndLogo calculates; 0 without a client widget.
int clsPanelControl::clientHeight() const
{
    return m_widgets.client ? basCommonGeneral::PixelsToTwips(m_widgets.client->height()) : 0;
}

void clsPanelControl::writeSetting(const QString& item, int value)
{
    if (m_sources.config)
        m_sources.config->setValue(MainKey, item, QString::number(value));
}

// Kind 0 is no panel, 1 shows picLeftButton and 2 the information panel. An unchanged kind returns
// at once, so nothing is saved or laid out again.
void clsPanelControl::setLeftPanel(int kind)
{
    if (kind == m_left)
        return;
    switch (m_left) {
    case 0: setChecked(m_widgets.mnuLeft[0], false); break;
    case 1:
        setShown(m_widgets.picLeftButton, false);
        setChecked(m_widgets.mnuLeft[1], false);
        break;
    case 2:
        setShown(m_widgets.picPanelInfo, false);
        setChecked(m_widgets.mnuLeft[2], false);
        break;
    default: break;
    }
    m_left = kind;
    writeSetting(QStringLiteral("PANEL_LEFT"), kind);
    switch (kind) {
    case 0: setChecked(m_widgets.mnuLeft[0], true); break;
    case 1:
        setShown(m_widgets.picLeftButton, true);
        setChecked(m_widgets.mnuLeft[1], true);
        break;
    case 2:
        // There is one information panel: taking it to the left takes it
        // from the right.
        if (m_right == 1)
            setRightPanel(0);
        setShown(m_widgets.imgLogo, false);
        // This has to follow setRightPanel(0), which hides the same widget. If the panel was on
        // the right, that call hides it, stores PANEL_RIGHT as 0 and moves the check mark, and the
        // panel is shown again here.
        setShown(m_widgets.picPanelInfo, true);
        setChecked(m_widgets.mnuLeft[2], true);
        break;
    default: break;
    }
    if (m_layout)
        m_layout->MainPanelResize();
    RefreshLeftPanel();
}

// Works like setLeftPanel, with the information panel as kind 1. The two setters cannot call each
// other endlessly, because they pass 0 and kind 0 calls no other side.
void clsPanelControl::setRightPanel(int kind)
{
    if (kind == m_right)
        return;
    switch (m_right) {
    case 0: setChecked(m_widgets.mnuRight[0], false); break;
    case 1:
        setShown(m_widgets.picPanelInfo, false);
        setChecked(m_widgets.mnuRight[1], false);
        break;
    default: break;
    }
    m_right = kind;
    writeSetting(QStringLiteral("PANEL_RIGHT"), kind);
    switch (kind) {
    case 0: setChecked(m_widgets.mnuRight[0], true); break;
    case 1:
        if (m_left == 2)
            setLeftPanel(0);
        setShown(m_widgets.imgLogo, true);
        setShown(m_widgets.picPanelInfo, true);
        setChecked(m_widgets.mnuRight[1], true);
        break;
    default: break;
    }
    if (m_layout)
        m_layout->MainPanelResize();
    RefreshRightPanel();
}

// Takes the client height h in twips. The search fields sit 495 above the bottom with the logo at
// 1155; without them the logo drops by 540 to 615. For h = 9000 the tops are 8505 for the fields
// and 7845 for the logo, or 8385 for the logo alone.
void clsPanelControl::placeSearchAndLogo(bool searchShown, int h)
{
    const auto moveTop = [](QWidget* widget, int top) {
        if (widget)
            widget->move(widget->x(), basCommonGeneral::TwipsToPixels(top));
    };
    if (searchShown) {
        setShown(m_widgets.txtSearch, true);
        setShown(m_widgets.cmbSearch, true);
        moveTop(m_widgets.txtSearch, h - 495);
        moveTop(m_widgets.cmbSearch, h - 495);
        if (m_widgets.imgLogo)
            m_widgets.imgLogo->move(0, basCommonGeneral::TwipsToPixels(h - 1155));
    } else {
        setShown(m_widgets.txtSearch, false);
        setShown(m_widgets.cmbSearch, false);
        if (m_widgets.imgLogo)
            m_widgets.imgLogo->move(0, basCommonGeneral::TwipsToPixels(h - 615));
    }
}

// Kind 1 is the control bar. While it is up the search fields are hidden, and taking it down
// brings them back.
void clsPanelControl::setTopPanel(int kind)
{
    if (kind == m_top)
        return;
    const int h = clientHeight();
    if (m_top == 0) {
        setChecked(m_widgets.mnuTop[0], false);
    } else if (m_top == 1) {
        setShown(m_widgets.picControlBar, false);
        setChecked(m_widgets.mnuTop[1], false);
        placeSearchAndLogo(true, h);
    }
    m_top = kind;
    writeSetting(QStringLiteral("PANEL_TOP"), kind);
    if (kind == 0) {
        setChecked(m_widgets.mnuTop[0], true);
        if (m_layout)
            m_layout->MainPanelResize();
    } else if (kind == 1) {
        // There is one control bar.
        if (m_bottom == 1)
            setBottomPanel(0);
        if (m_layout)
            m_layout->MainPanelResize();
        setShown(m_widgets.picControlBar, true);
        setChecked(m_widgets.mnuTop[1], true);
        // Comes after setBottomPanel(0), which shows the search fields again when it gives up the
        // bar; this hides them and lowers the logo.
        placeSearchAndLogo(false, h);
    }
    RefreshTopPanel();
}

void clsPanelControl::setBottomPanel(int kind)
{
    if (kind == m_bottom)
        return;
    const int h = clientHeight();
    if (m_bottom == 0) {
        setChecked(m_widgets.mnuBottom[0], false);
    } else if (m_bottom == 1) {
        setShown(m_widgets.picControlBar, false);
        setChecked(m_widgets.mnuBottom[1], false);
        placeSearchAndLogo(true, h);
    }
    m_bottom = kind;
    writeSetting(QStringLiteral("PANEL_BOTTOM"), kind);
    if (kind == 0) {
        setChecked(m_widgets.mnuBottom[0], true);
        if (m_layout)
            m_layout->MainPanelResize();
    } else if (kind == 1) {
        if (m_top == 1)
            setTopPanel(0);
        if (m_layout)
            m_layout->MainPanelResize();
        // The bar is one widget and setTopPanel(0) hides it, so it can be shown only after that
        // call.
        setShown(m_widgets.picControlBar, true);
        setChecked(m_widgets.mnuBottom[1], true);
        placeSearchAndLogo(false, h);
    }
    RefreshBottomPanel();
}

void clsPanelControl::RefreshLeftPanel()
{
    if (m_left != 2)
        return;
    // RefreshInfoPanel takes this flag by reference and may set it, so a variable is needed even
    // though the result is not used here.
    bool cautionsSeen = false;
    RefreshInfoPanel(false, cautionsSeen);
}

void clsPanelControl::RefreshRightPanel()
{
    if (m_right != 1)
        return;
    bool cautionsSeen = false;
    RefreshInfoPanel(false, cautionsSeen);
}

// Spares the work while the information panel is not up; the left and right setters refresh it
// themselves when they show it.
void clsPanelControl::refreshIfShown()
{
    if (!infoShown())
        return;
    bool cautionsSeen = false;
    RefreshInfoPanel(false, cautionsSeen);
}

// A runner who has both irregular data and the result "?" counts once.
int clsPanelControl::CautionCount(const clsMainData& mainData)
{
    int count = 0;
    for (const std::shared_ptr<clsRunnerData>& runner : mainData.Runners())
        if (runner->ResultMatrix().IrregularData() || runner->Result() == u"?")
            ++count;
    return count;
}

// notesSeen marks the system notes as seen. cautionsSeen does the same for the cautions, and it
// comes back true if this method marked them on its own.
void clsPanelControl::RefreshInfoPanel(bool notesSeen, bool& cautionsSeen)
{
    auto& values = m_widgets.values;
    const auto write = [&values](int row, const QString& text) {
        if (QLabel* label = values[size_t(row)])
            label->setText(text);
    };
    const bool noteWasUnseen = m_seenNotes == -1;
    if (!m_sources.connected || !m_sources.connected()) {
        // Relies on the count rows running without a gap from ClassCountRow to the last row. The
        // return below leaves the seen counts as they are.
        for (int row = ClassCountRow; row < InfoRowCount; ++row)
            write(row, QStringLiteral("0"));
        write(KakuteiTimeRow, NoTime);
        write(PrintTimeRow, NoTime);
        setShown(m_widgets.lblEcardCaution, false);
        setShown(m_widgets.imgEcardCaution, false);
        setShown(m_widgets.lblSystemNote, false);
        setShown(m_widgets.imgSystemNote, false);
        return;
    }

    // Without main data this stays 0, and showNotice then hides the caution notice.
    int cautions = 0;
    if (const clsMainData* data = m_sources.mainData) {
        write(KakuteiTimeRow, timeText(data->KakuteiTime()));
        write(ClassCountRow, QString::number(data->ClassCount(mdcAll)));
        write(EcardClassRow, QString::number(data->ClassCount(mdcEcard)));
        write(CCClassRow, QString::number(data->ClassCount(mdcCC)));
        const std::pair<int, int> runnerRows[] = {
            {RunnerRow, mdrGenuinAll},     {PreEntryRow, mdrPreEntry}, {OpenEntryRow, mdrGenuinOpenEntry},
            {EcardRunnerRow, mdrGenuinEcard}, {CCRunnerRow, mdrGenuinCC}, {StartRow, mdrStart},
            {DNSRow, mdrGenuinDNS},        {ReturnRow, mdrReturn},     {NoRetRow, mdrNoRet},
        };
        for (const auto& [row, type] : runnerRows)
            write(row, QString::number(data->RunnerCount(type)));
        cautions = CautionCount(*data);
    } else {
        write(KakuteiTimeRow, NoTime);
        for (int row = ClassCountRow; row < InfoRowCount; ++row)
            write(row, QStringLiteral("0"));
    }
    write(PrintTimeRow, timeText(m_printTime));

    // -1 stands for no count seen since the line went down, so the first refresh takes the present
    // cautions as known. With 3 of them the seen count becomes 3 and nothing is highlighted; a
    // fourth is, because 3 < 4.
    if (m_seenCautions == -1)
        cautionsSeen = true;
    if (cautionsSeen)
        m_seenCautions = cautions;
    const int notes = m_sources.error ? m_sources.error->NoteCount() : 0;
    // The notes follow the same rule, with noteWasUnseen holding the -1 test from the start of the
    // method.
    if (notesSeen || noteWasUnseen)
        m_seenNotes = notes;
    showNotice(m_widgets.lblEcardCaution, m_widgets.imgEcardCaution, cautions, m_seenCautions);
    showNotice(m_widgets.lblSystemNote, m_widgets.imgSystemNote, notes, m_seenNotes);
}

// seen refers to the caller's member. A count of 0 resets it, so the next caution or note is new
// again even if as many had been seen before.
void clsPanelControl::showNotice(QLabel* text, QWidget* icon, int count, int& seen)
{
    if (count == 0) {
        setShown(text, false);
        setShown(icon, false);
        seen = 0;
        return;
    }
    setShown(text, true);
    // With 2 seen, a count of 2 shows plain text without the icon, and a count of 3 shows the icon
    // and bold text.
    const bool fresh = seen < count;
    setShown(icon, fresh);
    if (!text)
        return;
    QFont font = text->font();
    font.setBold(fresh);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(fresh ? NewNoticeColor : SeenNoticeColor));
    text->setPalette(palette);
}

// Reads the state back from the widgets as showNotice left it. isHidden() tells the widget's own
// state, so a hidden parent does not change the answer.
bool clsPanelControl::cautionHighlighted() const
{
    return m_widgets.imgEcardCaution && !m_widgets.imgEcardCaution->isHidden() && m_widgets.lblEcardCaution &&
           !m_widgets.lblEcardCaution->isHidden() && m_widgets.lblEcardCaution->font().bold();
}

bool clsPanelControl::noteHighlighted() const
{
    return m_widgets.imgSystemNote && !m_widgets.imgSystemNote->isHidden() && m_widgets.lblSystemNote &&
           !m_widgets.lblSystemNote->isHidden() && m_widgets.lblSystemNote->font().bold();
}

void clsPanelControl::mainDataRefresh()
{
    refreshIfShown();
}

void clsPanelControl::networkDisconnect()
{
    refreshIfShown();
    // Reset after the refresh, because a refresh that still finds the line up would replace -1
    // with the current counts.
    m_seenCautions = -1;
    m_seenNotes = -1;
}

void clsPanelControl::statusChange(const QString& item, const QString& value)
{
    if (item != u"PrintTime")
        return;
    // A value that cannot be read leaves the last print time in place.
    const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(value);
    if (!time)
        return;
    m_printTime = *time;
    // While not connected the row keeps "--:--:--"; the time shows once the
    // line is up again.
    if (!m_sources.connected || !m_sources.connected())
        return;
    if (QLabel* label = m_widgets.values[PrintTimeRow])
        label->setText(timeText(m_printTime));
}

// Marks the cautions or the notes as seen: the seen count becomes the present one, and the notice
// loses its icon and bold font. While the line is down RefreshInfoPanel returns before that, so
// nothing is marked.
void clsPanelControl::privateEvent(const QString& key, const QString&)
{
    bool cautionsSeen = false;
    if (key == u"SHOW_ECARD_CAUTION") {
        cautionsSeen = true;
        RefreshInfoPanel(false, cautionsSeen);
    } else if (key == u"SHOW_SYSTEM_NOTE") {
        RefreshInfoPanel(true, cautionsSeen);
    }
}
