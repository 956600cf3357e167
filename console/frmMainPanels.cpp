// The main window's side panels: the shortcut panel, the information panel,
// the layout menu and the controllers that drive them.

#include "frmMain.h"

#include <console/commands/clsExecuteControl.h>
#include <console/screen/LayoutGeometry.h>
#include <console/screen/ShapeWidget.h>
#include <console/screen/ShortCutTable.h>
#include <console/screen/clsLayoutControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/screen/clsShortCutControl.h>

#include <common/ui/CaptionFit.h>
#include <common/ui/ElidedLabel.h>
#include <common/ui/basCommonGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

using basCommonGeneral::TwipsRect;
using basCommonGeneral::TwipsToPixels;

namespace {

// The same codes as the two notice entries of the view menu. eventFilter issues them when a notice
// on the information panel is clicked, so they must change together with the table.
constexpr int CautionCommand = 1051;
constexpr int NoteCommand = 1059;
// Distances here are in twips, 1440 to the inch. The last button starts at 180 + 5 * 1140 = 5880
// and its caption ends near 6870, inside the panel's first height of 7500.
constexpr int ButtonPitch = 1140;
constexpr int ButtonSize = 675;
constexpr int InfoRowHeight = 300;

// The icon starts hidden, as its notice does. Its parent owns it, and it is 240 twips, a sixth of
// an inch, square.
QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap which, const QString& name)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setPixmap(parent->style()->standardIcon(which).pixmap(TwipsToPixels(240), TwipsToPixels(240)));
    icon->hide();
    return icon;
}

} // namespace

// Places everything by hand, without a layout. Children made later lie above earlier ones, so the
// order shadow, face, caption, click area in the loop is also the stacking order, and the click
// area gets the mouse.
void frmMain::buildShortCutPanel(QWidget* client)
{
    m_picLeftButton = new QWidget(client);
    m_picLeftButton->setObjectName(QStringLiteral("picLeftButton"));
    // Without tracking, Qt sends moves only while a mouse button is held, and eventFilter could
    // not follow the pointer.
    m_picLeftButton->setMouseTracking(true);
    m_picLeftButton->installEventFilter(this);
    m_picLeftButton->resize(TwipsToPixels(LayoutGeometry::ShortCutPanelWidth), TwipsToPixels(7500));
    for (int i = 0; i < 6; ++i) {
        const int top = 180 + i * ButtonPitch;
        auto* shadow = new ShapeWidget(ShapeWidget::Circle, m_picLeftButton);
        shadow->setObjectName(QStringLiteral("shpButtonShadow_%1").arg(i));
        // Offset by 30 to the right and down from the face, so only its edge shows as a shadow.
        shadow->setGeometry(TwipsRect(255, top + 30, ButtonSize, ButtonSize));
        auto* face = new ShapeWidget(ShapeWidget::Circle, m_picLeftButton);
        face->setObjectName(QStringLiteral("shpButton_%1").arg(i));
        face->setGeometry(TwipsRect(225, top, ButtonSize, ButtonSize));
        // A caption wider than the panel ends in an ellipsis, whole in its
        // tooltip; it is a text line high at least.
        auto* label = new ElidedLabel(m_picLeftButton);
        label->setObjectName(QStringLiteral("lblButton_%1").arg(i));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const QRect place = TwipsRect(0, top + ButtonSize + 60, LayoutGeometry::ShortCutPanelWidth, 255);
        label->setGeometry(place.x(), place.y(), place.width(), std::max(place.height(), label->fontMetrics().height()));
        auto* click = new QWidget(m_picLeftButton);
        click->setObjectName(QStringLiteral("imgButton_%1").arg(i));
        // Larger than the face by 30 each way, so it covers the offset shadow as well.
        click->setGeometry(TwipsRect(225, top, ButtonSize + 30, ButtonSize + 30));
        // Only these two need the event filter, as the click area lies over both circles. The cast
        // gives the list one element type.
        for (QWidget* part : {static_cast<QWidget*>(label), click}) {
            part->setMouseTracking(true);
            part->installEventFilter(this);
        }
        m_shpButton[i] = face;
        m_shpButtonShadow[i] = shadow;
        m_imgButton[i] = click;
        m_lblButton[i] = label;
    }
    // Gets its place in fitToWindow and its entries in InitShortCutMenu.
    m_cboMenuType = new QComboBox(m_picLeftButton);
    m_cboMenuType->setObjectName(QStringLiteral("cboMenuType_0"));
    m_picLeftButton->hide();
}

// Builds the rows in two passes: first all labels, so that the widths can be measured on real
// ones, then their places. The clock is row 0 of the local lists, which puts every counted value
// one place further down than its row number.
void frmMain::buildInfoPanel(QWidget* client)
{
    m_picPanelInfo = new QWidget(client);
    m_picPanelInfo->setObjectName(QStringLiteral("picPanelInfo"));
    m_picPanelInfo->setMouseTracking(true);
    m_picPanelInfo->installEventFilter(this);
    // A child widget is otherwise see-through, and whatever lies behind the panel would show.
    m_picPanelInfo->setAutoFillBackground(true);
    // The captions' column is as wide as its longest caption and the values'
    // as a time of day, in the panel's font; the panel grows past its
    // design width only where they need it.
    const QFontMetrics metrics(m_picPanelInfo->font());
    QStringList titles{QStringLiteral("現在時刻")};
    for (int r = 0; r < clsPanelControl::InfoRowCount; ++r)
        titles << clsPanelControl::InfoRowTitle(r);
    QList<QLabel*> captions;
    QList<QLabel*> values;
    for (int r = 0; r < titles.size(); ++r) {
        captions << new QLabel(titles[r], m_picPanelInfo);
        auto* value = new QLabel(m_picPanelInfo);
        // Row 1 of the list is named lblInfoValue_0, matching its index in m_infoValues.
        value->setObjectName(r == 0 ? QStringLiteral("lblNowTime") : QStringLiteral("lblInfoValue_%1").arg(r - 1));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values << value;
    }
    // The wider of the design width and the longest caption, with 4 pixels to spare.
    const int captionWidth =
        std::max(TwipsToPixels(1680), CaptionFit::LabelWidth(*captions.first(), titles) + 4);
    // Both forms are measured, since digits and dashes can differ in width and a change between
    // them must not cut the text.
    const int valueWidth =
        std::max(TwipsToPixels(975),
                 CaptionFit::LabelWidth(*values.first(), {QStringLiteral("00:00:00"), QStringLiteral("--:--:--")}) + 4);
    const int margin = TwipsToPixels(120);
    // The columns at their design widths with both margins need 120 + 1680 + 975 + 120 = 2895
    // twips; wider text pushes the panel beyond that.
    const int panelWidth =
        std::max(TwipsToPixels(LayoutGeometry::InfoPanelWidth), margin + captionWidth + valueWidth + margin);
    // The minimum holds against later resizing too, so no arrangement can make the panel too
    // narrow for its columns.
    m_picPanelInfo->setMinimumWidth(panelWidth);
    m_picPanelInfo->resize(panelWidth, TwipsToPixels(7500));
    for (int r = 0; r < titles.size(); ++r) {
        // Each top is converted from twips by itself, so rounding does not add up from row to row.
        const int top = TwipsToPixels(120 + r * InfoRowHeight);
        const int height = TwipsToPixels(InfoRowHeight);
        captions[r]->setGeometry(margin, top, captionWidth, height);
        values[r]->setGeometry(margin + captionWidth, top, valueWidth, height);
    }
    m_lblNowTime = values.first();
    // m_infoValues has 14 places, so InfoRowCount must not go above that without enlarging it.
    for (int r = 0; r < clsPanelControl::InfoRowCount; ++r)
        m_infoValues[size_t(r)] = values[r + 1];

    // Below the clock row and all value rows, with a gap of 120. With 14 value rows this is 120 +
    // 15 * 300 + 120 = 4740, and the second notice, one row lower, still ends above the search box
    // at 6000.
    const int noticeTop = 120 + (clsPanelControl::InfoRowCount + 1) * InfoRowHeight + 120;
    m_imgSystemNote = iconLabel(m_picPanelInfo, QStyle::SP_MessageBoxInformation, QStringLiteral("imgSystemNote"));
    m_imgSystemNote->setGeometry(TwipsRect(120, noticeTop, 240, 240));
    m_lblSystemNote = new QLabel(QStringLiteral("システム注意情報があります"), m_picPanelInfo);
    m_lblSystemNote->setObjectName(QStringLiteral("lblSystemNote"));
    m_imgEcardCaution = iconLabel(m_picPanelInfo, QStyle::SP_MessageBoxWarning, QStringLiteral("imgEcardCaution"));
    m_imgEcardCaution->setGeometry(TwipsRect(120, noticeTop + InfoRowHeight, 240, 240));
    m_lblEcardCaution = new QLabel(QStringLiteral("Ｅカード注意情報があります"), m_picPanelInfo);
    m_lblEcardCaution->setObjectName(QStringLiteral("lblEcardCaution"));
    int noticeRow = 0;
    // The order in the list decides the row, so it has to agree with the icons placed above: the
    // system note first, the e-card caution under it.
    for (QLabel* notice : {m_lblSystemNote, m_lblEcardCaution}) {
        const QRect place = TwipsRect(420, noticeTop + noticeRow++ * InfoRowHeight, 2400, 240);
        notice->setGeometry(place.x(), place.y(),
                            std::max(place.width(), CaptionFit::LabelWidth(*notice, {notice->text()}) + 4),
                            std::max(place.height(), metrics.height()));
        notice->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so the click is caught in eventFilter.
        notice->installEventFilter(this);
        notice->hide();
    }

    // Index 1 is this panel's search box; index 0 is the one given to the layout controller. The
    // heights set here are provisional, as fitToWindow moves box, button and logo to the panel's
    // lower end.
    m_txtSearch[1] = new QLineEdit(m_picPanelInfo);
    m_txtSearch[1]->setObjectName(QStringLiteral("txtSearch_1"));
    m_txtSearch[1]->setGeometry(TwipsRect(120, 6000, 1860, 330));
    m_cmbSearch[1] = new QPushButton(QStringLiteral("検索"), m_picPanelInfo);
    m_cmbSearch[1]->setObjectName(QStringLiteral("cmbSearch_1"));
    m_cmbSearch[1]->setGeometry(TwipsRect(2040, 6000, 735, 330));

    m_imgLogo = new QLabel(QStringLiteral("Vezuvu"), m_picPanelInfo);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->setAlignment(Qt::AlignCenter);
    QFont logoFont = m_imgLogo->font();
    logoFont.setBold(true);
    logoFont.setItalic(true);
    logoFont.setPointSize(16);
    m_imgLogo->setFont(logoFont);
    m_imgLogo->setGeometry(0, TwipsToPixels(6600), panelWidth, TwipsToPixels(540));
    m_picPanelInfo->hide();
}

// Needs the widgets and menus built and m_objects filled, because the sets below copy the pointers
// as they are now. The controllers are made before any signal is connected, since the lambdas use
// them without a null check.
void frmMain::createPanelControllers()
{
    clsPanelControl::Widgets panelWidgets;
    panelWidgets.client = m_client;
    panelWidgets.picLeftButton = m_picLeftButton;
    panelWidgets.picPanelInfo = m_picPanelInfo;
    panelWidgets.picControlBar = m_picControlBar;
    panelWidgets.imgLogo = m_imgLogo;
    panelWidgets.txtSearch = m_txtSearch[1];
    panelWidgets.cmbSearch = m_cmbSearch[1];
    panelWidgets.values = m_infoValues;
    panelWidgets.lblEcardCaution = m_lblEcardCaution;
    panelWidgets.imgEcardCaution = m_imgEcardCaution;
    panelWidgets.lblSystemNote = m_lblSystemNote;
    panelWidgets.imgSystemNote = m_imgSystemNote;
    panelWidgets.mnuLeft = m_mnuLeftPanel;
    panelWidgets.mnuRight = m_mnuRightPanel;
    panelWidgets.mnuTop = m_mnuTopPanel;
    panelWidgets.mnuBottom = m_mnuBottomPanel;
    clsPanelControl::Sources panelSources;
    panelSources.config = m_objects.config;
    panelSources.mainData = m_objects.mainData;
    panelSources.error = m_objects.error;
    panelSources.dataReceiver = m_objects.dataReceiver;
    panelSources.networkReceiver = m_objects.networkReceiver;
    panelSources.privateReceiver = m_objects.privateReceiver;
    panelSources.connected = m_objects.connected;
    m_panels = std::make_unique<clsPanelControl>(panelWidgets, panelSources);

    clsLayoutControl::Widgets layoutWidgets;
    layoutWidgets.form = this;
    layoutWidgets.client = m_client;
    layoutWidgets.picMain = m_picMain;
    layoutWidgets.grdMain = m_grdMain;
    layoutWidgets.lblGridTitle = m_lblGridTitle;
    layoutWidgets.shpGridTitle = m_shpGridTitle;
    layoutWidgets.imgSplitter = m_imgSplitter;
    layoutWidgets.picSplitter = m_picSplitter;
    layoutWidgets.picControlBar = m_picControlBar;
    layoutWidgets.cboKeyValue = m_cboKeyValue;
    layoutWidgets.cboItemType = m_cboItemType;
    layoutWidgets.txtSearch = m_txtSearch[0];
    layoutWidgets.cmbSearch = m_cmbSearch[0];
    layoutWidgets.picLeftButton = m_picLeftButton;
    layoutWidgets.picPanelInfo = m_picPanelInfo;
    layoutWidgets.mnuMainGrid = m_mnuMainGrid;
    layoutWidgets.mnuMainGridTitleVisible = m_mnuMainGridTitleVisible;
    m_layout = std::make_unique<clsLayoutControl>(layoutWidgets, m_objects.config);

    clsShortCutControl::Widgets shortCutWidgets;
    shortCutWidgets.mainForm = this;
    shortCutWidgets.shpButton = m_shpButton;
    shortCutWidgets.shpButtonShadow = m_shpButtonShadow;
    shortCutWidgets.imgButton = m_imgButton;
    shortCutWidgets.lblButton = m_lblButton;
    clsShortCutControl::Sources shortCutSources;
    shortCutSources.config = m_objects.config;
    shortCutSources.connected = m_objects.connected;
    // The shortcut controller writes its texts to the status line through this, without knowing
    // the window's label.
    shortCutSources.info = [this](const QString& text) { setInfo(text); };
    // Asked at each call and not stored; a hidden status bar counts as no height.
    shortCutSources.statusHeight = [this] { return statusBar()->isVisible() ? statusBar()->height() : 0; };
    m_shortCut = std::make_unique<clsShortCutControl>(shortCutWidgets, shortCutSources);

    // The menu entries set their values; the controllers keep the marks.
    const auto keepMark = [](QAction* entry) { entry->setChecked(!entry->isChecked()); };
    for (int kind = 0; kind < LayoutGeometry::SplitKindCount; ++kind) {
        QAction* entry = m_mnuMainGrid[size_t(kind)];
        connect(entry, &QAction::triggered, this, [this, entry, kind, keepMark] {
            // Qt has already flipped a checkable entry when triggered arrives, so this flips it
            // back. Choosing an unmarked split leaves it unmarked until the controller marks it.
            // setChecked does not emit triggered, so the handler is not entered again.
            keepMark(entry);
            m_layout->setMainGridCount(kind);
        });
    }
    connect(m_mnuMainGridTitleVisible, &QAction::triggered, this, [this, keepMark] {
        keepMark(m_mnuMainGridTitleVisible);
        m_layout->setMainGridTitleVisible(!m_layout->MainGridTitleVisible());
        m_layout->setMainGridCount(m_layout->MainGridCount());
    });
    // One helper for arrays of three and of two entries: the index in the array is the value
    // passed to the setter, given as a member pointer. The lambda captures copies, as the
    // reference to the array and n do not outlive the call.
    const auto wire = [this, keepMark](auto& entries, auto set) {
        for (size_t n = 0; n < entries.size(); ++n) {
            QAction* entry = entries[n];
            connect(entry, &QAction::triggered, this, [this, entry, n, set, keepMark] {
                keepMark(entry);
                (m_panels.get()->*set)(int(n));
            });
        }
    };
    wire(m_mnuLeftPanel, &clsPanelControl::setLeftPanel);
    wire(m_mnuRightPanel, &clsPanelControl::setRightPanel);
    wire(m_mnuTopPanel, &clsPanelControl::setTopPanel);
    wire(m_mnuBottomPanel, &clsPanelControl::setBottomPanel);

    // The set's code is read from the item data because the position does not identify it:
    // client-only sets and unnamed custom sets are left out of the list. An index of -1 means
    // nothing is chosen and is ignored.
    connect(m_cboMenuType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_shortCut->setMainPanelType(m_cboMenuType->itemData(index).toInt());
    });
}

QString frmMain::Info() const
{
    return m_lblInfo->text();
}

void frmMain::setInfo(const QString& text)
{
    m_lblInfo->setText(text);
    // Paints at once instead of waiting for the event loop, so a progress text appears even while
    // a long operation keeps the loop from running.
    m_lblInfo->repaint();
}

// Row 0 is the first counted value, not the clock; a row out of range gives null.
QLabel* frmMain::infoValue(int row) const
{
    return row >= 0 && row < clsPanelControl::InfoRowCount ? m_infoValues[size_t(row)] : nullptr;
}

void frmMain::InitShortCutMenu()
{
    {
        // Clearing and refilling would report index changes and switch the panel to sets the
        // operator did not choose. The block ends the blocker before the final choice, which has
        // to be heard.
        const QSignalBlocker quiet(m_cboMenuType);
        m_cboMenuType->clear();
        for (const ShortCutTable::SetEntry& set : ShortCutTable::builtInSetList())
            if (!set.clientOnly || m_objects.clientMode)
                m_cboMenuType->addItem(set.text, set.code);
        // Without a configuration the list holds the built-in sets only.
        if (const clsVezuvuConfigSystem* config = m_objects.config) {
            // The configuration keys count from 1. A set with an empty title is not offered, but
            // the others keep their codes: if only number 3 has a title, its code is still
            // CustomSetBase + 3.
            for (int i = 1; i <= ShortCutTable::CustomSetCount; ++i) {
                const QString title = config->Value(QStringLiteral("MAIN"), QStringLiteral("CUSTOM_SHORTCUT_%1").arg(i));
                if (!title.isEmpty())
                    m_cboMenuType->addItem(title, ShortCutTable::CustomSetBase + i);
            }
        }
        // A filled combo box selects its first item by itself. Without going back to -1, choosing
        // index 0 afterwards would be no change and send no signal.
        m_cboMenuType->setCurrentIndex(-1);
    }
    // Choosing the first entry is a choice like the operator's.
    m_cboMenuType->setCurrentIndex(0);
}

// Called for resizes of the window and of the client area. Until the layout controller exists
// there is nothing to arrange, and a minimized window has no useful size.
void frmMain::fitToWindow()
{
    if (!m_layout || isMinimized())
        return;
    // Comes first, because the positions below are taken from the sizes the panels have after it.
    m_layout->MainPanelResize();
    const int h = basCommonGeneral::PixelsToTwips(m_client->height());
    const int panelWidth = basCommonGeneral::PixelsToTwips(m_picLeftButton->width());
    // Tied to the lower edge: at a client height of 7500 the list starts at 7020 and ends at 7350.
    m_cboMenuType->setGeometry(TwipsRect(60, h - 480, panelWidth - 120, 330));
    // isHidden tells whether the box itself was hidden; isVisible would also be false while only
    // its panel or the window is not shown yet.
    if (!m_txtSearch[1]->isHidden()) {
        // At a height of 7500 the logo starts at 6345 and ends at 6885, above the search box at
        // 7005. Without the box it moves down to 6885.
        m_imgLogo->move(0, TwipsToPixels(h - 1155));
        m_txtSearch[1]->move(m_txtSearch[1]->x(), TwipsToPixels(h - 495));
        m_cmbSearch[1]->move(m_cmbSearch[1]->x(), TwipsToPixels(h - 495));
    } else {
        m_imgLogo->move(0, TwipsToPixels(h - 615));
    }
    // With no height the check list's rectangle would come out negative. It is kept 30 inside the
    // information panel's width on both sides and ends 60 above the lower edge.
    if (m_client->height() > 0) {
        const int infoWidth = basCommonGeneral::PixelsToTwips(m_picPanelInfo->width());
        m_picCheckList->setGeometry(TwipsRect(30, 30, infoWidth - 60, h - 90));
    }
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the main window has handled the new size before the
    // panels are fitted.
    QMainWindow::resizeEvent(event);
    fitToWindow();
}

// One filter for all watched widgets, tested from the special to the general. Returning true keeps
// the event from the widget, false lets it through.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The client area can change without the window doing so, for instance when the status bar is
    // shown or hidden. The event goes on to the widget.
    if (watched == m_client && type == QEvent::Resize) {
        fitToWindow();
        return false;
    }
    // Does not return, so the box still receives its focus event.
    if (type == QEvent::FocusIn) {
        // The box's own button becomes the default, so Enter searches.
        for (size_t i = 0; i < m_txtSearch.size(); ++i)
            if (watched == m_txtSearch[i])
                for (size_t j = 0; j < m_cmbSearch.size(); ++j)
                    m_cmbSearch[j]->setDefault(i == j);
    }
    // The filters are installed while the window is built, so events can arrive before Load has
    // made the shortcut controller.
    if (!m_shortCut)
        return QMainWindow::eventFilter(watched, event);
    for (int i = 0; i < 6; ++i) {
        if (watched != m_imgButton[i] && watched != m_lblButton[i])
            continue;
        // Taken here, so that the panel behind does not hear the move too.
        if (type == QEvent::MouseMove) {
            m_shortCut->ButtonControl(i);
            return true;
        }
        // Only the left button opens the menu, and on release, not on press.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_shortCut->SubMenuShow(i);
            return true;
        }
        // Everything else on a button or caption is passed on unchanged; the tests below cannot
        // apply to these widgets.
        return false;
    }
    // The execute control is checked on its own, as the test above only vouches for the shortcut
    // controller.
    if (type == QEvent::MouseButtonRelease && m_execute) {
        if (watched == m_lblEcardCaution) {
            m_execute->Execute(CautionCommand);
            return true;
        }
        if (watched == m_lblSystemNote) {
            m_execute->Execute(NoteCommand);
            return true;
        }
    }
    if (type == QEvent::MouseMove) {
        // Moves over these surfaces mean the pointer is on none of the six buttons.
        bool background = watched == m_client || watched == m_picMain || watched == m_picControlBar ||
                          watched == m_picLeftButton || watched == m_picPanelInfo || watched == statusBar();
        // A table view receives its mouse events on the viewport, so that is the widget to compare
        // with.
        for (QTableView* grid : m_grdMain)
            background = background || watched == grid->viewport();
        // -1 lies outside the button indexes 0 to 5 and stands for no button. The move itself
        // still reaches its widget through the return below.
        if (background)
            m_shortCut->ButtonControl(-1);
    }
    return QMainWindow::eventFilter(watched, event);
}
