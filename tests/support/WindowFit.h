#pragma once

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOption>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include "ScreenDensity.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

// Whether a window shows what it holds: every control it shows lies wholly
// inside its window and inside each widget it sits in, no two controls side
// by side cover each other, and every text it shows is seen whole: button,
// check box and option captions, labels, group titles, the current text of
// lists, the text of text boxes and spin boxes, tab captions, and the
// headers and cells of grids and lists (every column of a grid, the rows in
// view). A window is judged at the size it opens at, in the font in use.
namespace WindowFit {

// The density a window is checked at: the screen's own logical density,
// as an operator's display sets it (Qt then lays out twips, fonts and the
// style's measures in its pixels). A process has one screen, so a test of
// the denser screen runs in a process of its own (the test main sees to it
// by the test's name, see DpiName); this only confirms the screen is the
// one asked for.
class ScreenDpi {
public:
    explicit ScreenDpi(int dpi)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int has = screen ? qRound(screen->logicalDotsPerInch()) : 0;
        if (has != dpi)
            ADD_FAILURE() << "the screen has " << has << " dpi, not " << dpi;
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
};

// The screen densities every window is checked at: the ordinary one, and
// up to a laptop's one and a half times it, where a window laid out in the
// ordinary screen's pixels is cut first.
inline const int Dpis[] = {96, ScreenDensity::DenseDpi, ScreenDensity::DenserDpi};

// Names a test of one density after it ("…/96", "…/120"): the test main
// runs the ones of the denser screen on that screen.
inline std::string DpiName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param);
}

// The first base of a test fixture run once for each of the densities
// (with ::testing::WithParamInterface<int> among its bases, instantiated
// over Dpis, named by DpiName): the screen is confirmed to have the
// density before the fixture's own bases and members make their windows.
class AtParamDpi {
private:
    ScreenDpi m_screen{::testing::WithParamInterface<int>::GetParam()};
};

namespace Detail {

// Parts that Qt's composite widgets make for themselves (a list's viewport
// and scroll bars, a combo's line edit) are theirs to arrange.
inline bool isPart(const QWidget* widget, const QWidget* window)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up))
            return true;
    }
    return false;
}

inline QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

inline QString text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString size(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

inline QString quoted(const QString& text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}

// "name "text" needs WxH, has wxh", or nothing when it fits.
inline QString cut(const QString& what, const QString& shown, int needWidth, int needHeight, int width, int height)
{
    if (width >= needWidth && height >= needHeight)
        return {};
    return what + QStringLiteral(" ") + quoted(shown) + QStringLiteral(" is cut: needs ") +
           size(needWidth, needHeight) + QStringLiteral(", has ") + size(width, height);
}

// Glyphs closer than this to the border or rule around their text touch it:
// a text needs a clear gap of at least this many pixels either side.
inline constexpr int ClearGap = 3;
// Glyphs closer than this to a rule above or below them touch it, as they
// do a border beside them: two pixels read as touching.
inline constexpr int RuleGap = 3;

// Where the glyphs lie inside a part of a drawn image: the pixels that
// stand out from their ground are glyphs. The ground is the colour most of
// each row has, where a control shades its face from top to bottom, or
// the colour most of the part has, where a glyph's strokes may fill most
// of a row.
enum class Ground { EachRow, Whole };

inline QRgb mostOf(const QImage& image, const QRect& part)
{
    QHash<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return ground;
}

inline QRect inkOn(const QImage& image, const QRect& inside, Ground from = Ground::EachRow)
{
    if (inside.isEmpty())
        return {};
    const QRgb whole = from == Ground::Whole ? mostOf(image, inside) : 0;
    // How far each pixel stands from its ground, and the farthest: the
    // glyphs' own colour, which a disabled caption dims to a few dozen
    // levels from its face.
    QList<int> apart(qsizetype(inside.width()) * inside.height());
    int deepest = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb ground =
            from == Ground::Whole ? whole : mostOf(image, QRect(inside.left(), y, inside.width(), 1));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int level = std::max({std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                                        std::abs(qBlue(pixel) - qBlue(ground))});
            apart[qsizetype(y - inside.top()) * inside.width() + (x - inside.left())] = level;
            deepest = std::max(deepest, level);
        }
    }
    // A pixel a quarter inked or more is part of a glyph: 64 levels from
    // its ground, or where the glyphs are dimmed (a disabled caption) a
    // quarter of the way to their colour. Below a few levels nothing is
    // drawn at all.
    const int inked = deepest >= 128 ? 64 : std::max(8, (deepest + 3) / 4);
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (apart[qsizetype(y - inside.top()) * inside.width() + (x - inside.left())] < inked)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left == INT_MAX)
        return {};
    return {QPoint(left, top), QPoint(right, bottom)};
}

// Where a control's glyphs lie as it renders itself, inside its frame. For
// controls that draw their text themselves and place it their own way (a
// text box keeps its text where its cursor and scrolling put it).
inline QRect renderedInk(const QWidget& control, const QRect& inside, Ground from = Ground::EachRow)
{
    if (inside.isEmpty())
        return {};
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<QWidget&>(control).render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return inkOn(image, inside, from);
}

// Where the glyphs of a text lie, in pixels, as Qt draws it in the rect
// with the flags: the text is drawn for real and its inked pixels found,
// so no measure of ours stands between the text and what shows. Empty
// when nothing is inked.
inline QRect ink(const QFont& font, const QRect& rect, int flags, const QString& text)
{
    if (text.trimmed().isEmpty() || rect.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    const QRect laid = metrics.boundingRect(rect, flags | Qt::TextDontClip, text);
    const QRect canvas = rect.united(laid).adjusted(-metrics.height(), -metrics.height(), metrics.height(),
                                                    metrics.height());
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(-canvas.topLeft());
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect, flags | Qt::TextDontClip, text);
    }
    const QRect glyphs = inkOn(image, image.rect(), Ground::Whole);
    return glyphs.isEmpty() ? QRect() : glyphs.translated(canvas.topLeft());
}

// A text's glyphs against the clear room inside its border or rule: they
// keep a clear gap from it across (sideways) and stay inside it up and
// down (a line's glyphs are not as tall as the line). Nothing when the
// glyphs keep clear, else "what "text" touches its border: N px".
inline QString touches(const QString& what, const QString& shown, const QRect& glyphs, const QRect& room,
                       int across = ClearGap, int upDown = 0, int leftAcross = -1, int rightAcross = -1)
{
    if (glyphs.isEmpty())
        return {};
    const int left = glyphs.left() - room.left();
    const int right = room.right() - glyphs.right();
    const int top = glyphs.top() - room.top();
    const int bottom = room.bottom() - glyphs.bottom();
    if (left >= (leftAcross < 0 ? across : leftAcross) && right >= (rightAcross < 0 ? across : rightAcross) &&
        top >= upDown && bottom >= upDown)
        return {};
    const int gap = std::min({left, right, top, bottom});
    const bool sideways = left < (leftAcross < 0 ? across : leftAcross) || right < (rightAcross < 0 ? across : rightAcross);
    return what + QStringLiteral(" ") + quoted(shown) +
           (gap < 0 ? QStringLiteral(" crosses its border by %1 px at its %2")
                                .arg(-gap)
                                .arg(gap == left    ? QStringLiteral("left")
                                     : gap == right ? QStringLiteral("right")
                                     : gap == top   ? QStringLiteral("top")
                                                    : QStringLiteral("foot"))
                    : sideways ? QStringLiteral(" touches its border: %1 px").arg(std::min(left, right))
                               : QStringLiteral(" touches the rule %1 it: %2 px")
                                     .arg(top < bottom ? QStringLiteral("above") : QStringLiteral("below"))
                                     .arg(std::min(top, bottom)));
}

// What shows behind a widget in the area (in its parent's pixels): what its
// parent draws itself, and the widgets of its parent that it stands on
// (stacked under it and overlapping it), with what they hold. The widget
// and what lies over it are left out, and so is a copy of a label's text
// drawn under it as its shadow: that is part of the caption.
inline QImage backdrop(const QWidget& widget, const QRect& area)
{
    const auto* label = qobject_cast<const QLabel*>(&widget);
    QWidget* parent = widget.parentWidget();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    parent->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject* child : parent->children()) {
        if (child == &widget)
            break;
        auto* under = qobject_cast<QWidget*>(child);
        if (!under || under->isWindow() || !under->isVisible() || !under->geometry().intersects(widget.geometry()))
            continue;
        if (const auto* copy = qobject_cast<const QLabel*>(under); label && copy && copy->text() == label->text())
            continue;
        const QRect overlap = under->geometry().intersected(area);
        if (overlap.isEmpty())
            continue;
        under->render(&painter, overlap.topLeft() - area.topLeft(), QRegion(overlap.translated(-under->pos())),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

// Where a widget's glyphs lie as it shows, drawn over what shows behind
// it (a label with no ground of its own shows a white caption on the bar
// it stands on), inside the part given in its own pixels.
inline QRect shownInk(const QWidget& widget, const QRect& inside)
{
    if (inside.isEmpty())
        return {};
    if (!widget.parentWidget() || widget.isWindow() || widget.autoFillBackground())
        return renderedInk(widget, inside, Ground::Whole);
    QImage image = backdrop(widget, widget.geometry());
    {
        QPainter painter(&image);
        const_cast<QWidget&>(widget).render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return inkOn(image, inside, Ground::Whole);
}

// A rule, border or edge behind a text (a box round an editor, a line
// beside a title, the edge of the bar a caption stands on) within the
// clear gap round its glyphs: what shows behind the widget there is of the
// one colour the glyphs stand on.
inline QString ruleBeside(const QWidget& widget, const QString& what, const QString& shown, const QRect& glyphs)
{
    QWidget* parent = widget.parentWidget();
    if (!parent || glyphs.isEmpty() || widget.isWindow())
        return {};
    const QRect inParent = glyphs.translated(widget.pos());
    const QRect area = inParent.adjusted(-ClearGap, -RuleGap, ClearGap, RuleGap).intersected(parent->rect());
    if (area.isEmpty())
        return {};
    const QImage image = backdrop(widget, area);
    const QRgb ground = mostOf(image, image.rect());
    int nearest = INT_MAX;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (inParent.contains(x, y))
                continue;
            const QRgb pixel = image.pixel(x - area.left(), y - area.top());
            const int apart = std::max({std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                                        std::abs(qBlue(pixel) - qBlue(ground))});
            if (apart < 64)
                continue;
            const int across = std::max({inParent.left() - x, x - inParent.right(), 0});
            const int upDown = std::max({inParent.top() - y, y - inParent.bottom(), 0});
            nearest = std::min(nearest, std::max(across, upDown) - 1);
        }
    if (nearest == INT_MAX)
        return {};
    return what + QStringLiteral(" ") + quoted(shown) +
           QStringLiteral(" touches a rule or edge behind it in ") + nameOf(parent) +
           QStringLiteral(": %1 px").arg(nearest);
}

// Qt's own measures of a control, kept to the classes that make them.
struct HeaderMeasure : QHeaderView {
    using QHeaderView::initStyleOptionForIndex;
    using QHeaderView::sectionSizeFromContents;
    // The header's own start of a section's option, as it paints one.
    static void initFor(const QHeaderView& header, QStyleOptionHeaderV2* option)
    {
        option->initFrom(&header);
        option->state = QStyle::State_None | QStyle::State_Raised;
        option->orientation = header.orientation();
        if (header.orientation() == Qt::Horizontal)
            option->state |= QStyle::State_Horizontal;
        if (header.isEnabled())
            option->state |= QStyle::State_Enabled;
        option->section = 0;
        option->textElideMode = header.textElideMode();
    }
};
struct DelegateMeasure : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};
struct ViewMeasure : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct ButtonMeasure : QPushButton {
    using QPushButton::initStyleOption;
};
struct CheckMeasure : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct OptionMeasure : QRadioButton {
    using QRadioButton::initStyleOption;
};
struct EditMeasure : QLineEdit {
    using QLineEdit::initStyleOption;
};
struct PlainTextMeasure : QPlainTextEdit {
    using QPlainTextEdit::blockBoundingGeometry;
    using QPlainTextEdit::contentOffset;
};

inline int lineCount(const QString& text)
{
    return int(text.count(u'\n')) + 1;
}

// The lines a text takes at a width, broken where a line may break.
inline int wrappedLines(const QString& text, const QFont& font, int width)
{
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(lines, 1);
}

// A text's glyphs keep clear of the edges of the window they show in, each
// of its four: a text set against a window's edge reads as cut there.
inline QString windowEdge(const QWidget& widget, const QString& what, const QString& shown, const QRect& glyphs)
{
    const QWidget* window = widget.window();
    if (glyphs.isEmpty() || window == &widget)
        return {};
    const QRect inWindow(widget.mapTo(window, glyphs.topLeft()), glyphs.size());
    const struct {
        int gap;
        const char* edge;
    } edges[] = {{inWindow.left(), "left"},
                 {window->width() - 1 - inWindow.right(), "right"},
                 {inWindow.top(), "top"},
                 {window->height() - 1 - inWindow.bottom(), "foot"}};
    const auto* nearest = std::min_element(std::begin(edges), std::end(edges),
                                           [](const auto& a, const auto& b) { return a.gap < b.gap; });
    if (nearest->gap >= ClearGap)
        return {};
    return what + QStringLiteral(" ") + quoted(shown) +
           QStringLiteral(" stands %1 px from its window's %2 edge").arg(nearest->gap).arg(QLatin1String(nearest->edge));
}

// A caption of a button, check box or option, as the style lays it out:
// the style's own size for the control round its caption (a push button's
// frame and margins, not the style's wish for wide buttons), and a push
// button's caption, as the button renders itself, clear of its frame.
inline QString buttonFault(const QAbstractButton& button)
{
    if (button.text().isEmpty())
        return {};
    const QString name = nameOf(&button);
    const QFontMetrics metrics(button.font());
    const QSize textSize = metrics.size(Qt::TextShowMnemonic, button.text());
    const int textHeight = lineCount(button.text()) * metrics.height();
    QStyle* style = button.style();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        QStyleOptionButton option;
        (push->*static_cast<void (QPushButton::*)(QStyleOptionButton*) const>(&ButtonMeasure::initStyleOption))(
            &option);
        QSize contents = textSize;
        if (!button.icon().isNull())
            contents = QSize(contents.width() + button.iconSize().width() + 4,
                             std::max(contents.height(), button.iconSize().height()));
        // Without its caption the style adds only what surrounds one.
        QStyleOptionButton around = option;
        around.text.clear();
        const QSize need = style->sizeFromContents(QStyle::CT_PushButton, &around, contents, &button);
        if (QString fault = cut(name, button.text(), need.width(), textHeight, button.width(), button.height());
            !fault.isEmpty())
            return fault;
        if (!button.icon().isNull() || push->isFlat())
            return {};
        // The frame is the button's outermost pixel and the light line
        // inside it; a caption the button cuts reaches them. Across, the
        // scan keeps off the frame's sides (each row's ground is its face,
        // the sides would read as ink); up and down it reaches the frame,
        // whose rows are grounds of their own, so a caption that crosses
        // it is found there.
        const QRect glyphs = renderedInk(button, button.rect().adjusted(2, 1, -2, -1));
        return touches(name, button.text(), glyphs, button.rect().adjusted(1, 1, -1, -1), ClearGap, RuleGap);
    }
    QStyleOptionButton option;
    QStyle::SubElement contentsElement = QStyle::SE_CheckBoxContents;
    if (const auto* check = qobject_cast<const QCheckBox*>(&button)) {
        (check->*static_cast<void (QCheckBox::*)(QStyleOptionButton*) const>(&CheckMeasure::initStyleOption))(
            &option);
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(&button)) {
        (radio->*static_cast<void (QRadioButton::*)(QStyleOptionButton*) const>(&OptionMeasure::initStyleOption))(
            &option);
        contentsElement = QStyle::SE_RadioButtonContents;
    } else {
        return cut(name, button.text(), button.minimumSizeHint().width(), textHeight, button.width(),
                   button.height());
    }
    if (QString fault = cut(name, button.text(), button.minimumSizeHint().width(), textHeight, button.width(),
                            button.height());
        !fault.isEmpty())
        return fault;
    // Its caption as it renders itself, beside its box.
    const QRect contents = style->subElementRect(contentsElement, &option, &button).intersected(button.rect());
    const QRect glyphs = renderedInk(button, contents);
    if (QString fault = touches(name, button.text(), glyphs, button.rect(), 0, 0); !fault.isEmpty())
        return fault;
    return windowEdge(button, name, button.text(), glyphs);
}

// A label shows its text whole when it is as large as the label itself
// measures its text (Qt's own size for it, frame and margins included) and
// its glyphs, as the label renders itself, lie inside it, clear of a frame
// it draws, of a rule beside it and of its window's edges. A label that
// elides on purpose may be shorter only where it shows an elided form of
// its text, one that does not fit it; a text that fits is checked whole.
inline QString labelFault(const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty() || label.hasScaledContents())
        return {};
    const QString name = nameOf(&label);
    const QFontMetrics metrics(label.font());
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const bool framed = label.frameWidth() > 0 && label.frameShape() != QFrame::NoFrame &&
                        label.frameShape() != QFrame::HLine && label.frameShape() != QFrame::VLine;
    const QRect place =
        label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    QRect glyphs;
    if (label.inherits("ElidedLabel")) {
        // It elides a text wider than its room on purpose; one that fits it
        // shows whole, every glyph of it.
        if (rich || text.contains(u'\n') || QFontMetricsF(label.font()).horizontalAdvance(text) > place.width())
            return {};
        glyphs = shownInk(label, label.rect().adjusted(framed ? 1 : 0, framed ? 1 : 0, framed ? -1 : 0,
                                                        framed ? -1 : 0));
        const QRect whole = ink(label.font(), QRect(QPoint(0, 0), metrics.size(0, text) + QSize(8, 8)),
                                Qt::AlignLeft | Qt::AlignTop, text);
        if (glyphs.width() + 1 < whole.width())
            return name + QStringLiteral(" ") + quoted(text) + QStringLiteral(" is cut: shows %1 px of its %2 px")
                                                                 .arg(glyphs.width())
                                                                 .arg(whole.width());
    } else {
        // Qt's own measure of the label round its text across: as wide as
        // its widest line (a wrapped label as wide as it is). Up and down a
        // line is as tall as the label's font: glyphs drawn from another
        // font (the Japanese ones) stand on the same lines, and only their
        // pixels, found below, must not be cut.
        const QSize least = label.minimumSizeHint();
        if (rich) {
            const int needHeight = label.wordWrap() ? std::max(least.height(), label.heightForWidth(label.width()))
                                                    : least.height();
            return cut(name, text, label.wordWrap() ? std::min(least.width(), label.width()) : least.width(),
                       needHeight, label.width(), label.height());
        }
        const int around = label.height() - place.height();
        const int lines = label.wordWrap() ? wrappedLines(text, label.font(), place.width()) : lineCount(text);
        if (QString fault = cut(name, text, label.wordWrap() ? std::min(least.width(), label.width()) : least.width(),
                                lines * metrics.height() + around, label.width(), label.height());
            !fault.isEmpty())
            return fault;
        glyphs = shownInk(label, label.rect().adjusted(framed ? 1 : 0, framed ? 1 : 0, framed ? -1 : 0,
                                                        framed ? -1 : 0));
    }
    if (framed)
        if (QString fault = touches(name, text, glyphs, label.contentsRect()); !fault.isEmpty())
            return fault;
    if (QString fault = windowEdge(label, name, text, glyphs); !fault.isEmpty())
        return fault;
    if (framed)
        return {};
    return ruleBeside(label, name, text, glyphs);
}

// A group's title in the style's frame, with the check box of a checkable
// group.
inline QString groupFault(const QGroupBox& group)
{
    if (group.title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QFontMetrics metrics(group.font());
    int width = metrics.horizontalAdvance(group.title() + u' ');
    if (group.isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
        width += group.style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, &group) +
                 group.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &group);
    }
    const QSize need =
        group.style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(width, metrics.height()), &group);
    return cut(nameOf(&group) + QStringLiteral(" title"), group.title(), need.width(), 0, group.width(),
               group.height());
}

// The chosen entry of a list, as the closed list shows it: inside its edit
// field, a pixel from either side. Only a list that cuts its entries short
// on purpose, showing them elided, may be narrower.
inline QString comboFault(const QComboBox& combo, bool judgeStart = false)
{
    const QString text = combo.currentText();
    if (text.isEmpty())
        return {};
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = text;
    option.iconSize = combo.iconSize();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    int textWidth = int(std::ceil(QFontMetricsF(combo.font()).horizontalAdvance(text)));
    if (!combo.itemIcon(combo.currentIndex()).isNull())
        textWidth += combo.iconSize().width() + 4;
    const int room = field.width() - 2;
    // A list that cuts its entries short on purpose shows one wider than
    // its room elided; one that fits shows whole. Elided, it still shows
    // how its entry starts, the first word whole (the "COM1" of a port with
    // its device), or its entries cannot be told apart.
    if (combo.inherits("ElidedComboBox") && textWidth > room && !judgeStart)
        return {};
    if (combo.inherits("ElidedComboBox") && textWidth > room) {
        const QString start = text.section(u' ', 0, 0) + QChar(0x2026);
        const QRect glyphs = renderedInk(combo, field);
        const QRect least = ink(combo.font(), QRect(QPoint(0, 0), QFontMetrics(combo.font()).size(0, start) + QSize(8, 8)),
                                Qt::AlignLeft | Qt::AlignTop, start);
        if (glyphs.width() + 1 < least.width())
            return nameOf(&combo) + QStringLiteral(" ") + quoted(text) +
                   QStringLiteral(" is cut before its first word ends: shows %1 px, needs %2 px for ")
                       .arg(glyphs.width())
                       .arg(least.width()) +
                   quoted(start);
        return {};
    }
    const QFontMetrics metrics(combo.font());
    return cut(nameOf(&combo), text, combo.width() - room + textWidth, metrics.height(), combo.width(),
               combo.height());
}

// A text box's text in the room the style gives it inside its frame and
// text margins (two pixels either side), and its glyphs clear of the frame.
inline QString lineEditFault(const QLineEdit& edit, const QString& name)
{
    const QString text = edit.displayText();
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(edit.font());
    QStyleOptionFrame option;
    (edit.*static_cast<void (QLineEdit::*)(QStyleOptionFrame*) const>(&EditMeasure::initStyleOption))(&option);
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit) -
                           edit.textMargins();
    const QRect line = contents.adjusted(2, 0, -2, 0);
    const int textWidth = int(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(text)));
    if (QString fault = cut(name, text, edit.width() - line.width() + textWidth, metrics.height(), edit.width(),
                            edit.height());
        !fault.isEmpty())
        return fault;
    if (!edit.hasFrame())
        return {};
    // Its glyphs as it draws them, inside its one-pixel frame, in the rows
    // its text stands on.
    const QRect inside = edit.rect().adjusted(1, 1, -1, -1);
    const int textTop = contents.top() + (contents.height() - metrics.height() + 1) / 2;
    const QRect rows(inside.left(), std::max(inside.top() + 1, textTop), inside.width(),
                     std::min(metrics.height(), inside.bottom() - 1 - std::max(inside.top() + 1, textTop) + 1));
    // On the side the box sets its text against, the text keeps the room
    // the box gives it; elsewhere it keeps clear.
    const Qt::Alignment side = QStyle::visualAlignment(edit.layoutDirection(), edit.alignment());
    // A selection's highlight would pass for the row's ground and the
    // white beside it for ink: the glyphs are found unselected.
    QRect ink;
    {
        auto& box = const_cast<QLineEdit&>(edit);
        const int start = box.selectionStart();
        const int length = int(box.selectedText().size());
        const int cursor = box.cursorPosition();
        const QSignalBlocker quiet(box);
        box.deselect();
        ink = renderedInk(edit, rows);
        if (start >= 0) {
            box.setSelection(start, length);
            if (cursor != box.cursorPosition())
                box.setSelection(start + length, -length);
        }
    }
    if (QString fault = touches(name, text, ink, inside, ClearGap, -metrics.height(),
                                side & Qt::AlignRight ? -1 : std::min(ClearGap, line.left() - inside.left()),
                                side & Qt::AlignRight ? std::min(ClearGap, inside.right() - line.right()) : -1);
        !fault.isEmpty())
        return fault;
    return windowEdge(edit, name, text, ink);
}

// A text box that shows a text to read (read-only) shows each line of it
// whole where it shows it: no line cut by the box's top or foot, none
// running past its side, each line where Qt laid it out in the box (its
// glyphs drawn from fallback faces included). A line wholly below its
// foot is hidden: a box may leave one there only where its scroll bar
// offers to bring it up. A line hidden below the foot as well where its
// window still had room on the screen to grow by it, given screenRoom.
inline QString plainTextFault(const QPlainTextEdit& box, const int* screenRoom = nullptr, bool scrolling = true)
{
    if (!box.isReadOnly() || box.document()->isEmpty())
        return {};
    const QRect viewport = box.viewport()->rect();
    const QScrollBar* bar = box.verticalScrollBar();
    const bool scrollsDown = scrolling && box.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar &&
                             bar->isVisible() && bar->isEnabled() && bar->value() < bar->maximum();
    const auto geometry =
        static_cast<QRectF (QPlainTextEdit::*)(const QTextBlock&) const>(&PlainTextMeasure::blockBoundingGeometry);
    const auto offset = static_cast<QPointF (QPlainTextEdit::*)() const>(&PlainTextMeasure::contentOffset);
    const QPointF shift = (box.*offset)();
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || !layout)
            continue;
        const QPointF blockTop = (box.*geometry)(block).topLeft() + shift;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString shown = block.text().mid(line.textStart(), line.textLength());
            const double top = blockTop.y() + line.y();
            const double bottom = top + line.ascent() + line.descent();
            // An empty line has no glyphs to cut.
            if (shown.trimmed().isEmpty())
                continue;
            const QString what = nameOf(&box) + QStringLiteral(" line ") + quoted(shown.trimmed());
            if (top >= viewport.bottom() + 1 && !scrollsDown)
                return what + QStringLiteral(" is hidden below the box's foot, with no scroll bar to reach it");
            if (top >= viewport.bottom() + 1 && screenRoom && bottom - viewport.bottom() - 1 <= *screenRoom)
                return what + QStringLiteral(" is hidden below the box's foot, where its window has room to grow by "
                                             "%1 px on the screen")
                                  .arg(*screenRoom);
            if (bottom <= viewport.top() || top >= viewport.bottom() + 1)
                continue;
            if (top < viewport.top() || bottom > viewport.bottom() + 1)
                return what + QStringLiteral(" is cut by the box's %1: shows %2 of its %3 px")
                                  .arg(top < viewport.top() ? QStringLiteral("top") : QStringLiteral("foot"))
                                  .arg(int(std::floor(std::min(bottom, viewport.bottom() + 1.0) -
                                                      std::max(top, double(viewport.top())))))
                                  .arg(int(std::ceil(bottom - top)));
            const double right = blockTop.x() + line.x() + line.naturalTextWidth();
            if (!shown.trimmed().isEmpty() && right > viewport.right() + 1)
                return what + QStringLiteral(" runs past the box's side: needs %1 px, has %2")
                                  .arg(int(std::ceil(right)))
                                  .arg(viewport.width());
        }
    }
    return {};
}

inline QString spinFault(const QAbstractSpinBox& spin)
{
    const auto* edit = spin.findChild<QLineEdit*>();
    if (!edit)
        return {};
    return lineEditFault(*edit, nameOf(&spin));
}

// Every tab's caption whole and the tab inside its bar.
inline QStringList tabFaults(const QTabBar& bar)
{
    QStringList faults;
    const QFontMetrics metrics(bar.font());
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty())
            continue;
        QStyleOptionTab option;
        option.initFrom(&bar);
        option.shape = bar.shape();
        option.text = bar.tabText(i);
        const bool vertical = bar.shape() == QTabBar::RoundedWest || bar.shape() == QTabBar::RoundedEast ||
                              bar.shape() == QTabBar::TriangularWest || bar.shape() == QTabBar::TriangularEast;
        const int hspace = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, &bar);
        const int vspace = bar.style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, &bar);
        int width = metrics.size(Qt::TextShowMnemonic, bar.tabText(i)).width() + hspace;
        if (!bar.tabIcon(i).isNull())
            width += bar.iconSize().width() + 4;
        QSize need = bar.style()->sizeFromContents(QStyle::CT_TabBarTab, &option,
                                                   QSize(width, metrics.height() + vspace), &bar);
        const QRect rect = bar.tabRect(i);
        if (vertical)
            need.transpose();
        const QString what = nameOf(&bar) + QStringLiteral(" tab ") + QString::number(i);
        const QString fault = cut(what, bar.tabText(i), need.width(), 0, rect.width(), rect.height());
        if (!fault.isEmpty())
            faults << fault;
        else if (!QRect(QPoint(0, 0), bar.size()).contains(rect))
            faults << what + QStringLiteral(" ") + quoted(bar.tabText(i)) + QStringLiteral(" lies outside its bar");
    }
    return faults;
}

// Each header section as large as the header itself measures it (its
// text in the font it may be drawn in, a highlighted section's bold, with
// the style's margins), and the text, drawn as the style draws it in the
// section, whole and clear of the section's rules.
inline QStringList headerFaults(const QHeaderView& header, const QString& viewName)
{
    QStringList faults;
    const QAbstractItemModel* model = header.model();
    if (!model || !header.isVisible())
        return faults;
    const bool horizontal = header.orientation() == Qt::Horizontal;
    const auto fromContents =
        static_cast<QSize (QHeaderView::*)(int) const>(&HeaderMeasure::sectionSizeFromContents);
    const auto forIndex = static_cast<void (QHeaderView::*)(QStyleOptionHeader*, int) const>(
        &HeaderMeasure::initStyleOptionForIndex);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QString what = viewName + (horizontal ? QStringLiteral(" column header ") : QStringLiteral(" row header ")) +
                             QString::number(section);
        const QVariant own = model->headerData(section, header.orientation(), Qt::FontRole);
        const QFont font = own.canConvert<QFont>() ? own.value<QFont>().resolve(header.font()) : header.font();
        const QFontMetrics metrics(font);
        const QSize need = (header.*fromContents)(section);
        const int width = horizontal ? header.sectionSize(section) : header.width();
        const int height = horizontal ? header.height() : header.sectionSize(section);
        const QString fault = cut(what, text, horizontal ? need.width() : 0, lineCount(text) * metrics.height(),
                                  width, height);
        if (!fault.isEmpty()) {
            faults << fault;
            continue;
        }
        // The section as the header paints it.
        QStyleOptionHeaderV2 option;
        HeaderMeasure::initFor(header, &option);
        (header.*forIndex)(&option, section);
        const int position = header.sectionViewportPosition(section);
        option.rect = horizontal ? QRect(position, 0, width, height) : QRect(0, position, width, height);
        const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        QString shown = text;
        if (option.textElideMode != Qt::ElideNone)
            shown = option.fontMetrics.elidedText(text, option.textElideMode, label.width());
        if (shown != text) {
            faults << what + QStringLiteral(" ") + quoted(text) + QStringLiteral(" is cut: shows ") + quoted(shown);
            continue;
        }
        QFont drawn = font;
        if (option.state & QStyle::State_On)
            drawn.setBold(true);
        const QRect glyphs = ink(drawn, label, int(option.textAlignment), text);
        // A section's rules are its last pixel across and its last pixel
        // down; the line along its top edge is one too. Its text keeps clear
        // of them all. Where the section sets its text against a side, the
        // text keeps the room the style gives it there.
        const QRect room = option.rect.adjusted(0, 0, -1, -1);
        const Qt::Alignment side = QStyle::visualAlignment(header.layoutDirection(), option.textAlignment);
        const QString touch =
            touches(what, text, glyphs, room, ClearGap, RuleGap,
                    side & Qt::AlignLeft ? std::min(ClearGap, label.left() - room.left()) : -1,
                    side & Qt::AlignRight ? std::min(ClearGap, room.right() - label.right()) : -1);
        if (!touch.isEmpty())
            faults << touch;
    }
    return faults;
}

inline bool columnHidden(const QAbstractItemView& view, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isColumnHidden(column);
    if (const auto* list = qobject_cast<const QListView*>(&view))
        return column != list->modelColumn();
    return false;
}

inline bool rowHidden(const QAbstractItemView& view, const QModelIndex& index)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->isRowHidden(index.row());
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isRowHidden(index.row(), index.parent());
    if (const auto* list = qobject_cast<const QListView*>(&view))
        return list->isRowHidden(index.row());
    return false;
}

inline bool wraps(const QAbstractItemView& view)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->wordWrap();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->wordWrap();
    if (const auto* list = qobject_cast<const QListView*>(&view))
        return list->wordWrap();
    return false;
}

// The cells of every row, every shown column of them, as the view's
// delegate lays each out: the cell as wide as the delegate measures its
// text on one line (a text of one line shown broken or elided is cut), in
// the rows in view and in those the operator scrolls to alike; in a list,
// when asked, the line inside the list's width besides (a line the list's
// edge cuts is scrolled to, not read); and in the rows in view, its glyphs, drawn
// where the style draws them, clear of the cell's rules across and inside
// them up and down, and tick boxes of rows one above the other kept apart.
inline QStringList cellFaults(const QAbstractItemView& view, bool judgeLines = false)
{
    QStringList faults;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return faults;
    const QString viewName = nameOf(&view);
    const int viewHeight = view.viewport()->height();
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const auto viewOption =
        static_cast<void (QAbstractItemView::*)(QStyleOptionViewItem*) const>(&ViewMeasure::initViewItemOption);
    const auto delegateOption = static_cast<void (QStyledItemDelegate::*)(QStyleOptionViewItem*, const QModelIndex&)
                                                const>(&DelegateMeasure::initStyleOption);
    QStyle* style = view.style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    // A grid draws a rule under each row: the glyphs keep clear of it, as
    // they do of the rules either side. A list draws none.
    const auto* table = qobject_cast<const QTableView*>(&view);
    const bool ruled = table && table->showGrid();
    const auto* list = qobject_cast<const QListView*>(&view);
    const bool linesAcross = list && list->viewMode() == QListView::ListMode && !list->isWrapping() &&
                             list->flow() == QListView::TopToBottom;
    const int viewWidth = view.viewport()->width();
    // Enough rows for any window a test fills, few enough to stay quick.
    constexpr int MostRows = 2000;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        QRect tickAbove;
        for (int row = 0; row < std::min(model->rowCount(parent), MostRows); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            if (rowHidden(view, first))
                continue;
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if (columnHidden(view, column))
                    continue;
                const QModelIndex index = model->index(row, column, parent);
                const QRect rect = view.visualRect(index);
                if (rect.isEmpty() || view.indexWidget(index))
                    continue;
                const bool inView = rect.bottom() >= 0 && rect.top() < viewHeight;
                const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index));
                if (!delegate)
                    continue;
                QStyleOptionViewItem option;
                (view.*viewOption)(&option);
                option.rect = rect;
                (delegate->*delegateOption)(&option, index);
                const QString what = viewName + QStringLiteral(" cell (") + QString::number(row) + QStringLiteral(",") +
                                     QString::number(column) + QStringLiteral(")");
                if (inView && (option.features & QStyleOptionViewItem::HasCheckIndicator)) {
                    const QRect tick = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
                    if (!tickAbove.isEmpty() && tick.top() - tickAbove.bottom() - 1 < ClearGap)
                        faults << what + QStringLiteral(" tick box touches the one above it: %1 px")
                                             .arg(tick.top() - tickAbove.bottom() - 1);
                    tickAbove = tick;
                }
                const QString text = option.text;
                if (text.isEmpty())
                    continue;
                // What the delegate asks for the text on its own lines.
                QStyleOptionViewItem oneLine = option;
                oneLine.features &= ~QStyleOptionViewItem::WrapText;
                oneLine.rect = QRect();
                const QSize need = delegate->sizeHint(oneLine, index);
                QString fault = cut(what, text, need.width(), 0, rect.width(), rect.height());
                if (!fault.isEmpty()) {
                    faults << fault;
                    continue;
                }
                if (linesAcross && judgeLines && rect.left() + need.width() > viewWidth) {
                    faults << what + QStringLiteral(" ") + quoted(text) +
                                  QStringLiteral(" runs past its list's edge: needs %1 px, has %2")
                                      .arg(need.width())
                                      .arg(viewWidth - rect.left());
                    continue;
                }
                if (!inView)
                    continue;
                // The glyphs as the view's own delegate draws the cell, neither
                // selected nor current (their frames are not text), right of a
                // tick box or an icon: a glyph the cell cuts reaches its edge.
                QImage drawn(rect.size(), QImage::Format_ARGB32_Premultiplied);
                drawn.fill(Qt::white);
                {
                    QPainter painter(&drawn);
                    painter.translate(-rect.topLeft());
                    QStyleOptionViewItem plain = option;
                    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
                    delegate->paint(&painter, plain, index);
                }
                QRect scan = drawn.rect();
                if (option.features &
                    (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) {
                    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
                    scan.setLeft(std::max(scan.left(), textRect.left() + margin - ClearGap - rect.left()));
                }
                fault = touches(what, text, inkOn(drawn, scan, Ground::Whole).translated(rect.topLeft()), rect, ClearGap,
                                ruled ? RuleGap : 0);
                if (!fault.isEmpty())
                    faults << fault;
            }
            if (tree && tree->isExpanded(first))
                walk(first);
        }
    };
    walk(view.rootIndex());
    return faults;
}

// The columns where the header puts them, up to the one given: of a
// column that starts inside the view's viewport, the part the view's edge
// leaves is as wide as its texts need (its header's and those of its cells
// in view, as Qt measures them), or the edge cuts them (a scroll bar shows
// the rest, but the column is not seen whole).
inline QStringList columnFaults(const QAbstractItemView& view, const QHeaderView& header, int last)
{
    QStringList faults;
    const QAbstractItemModel* model = header.model();
    if (!model)
        return faults;
    const auto fromContents =
        static_cast<QSize (QHeaderView::*)(int) const>(&HeaderMeasure::sectionSizeFromContents);
    const int shown = view.viewport()->width();
    for (int section = 0; section < std::min(header.count(), last + 1); ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        const int left = header.sectionViewportPosition(section);
        const int right = left + header.sectionSize(section);
        if (right <= shown)
            continue;
        int need = view.sizeHintForColumn(section);
        if (!model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
            need = std::max(need, (header.*fromContents)(section).width());
        if (shown - left >= need)
            continue;
        faults << nameOf(&view) + QStringLiteral(" column ") + QString::number(section) + QStringLiteral(" ") +
                      quoted(model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString()) +
                      QStringLiteral(" is cut by the view's edge: shows %1 of %2 px").arg(std::max(0, shown - left)).arg(right - left);
    }
    return faults;
}

inline QStringList viewFaults(const QAbstractItemView& view)
{
    QStringList faults;
    if (const auto* table = qobject_cast<const QTableView*>(&view)) {
        faults << headerFaults(*table->horizontalHeader(), nameOf(&view));
        faults << headerFaults(*table->verticalHeader(), nameOf(&view));
    } else if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        faults << headerFaults(*tree->header(), nameOf(&view));
    }
    faults << cellFaults(view);
    return faults;
}

// What each kind of control shows, checked as that kind shows it.
inline QStringList textFaults(const QWidget& widget)
{
    QStringList faults;
    QString fault;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        fault = buttonFault(*button);
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        fault = labelFault(*label);
    else if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        fault = groupFault(*group);
    else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        fault = comboFault(*combo);
    else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        fault = lineEditFault(*edit, nameOf(edit));
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        fault = spinFault(*spin);
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        fault = plainTextFault(*plain);
    else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget))
        faults << viewFaults(*view);
    if (!fault.isEmpty())
        faults << fault;
    return faults;
}

// An editor a grid opens over its current cell lies above the grid on
// purpose, as Qt's own editors do inside the grid's viewport: it is shown
// over the grid's current cell, not merely somewhere inside the grid.
inline bool editsInPlace(const QWidget* editor, const QWidget* grid)
{
    const QAbstractItemView* view = qobject_cast<const QAbstractItemView*>(grid);
    if (!view) {
        // A grid of the suite's own is a frame around its view.
        const auto views = grid->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly);
        if (views.size() != 1)
            return false;
        view = views.first();
    }
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return false;
    const QRect cell = view->visualRect(current);
    if (cell.isEmpty())
        return false;
    const QRect over(view->viewport()->mapTo(editor->parentWidget(), cell.topLeft()), cell.size());
    const QObjectList& stack = editor->parentWidget()->children();
    return over.contains(editor->geometry().center()) && over.intersects(editor->geometry()) &&
           (editor->parentWidget() != grid->parentWidget() || stack.indexOf(editor) > stack.indexOf(grid));
}

// Lays the window out as showing it does.
inline void layOut(QWidget& window)
{
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
}

} // namespace Detail

// Of a grid or list that shows some of its columns and scrolls across to
// the rest, the columns it was laid out to show, up to the one given, each
// whole where its header puts it: one the view's edge cuts, or one past
// the edge, is not. One line a fault; empty when all show.
inline QStringList ColumnFaults(const QAbstractItemView& view, int last)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return Detail::columnFaults(view, *table->horizontalHeader(), last);
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return Detail::columnFaults(view, *tree->header(), last);
    return {};
}

// Of a list that shows each line whole in its width (a log a window keeps
// as wide as its lines), every line read inside the list, not scrolled
// to; a list that scrolls sideways by design is not judged by it. One
// line a fault; empty when all show.
inline QStringList LineFaults(const QListView& list)
{
    QStringList faults;
    for (const QString& fault : Detail::cellFaults(list, true))
        if (fault.contains(QStringLiteral("runs past its list's edge")))
            faults << fault;
    return faults;
}

// Of a list that cuts its entries short on purpose (a port with its
// device), the start of its chosen entry shown whole: its first word, or
// its entries cannot be told apart. Empty when it shows.
inline QStringList StartFaults(const QComboBox& combo)
{
    const QString fault = Detail::comboFault(combo, true);
    return fault.isEmpty() ? QStringList() : QStringList{fault};
}

// A window that opens at a size of its own shows no empty floor: it is no
// larger than its design (in twips, at the screen's density) or than what
// it holds needs as Qt lays it out, whichever is larger. Qt's default size
// for a window never sized (640 by 480) is neither. Empty when it is not
// larger.
inline QStringList FloorFaults(QWidget& window, QSize designTwips = {})
{
    Detail::layOut(window);
    const qreal dpi = window.screen() ? window.screen()->logicalDotsPerInch() : 96.0;
    const QSize design(int(std::ceil(designTwips.width() * dpi / 1440.0)),
                       int(std::ceil(designTwips.height() * dpi / 1440.0)));
    const QSize most = design.expandedTo(window.minimumSizeHint());
    if (window.width() <= most.width() && window.height() <= most.height())
        return {};
    return {Detail::nameOf(&window) + QStringLiteral(" is ") + Detail::size(window.width(), window.height()) +
            QStringLiteral(", larger than its design's ") + Detail::size(design.width(), design.height()) +
            QStringLiteral(" and what it holds needs, ") + Detail::size(most.width(), most.height())};
}

// Of a window's status bar, the message it shows (a status line set by
// showMessage, which the bar draws itself) seen whole: every glyph of it
// drawn inside the room the bar leaves it beside its permanent widgets.
// Empty when it shows or when there is no message.
inline QStringList StatusFaults(const QStatusBar& bar)
{
    Detail::layOut(*bar.window());
    const QString text = bar.currentMessage();
    if (text.trimmed().isEmpty() || !bar.isVisible())
        return {};
    // The bar as it paints itself, without its widgets, up to the first
    // widget it keeps showing beside a message (a message hides the rest):
    // only the message, and the frames it draws round those widgets.
    int room = bar.width();
    for (const QWidget* item : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (item->isVisible() && !item->inherits("QSizeGrip"))
            room = std::min(room, item->x() - 1);
    QImage image = Detail::backdrop(bar, bar.geometry());
    {
        QPainter painter(&image);
        const_cast<QStatusBar&>(bar).render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    const QRect glyphs = Detail::inkOn(image, QRect(0, 0, room, bar.height()));
    const QRect whole = Detail::ink(bar.font(), QRect(QPoint(0, 0), QFontMetrics(bar.font()).size(0, text) + QSize(8, 8)),
                                    Qt::AlignLeft | Qt::AlignTop, text);
    if (glyphs.width() + 1 >= whole.width())
        return {};
    return {Detail::nameOf(&bar) + QStringLiteral(" message ") + Detail::quoted(text) +
            QStringLiteral(" is cut: shows %1 px of its %2 px").arg(glyphs.width()).arg(whole.width())};
}

// Of a text box whose window grows with its text (a list of errors), every
// line seen without scrolling: none below the box's foot, scroll bar or
// not, while the window has room on the screen to grow by it. Empty when
// every line shows.
inline QStringList GrownTextFaults(const QPlainTextEdit& box)
{
    Detail::layOut(*box.window());
    int room = INT_MAX;
    if (const QScreen* screen = box.window()->screen())
        room = screen->availableGeometry().height() - box.window()->frameGeometry().height();
    const QString fault = Detail::plainTextFault(box, &room);
    return fault.isEmpty() ? QStringList() : QStringList{fault};
}

// Of a read-only text box made to show a text of some lines whole (a
// message as long as the box's design), every line of the text it holds
// seen without scrolling, scroll bar or not. Empty when every line shows.
inline QStringList WholeTextFaults(const QPlainTextEdit& box)
{
    Detail::layOut(*box.window());
    const QString fault = Detail::plainTextFault(box, nullptr, false);
    return fault.isEmpty() ? QStringList() : QStringList{fault};
}

// Lays the window out as showing it does and lists what does not fit, one
// line a fault; empty when everything shows. A status bar's message is
// judged as StatusFaults does. Widgets named in underlays lie
// under others on purpose (a row's click area) and may be covered.
inline QStringList Faults(QWidget& window, const QStringList& underlays = {})
{
    // A window that never showed shows nothing, and proves nothing fits.
    const bool shownAtAll = window.isVisible();
    Detail::layOut(window);

    QStringList faults;
    if (!shownAtAll)
        faults << Detail::nameOf(&window) + QStringLiteral(" is not shown");
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(&window))
            continue;
        // Tab bars are parts of their tab widgets, but their captions are
        // the window's own texts.
        if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            faults << Detail::tabFaults(*bar);
        if (Detail::isPart(widget, &window))
            continue;
        if (const auto* bar = qobject_cast<const QStatusBar*>(widget))
            faults << StatusFaults(*bar);
        faults << Detail::textFaults(*widget);
        // A widget with no area shows nothing to cut or to cover (a key
        // target that is never seen).
        if (widget->size().isEmpty())
            continue;
        shown << widget;
        // Inside the widget it sits in; that one is checked in its own
        // turn, up to the window.
        const QWidget* parent = widget->parentWidget();
        const QRect room(QPoint(0, 0), parent->size());
        // A scrolled picture's canvas is as large as its drawing and its
        // bars move it under the viewport.
        if (!room.contains(widget->geometry()) && !widget->inherits("ScrollPictureCanvas"))
            faults << Detail::nameOf(widget) + QStringLiteral(" ") + Detail::text(widget->geometry()) +
                          QStringLiteral(" lies outside ") + Detail::nameOf(parent) + QStringLiteral(" ") +
                          Detail::text(room);
    }
    for (qsizetype a = 0; a < shown.size(); ++a) {
        for (qsizetype b = a + 1; b < shown.size(); ++b) {
            const QWidget* one = shown[a];
            const QWidget* other = shown[b];
            if (one->parentWidget() != other->parentWidget() || !one->geometry().intersects(other->geometry()) ||
                underlays.contains(one->objectName()) || underlays.contains(other->objectName()) ||
                Detail::editsInPlace(one, other) || Detail::editsInPlace(other, one))
                continue;
            faults << Detail::nameOf(one) + QStringLiteral(" ") + Detail::text(one->geometry()) +
                          QStringLiteral(" covers ") + Detail::nameOf(other) + QStringLiteral(" ") +
                          Detail::text(other->geometry());
        }
    }
    return faults;
}

} // namespace WindowFit
