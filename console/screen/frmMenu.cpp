/*
 * Shows one group of shortcut rows in a frameless popup and either runs the clicked row's command
 * or reopens the popup on a nested group. setMenuType drives a display: it sizes and places the
 * window, fills the rows, then shows it. Filling a row also stores its code in m_codes under the
 * current group, and a click later looks the code up there, so m_menuType has to be set before the
 * rows are filled. Mouse events on the rows and the close button come in through the event filter,
 * while those on the background reach the window's own handlers. The widgets are built once and
 * reused for each group.
 */
#include "frmMenu.h"

#include "LayoutGeometry.h"
#include "ShapeWidget.h"
#include "ShortCutTable.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <console/commands/clsExecuteControl.h>

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

using basCommonGeneral::PixelsToTwips;
using basCommonGeneral::TwipsToPixels;

namespace {

constexpr int FirstRowTop = 120;
constexpr int BreadcrumbHeight = 270;
// SetMenuItem treats this code the other way round from the rest: its row is enabled only while
// there is no connection.
constexpr int ConnectCommand = 1027;

// Places and sizes are kept in twips and turned into pixels only here, at the moment a widget gets
// its geometry.
QRect pixels(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// Palette and font are copied, changed and set back, so the label keeps its other colours and its
// weight; row titles stay bold when the underline comes and goes.
void setTextLook(QLabel* label, qint32 color, bool underline)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(color));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

} // namespace

QFont frmMenu::MenuFont()
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(9);
    return font;
}

// Measures ever longer beginnings of the text until one is wider than the limit, then breaks
// before its last character. If five characters fit and the sixth does not, i is 6 and the result
// is left(5), CR LF, mid(5). Measuring whole beginnings rather than adding up single characters
// keeps the font's spacing in the sum. An empty or fitting comment comes back unchanged.
QString frmMenu::WrapComment(const QString& comment, const QFont& font, int widthTwips)
{
    const int limit = TwipsToPixels(widthTwips);
    for (qsizetype i = 1; i <= comment.size(); ++i) {
        if (CaptionFit::TextSize(font, comment.left(i)).width() > limit)
            return comment.left(i - 1) + QStringLiteral("\r\n") + comment.mid(i - 1);
    }
    return comment;
}

frmMenu::frmMenu(QWidget* mainForm, std::function<int()> statusHeight, std::function<bool()> connected)
    : QWidget(mainForm, Qt::Tool | Qt::FramelessWindowHint),
      m_mainForm(mainForm),
      m_statusHeight(std::move(statusHeight)),
      m_connected(std::move(connected))
{
    setObjectName(QStringLiteral("frmMenu"));
    setFont(MenuFont());
    // Without tracking, Qt reports moves only while a button is held, and the highlight could not
    // follow the pointer. The filtered child widgets need it switched on for themselves as well.
    setMouseTracking(true);
    setFixedWidth(TwipsToPixels(LayoutGeometry::MenuWidth));

    // Later siblings lie above earlier ones, so the background is created first, and further down
    // each shadow before its face.
    m_background = new ShapeWidget(ShapeWidget::Rectangle, this);
    m_background->setObjectName(QStringLiteral("Shape1"));
    m_background->setFillColor(0x00FFF0F0);
    m_background->setBorderColor(ShortCutTable::Colors::GroupShadow);

    QFont bold = MenuFont();
    bold.setBold(true);
    for (int r = 0; r < RowCount; ++r) {
        const int top = FirstRowTop + r * LayoutGeometry::MenuRowPitch;
        Row& row = m_rows[size_t(r)];
        row.shadow = new ShapeWidget(ShapeWidget::Circle, this);
        row.shadow->setObjectName(QStringLiteral("shpBUttonShadow_%1").arg(r));
        // The shadow is as large as the face and lies 30 twips right of it and below it. In row 0,
        // where top is 120, the shadow starts at 240 and the face at 210.
        row.shadow->setGeometry(pixels(180, top + 120, 480, 480));
        row.shadow->setFillColor(ShortCutTable::Colors::CommandShadow);
        row.shadow->setBorderVisible(false);
        row.face = new ShapeWidget(ShapeWidget::Circle, this);
        row.face->setObjectName(QStringLiteral("shpButton_%1").arg(r));
        row.face->setGeometry(pixels(150, top + 90, 480, 480));
        row.face->setFillColor(ShortCutTable::Colors::MenuFace);
        row.face->setBorderColor(ShortCutTable::Colors::GroupShadow);
        row.title = new QLabel(this);
        row.title->setObjectName(QStringLiteral("lblButtonTitle_%1").arg(r));
        row.title->setFont(bold);
        row.title->setGeometry(pixels(840, top, 3150, 270));
        row.comment = new QLabel(this);
        row.comment->setObjectName(QStringLiteral("lblButtonComment_%1").arg(r));
        // Room for the two lines of a wrapped comment in the CJK font's leading.
        row.comment->setGeometry(pixels(840, top + 270, 3150, 555));
        row.comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row.click = new QWidget(this);
        row.click->setObjectName(QStringLiteral("imgButton_%1").arg(r));
        // The click area covers only part of the two labels: it ends at 3900 twips where they
        // reach 3990, and the comment runs 105 twips below it. The labels are therefore filtered
        // too, and rowOf gives the same row for all three.
        row.click->setGeometry(pixels(300, top, 3600, 720));
        for (QWidget* part : {static_cast<QWidget*>(row.title), static_cast<QWidget*>(row.comment), row.click}) {
            part->setMouseTracking(true);
            // A click on a disabled row is not one on the background.
            part->setAttribute(Qt::WA_NoMousePropagation);
            part->installEventFilter(this);
        }
    }
    m_lblSubMenuTitle = new QLabel(this);
    m_lblSubMenuTitle->setObjectName(QStringLiteral("lblSubMenuTitle"));
    m_lblSubMenuTitle->setGeometry(pixels(150, 0, 2550, BreadcrumbHeight));
    m_picButtonClose = new QWidget(this);
    m_picButtonClose->setObjectName(QStringLiteral("picButtonClose"));
    m_picButtonClose->setMouseTracking(true);
    m_picButtonClose->setAutoFillBackground(true);
    m_picButtonClose->installEventFilter(this);
    m_lblButtonClose = new QLabel(QStringLiteral("閉じる"), m_picButtonClose);
    m_lblButtonClose->setObjectName(QStringLiteral("lblButtonClose"));
    m_lblButtonClose->setAlignment(Qt::AlignCenter);
    m_lblButtonClose->setMouseTracking(true);
    m_lblButtonClose->installEventFilter(this);
    m_picButtonClose->setGeometry(pixels(2850, 0, 1050, 360));
    // The label fills the whole button, so the pointer over the button normally meets the label.
    m_lblButtonClose->setGeometry(0, 0, m_picButtonClose->width(), m_picButtonClose->height());
    // Needs the rows, background, breadcrumb and close button to exist already, as it moves or
    // hides all of them.
    LayoutMenu(RowCount, 0, 0);
    hide();
}

frmMenu::~frmMenu() = default;

// The group is recorded first because SetMenuItem files the codes under m_menuType. The order
// after that matters too: LayoutMenu hides all rows and SetMenuItem shows the used ones again.
// Rows past RowCount are left out, so a group of eight shows its first six.
void frmMenu::setMenuType(int left, int top, int groupCode)
{
    m_menuType = groupCode;
    const QList<ShortCutTable::Item> rows = ShortCutTable::groupRows(groupCode);
    if (rows.isEmpty())
        return;
    LayoutMenu(int(qMin<qsizetype>(rows.size(), RowCount)), left, top);
    for (int r = 0; r < rows.size() && r < RowCount; ++r)
        SetMenuItem(r, rows[r].title, rows[r].comment, rows[r].code);
    m_lblSubMenuTitle->setText(ShortCutTable::groupBreadcrumb(groupCode));
    basCommonGeneral::ShowForm(this, 0, m_mainForm);
    raise();
}

// Hides the parts of all rows, so that a short group does not keep rows of a longer one shown
// before it, then fits the window's height and place to the row count. The left edge is used as
// given; the top is passed through menuTop when there is a main form.
void frmMenu::LayoutMenu(int rows, int left, int top)
{
    for (const Row& row : m_rows) {
        row.face->hide();
        row.shadow->hide();
        row.title->hide();
        row.comment->hide();
        row.click->hide();
    }
    const LayoutGeometry::MenuFrame frame = LayoutGeometry::menuFrame(rows);
    m_background->setGeometry(pixels(0, 0, LayoutGeometry::MenuWidth, frame.backgroundHeight));
    setFixedHeight(TwipsToPixels(frame.windowHeight));
    // The breadcrumb a line high, at its designed place or as far up as
    // keeps it inside the background's border below it.
    const int breadcrumbHeight =
        std::max(TwipsToPixels(BreadcrumbHeight), CaptionFit::LineHeight(*m_lblSubMenuTitle));
    // bottom() is the last pixel row inside the rectangle, not the one after it. With a background
    // 200 pixels high it is 199, and a breadcrumb 20 high starts at 179 at the lowest and ends on
    // 198, leaving the border row free.
    const int insideBorder = m_background->geometry().bottom();
    m_lblSubMenuTitle->setGeometry(m_lblSubMenuTitle->x(),
                                   std::min(TwipsToPixels(frame.breadcrumbTop), insideBorder - breadcrumbHeight),
                                   m_lblSubMenuTitle->width(), breadcrumbHeight);
    m_picButtonClose->move(m_picButtonClose->x(), TwipsToPixels(frame.closeTop));
    if (m_mainForm) {
        const QRect main = m_mainForm->frameGeometry();
        // The status height arrives in pixels, as does the frame geometry, while menuTop is given
        // twips throughout; without a callback it counts as 0.
        const int status = m_statusHeight ? m_statusHeight() : 0;
        top = LayoutGeometry::menuTop(top, PixelsToTwips(main.top()), PixelsToTwips(main.height()),
                                      PixelsToTwips(status), frame.windowHeight);
    }
    move(TwipsToPixels(left), TwipsToPixels(top));
}

// Fills one row, decides whether it can be used and remembers its code for ItemClick. The row is
// not checked here; setMenuType's loop keeps it below RowCount.
void frmMenu::SetMenuItem(int row, const QString& title, const QString& comment, int code)
{
    Row& r = m_rows[size_t(row)];
    r.title->setText(title);
    // The label shows the break; the text keeps the CR LF it was given.
    const QString wrapped = WrapComment(comment, font(), CommentWidth);
    r.comment->setText(QString(wrapped).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    r.comment->setProperty("wrappedText", wrapped);
    r.click->show();
    r.shadow->show();
    r.title->show();
    r.comment->show();
    const bool connected = m_connected && m_connected();
    // Code 0 is always disabled. With a connection the other codes are enabled except
    // ConnectCommand; without one only ConnectCommand is. A missing m_connected callback counts as
    // no connection.
    const bool enabled = code != 0 && (code == ConnectCommand ? !connected : connected);
    r.click->setEnabled(enabled);
    r.title->setEnabled(enabled);
    r.comment->setEnabled(enabled);
    // A disabled row loses its face but keeps the shadow, which was shown above.
    r.face->setVisible(enabled);
    r.click->raise();
    // ItemClick checks the same bounds, so a group outside 0 to 19 can be displayed but its rows
    // do nothing when clicked.
    if (m_menuType >= 0 && m_menuType < GroupCount)
        m_codes[size_t(row)][size_t(m_menuType)] = code;
}

// The stored code decides what happens: from FirstCommandCode upwards it is a command for
// m_execute, below that it is the group to open next.
void frmMenu::ItemClick(int row)
{
    if (row < 0 || row >= RowCount || m_menuType < 0 || m_menuType >= GroupCount)
        return;
    const int code = m_codes[size_t(row)][size_t(m_menuType)];
    if (code >= ShortCutTable::FirstCommandCode) {
        // The popup leaves the screen before the command's own window opens.
        hide();
        QCoreApplication::processEvents();
        if (m_execute)
            m_execute->Execute(code);
        return;
    }
    // The nested group opens where the popup stands now. The position is in pixels and setMenuType
    // takes twips; LayoutMenu then works out the top again for the new number of rows.
    setMenuType(PixelsToTwips(x()), PixelsToTwips(y()), code);
}

void frmMenu::drawItem(int row, bool highlighted)
{
    // CloseItem is 99 and would fail the row check below, so it has to be handled first. It has no
    // face to recolour, only its text.
    if (row == CloseItem) {
        setTextLook(m_lblButtonClose, highlighted ? ShortCutTable::Colors::MenuHighlightText
                                                  : ShortCutTable::Colors::Black,
                    highlighted);
        return;
    }
    if (row < 0 || row >= RowCount)
        return;
    Row& r = m_rows[size_t(row)];
    r.face->setFillColor(highlighted ? ShortCutTable::Colors::MenuHighlightFace : ShortCutTable::Colors::MenuFace);
    setTextLook(r.title, highlighted ? ShortCutTable::Colors::MenuHighlightText : ShortCutTable::Colors::Black,
                highlighted);
}

// Moves the highlight from the old item to the new one, so that two are not lit together; -1 means
// none. Mouse moves arrive in quick succession, and the early return avoids restyling while the
// pointer stays on one item.
void frmMenu::HighlightItem(int row)
{
    if (row == m_current)
        return;
    if (m_current != -1)
        drawItem(m_current, false);
    m_current = row;
    if (row == -1)
        return;
    drawItem(row, true);
}

// Gives the row for its click area, title or comment, CloseItem for either close widget and -1 for
// anything else.
int frmMenu::rowOf(QObject* watched) const
{
    for (int r = 0; r < RowCount; ++r) {
        const Row& row = m_rows[size_t(r)];
        if (watched == row.click || watched == row.title || watched == row.comment)
            return r;
    }
    if (watched == m_picButtonClose || watched == m_lblButtonClose)
        return CloseItem;
    return -1;
}

bool frmMenu::eventFilter(QObject* watched, QEvent* event)
{
    const int row = rowOf(watched);
    if (row == -1)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        HighlightItem(row);
        // Taken here, so that the window's background does not hear it too.
        return event->type() == QEvent::MouseMove;
    } else if (event->type() == QEvent::MouseButtonPress) {
        // The press is consumed without acting, so it does not travel on to the window; the
        // release does the work.
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click is the release, as everywhere on the desktop.
        if (row != CloseItem) {
            ItemClick(row);
        } else if (watched == m_lblButtonClose) {
            // A release on the label closes the window and gives the main form the focus; one on
            // the button widget itself only hides the popup.
            close();
            basCommonGeneral::FocusMainForm(m_mainForm);
        } else {
            hide();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Moves over the rows and the close button are consumed in eventFilter, so one arriving here means
// the pointer has left them, and the highlight is cleared.
void frmMenu::mouseMoveEvent(QMouseEvent* event)
{
    HighlightItem(-1);
    QWidget::mouseMoveEvent(event);
}

// A release on the background dismisses the popup without running anything.
void frmMenu::mouseReleaseEvent(QMouseEvent* event)
{
    hide();
    QWidget::mouseReleaseEvent(event);
}
