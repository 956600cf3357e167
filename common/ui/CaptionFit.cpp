#include "CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <climits>

#include <algorithm>
#include <memory>
#include <cmath>

namespace CaptionFit {

int ButtonWidth(const QAbstractButton& button)
{
    if (!qobject_cast<const QPushButton*>(&button))
        return button.minimumSizeHint().width();
    return ButtonWidth(button, {button.text()});
}

int ButtonWidth(const QAbstractButton& button, const QStringList& captions)
{
    const QFontMetrics metrics(button.font());
    int widest = 0;
    for (const QString& caption : captions) {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = caption;
        const QSize text = metrics.size(Qt::TextShowMnemonic, caption);
        int width = 0;
        if (qobject_cast<const QPushButton*>(&button)) {
            width = text.width();
            if (!button.icon().isNull())
                width += button.iconSize().width() + 4;
            width += button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                     2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        } else {
            // A check box or option: its own measure of its box and the
            // caption beside it, taken from one like it.
            std::unique_ptr<QAbstractButton> like;
            if (qobject_cast<const QCheckBox*>(&button))
                like = std::make_unique<QCheckBox>(caption);
            else
                like = std::make_unique<QRadioButton>(caption);
            like->setFont(button.font());
            like->setIconSize(button.iconSize());
            like->setIcon(button.icon());
            width = like->minimumSizeHint().width();
        }
        widest = std::max(widest, width);
    }
    return widest;
}

int ButtonHeight(const QAbstractButton& button)
{
    if (!qobject_cast<const QPushButton*>(&button))
        return button.minimumSizeHint().height();
    QStyleOptionButton option;
    option.initFrom(&button);
    const int lines = int(button.text().count(u'\n')) + 1;
    int height = LineHeight(button, lines);
    if (!button.icon().isNull())
        height = std::max(height, button.iconSize().height() + 2 * LineClearance);
    return height + 2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
}

int ComboWidth(const QComboBox& combo)
{
    // The label is drawn a pixel inside the edit field on either side, at
    // its fractional width.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const int around = combo.width() - field.width() + 2;
    const QFontMetricsF metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i) {
        int width = int(std::ceil(metrics.horizontalAdvance(combo.itemText(i))));
        if (!combo.itemIcon(i).isNull())
            width += combo.iconSize().width() + 4;
        widest = std::max(widest, width);
    }
    return widest + around;
}

void FitRow(const QList<QWidget*>& row)
{
    QList<QWidget*> ordered = row;
    std::sort(ordered.begin(), ordered.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    int shift = 0;
    for (QWidget* widget : ordered) {
        if (shift > 0)
            widget->move(widget->x() + shift, widget->y());
        int need = 0;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
            need = ButtonWidth(*button);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
            need = ComboWidth(*combo);
        if (need > widget->width()) {
            shift += need - widget->width();
            widget->resize(need, widget->height());
        }
    }
}

QSize LabelSize(const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty())
        return {0, 0};
    const int frameWidth = label.width() - label.contentsRect().width() + 2 * label.margin();
    const int frameHeight = label.height() - label.contentsRect().height() + 2 * label.margin();
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich)
        return label.wordWrap() ? QSize(label.width(), label.heightForWidth(label.width()))
                                : label.minimumSizeHint().expandedTo(label.sizeHint());
    // A line is as tall as the label's font: glyphs drawn from another font
    // (the Japanese ones) stand on the same lines.
    const QFontMetrics metrics(label.font());
    const QStringList paragraphs = text.split(u'\n');
    if (!label.wordWrap()) {
        int widest = 0;
        for (const QString& line : paragraphs)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return QSize(widest + frameWidth, int(paragraphs.size()) * metrics.height() + frameHeight)
            .expandedTo(label.sizeHint());
    }
    // The lines the text breaks into where a line may break, at the room
    // the label has.
    const int room = label.width() - frameWidth;
    int lines = 0;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            ++lines;
        }
        layout.endLayout();
    }
    return {label.width(), std::max(std::max(lines, 1) * metrics.height() + frameHeight,
                                    label.heightForWidth(label.width()))};
}

int LabelWidth(const QLabel& label, const QStringList& texts)
{
    const int frameWidth = label.width() - label.contentsRect().width() + 2 * label.margin() +
                           std::max(0, label.indent());
    // A label draws its text at its fractional width: a pixel is rounded up.
    const QFontMetricsF metrics(label.font());
    int widest = 0;
    for (const QString& text : texts)
        for (const QString& line : text.split(u'\n'))
            widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(line))));
    return widest + frameWidth;
}

QSize TextSize(const QWidget& control, const QString& text)
{
    return TextSize(control.font(), text);
}

QSize TextSize(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(line))));
    return {widest, int(lines.size()) * QFontMetrics(font).height()};
}

int LineHeight(const QWidget& control, int lines)
{
    return LineHeight(control.font(), lines);
}

int LineHeight(const QFont& font, int lines)
{
    return std::max(lines, 1) * QFontMetrics(font).height() + 2 * LineClearance;
}

int EditWidth(const QLineEdit& edit, const QString& text)
{
    // The text is drawn inside the frame and the text margins, two pixels
    // in from either side, at its fractional width.
    int frame = 0;
    if (edit.hasFrame()) {
        QStyleOptionFrame option;
        option.initFrom(&edit);
        frame = 2 * edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    }
    // A pixel more either side keeps the glyphs clear of the frame.
    const QMargins margins = edit.textMargins();
    return int(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(text))) + margins.left() + margins.right() + 4 +
           2 + frame;
}

QSize TextBoxSize(const QPlainTextEdit& box, const QString& text, int mostWidth)
{
    const int frame = 2 * box.frameWidth();
    const int documentMargin = int(std::ceil(box.document()->documentMargin()));
    int aroundWidth = frame + 2 * documentMargin;
    // A scroll bar that may show takes its width from the text: one shown
    // while the box was smaller stays, the text broken at the room it
    // leaves.
    if (box.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        aroundWidth += box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    const int aroundHeight = frame + 2 * documentMargin;
    const QStringList paragraphs = text.split(u'\n');
    // Across: the longest line whole as Qt lays it out (glyphs from
    // fallback faces included), a pixel for the cursor after it, or the
    // most the box may have.
    double widest = 0;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, box.font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setNumColumns(int(paragraph.size()) + 1);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    const int width =
        std::min(int(std::ceil(widest)) + 2 + aroundWidth, std::max(mostWidth, aroundWidth + 1));
    // Up and down: the lines as they break at that width, where the box
    // breaks them (between words, else anywhere).
    const bool breaks = box.lineWrapMode() != QPlainTextEdit::NoWrap;
    double height = 0;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, box.font());
        QTextOption option;
        option.setWrapMode(breaks ? box.wordWrapMode() : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width - aroundWidth);
            height += line.height();
        }
        layout.endLayout();
    }
    return {width, int(std::ceil(height)) + 2 * LineClearance + aroundHeight};
}

void FitEdit(QLineEdit& edit, const QStringList& texts)
{
    const QMargins margins = edit.textMargins();
    edit.setTextMargins(std::max(margins.left(), 1), margins.top(), std::max(margins.right(), 1), margins.bottom());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, EditWidth(edit, text));
    edit.setMinimumWidth(std::max(edit.minimumWidth(), widest));
}

void FitStatusLine(QLabel& label)
{
    const QMargins margins = label.contentsMargins();
    label.setContentsMargins(std::max(margins.left(), LineClearance), margins.top(),
                             std::max(margins.right(), LineClearance), margins.bottom());
}

namespace {

// The controls laid out in the parent: its own children, not the windows
// it owns nor the parts Qt makes for itself. A control only placed takes
// its own size when shown: it takes it now, so that it is measured, moved
// and stretched at that size.
QList<QWidget*> controlsOf(const QWidget& parent)
{
    QList<QWidget*> controls;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!child->testAttribute(Qt::WA_Resized))
            child->adjustSize();
        controls << child;
    }
    return controls;
}

// What stretches when room is made across it: a panel, frame, group or
// view behind or around other controls, never a text or a box of its own
// row.
bool stretches(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text().isEmpty() && label->pixmap().isNull();
    if (qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
        qobject_cast<const QLineEdit*>(&widget))
        return false;
    return qobject_cast<const QFrame*>(&widget) || qobject_cast<const QGroupBox*>(&widget) ||
           !widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

} // namespace

void Open(QWidget& parent, Qt::Orientation orientation, int at, int by)
{
    if (by <= 0)
        return;
    const bool columns = orientation == Qt::Horizontal;
    for (QWidget* child : controlsOf(parent)) {
        QRect place = child->geometry();
        const int start = columns ? place.x() : place.y();
        const int end = start + (columns ? place.width() : place.height());
        if (start >= at)
            place.translate(columns ? by : 0, columns ? 0 : by);
        else if (end > at && stretches(*child))
            (columns ? place.setWidth(place.width() + by) : place.setHeight(place.height() + by));
        else
            continue;
        child->setGeometry(place);
    }
    QSize size = parent.size();
    (columns ? size.rwidth() : size.rheight()) += by;
    if (parent.isWindow() || !parent.parentWidget()) {
        if (columns && parent.minimumWidth() == parent.maximumWidth())
            parent.setFixedWidth(size.width());
        else if (!columns && parent.minimumHeight() == parent.maximumHeight())
            parent.setFixedHeight(size.height());
        else
            parent.resize(size);
        return;
    }
    // What lies after the parent in its own parent moves along in turn.
    const QRect place = parent.geometry();
    Open(*parent.parentWidget(), orientation, columns ? place.x() + place.width() : place.y() + place.height(),
         by);
    parent.resize(size);
}

void Grow(QWidget& control, QSize need)
{
    if (!control.testAttribute(Qt::WA_Resized))
        control.adjustSize();
    const QRect old = control.geometry();
    const QRect wanted(old.topLeft(), old.size().expandedTo(need));
    QWidget* parent = control.parentWidget();
    if (!parent || control.isWindow()) {
        control.resize(wanted.size());
        return;
    }
    // Room below first: a label that hangs into the row below is out of
    // that row's way once the row has moved down. Then room in its row.
    const auto nearest = [&](bool below) {
        int first = INT_MAX;
        for (const QWidget* other : controlsOf(*parent)) {
            const QRect place = other->geometry();
            if (other == &control)
                continue;
            // Below it: starting lower than its middle; a control starting
            // higher that it overlaps is one of its row (a box beside the
            // label), and the other way round.
            if (below && place.y() > old.center().y() && place.left() <= wanted.right() &&
                place.right() >= wanted.left())
                first = std::min(first, place.y());
            if (!below && place.x() > old.center().x() && place.top() <= wanted.bottom() &&
                place.bottom() >= wanted.top())
                first = std::min(first, place.x());
        }
        return first;
    };
    if (const int below = nearest(true); below != INT_MAX && wanted.bottom() >= below)
        Open(*parent, Qt::Vertical, below, wanted.bottom() + 1 - below);
    // A text that had to make room in its row keeps a space from what
    // follows it.
    const int space = QFontMetrics(control.font()).horizontalAdvance(u' ');
    if (const int right = nearest(false); right != INT_MAX && wanted.right() >= right)
        Open(*parent, Qt::Horizontal, right, wanted.right() + 1 + space - right);
    // Past the parent's edge the parent grows, keeping the control as far
    // from its edge as it was; a panel behind it grows along.
    const int rightGap = std::max(0, parent->width() - old.x() - old.width());
    if (wanted.right() + 1 > parent->width())
        Open(*parent, Qt::Horizontal, old.x() + old.width(), wanted.right() + 1 + rightGap - parent->width());
    const int bottomGap = std::max(0, parent->height() - old.y() - old.height());
    if (wanted.bottom() + 1 > parent->height())
        Open(*parent, Qt::Vertical, old.y() + old.height(), wanted.bottom() + 1 + bottomGap - parent->height());
    control.setGeometry(wanted);
}

void Fit(QWidget& control)
{
    const QFontMetrics metrics(control.font());
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (!label->text().isEmpty())
            Grow(control, LabelSize(*label));
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (!button->text().isEmpty())
            Grow(control, QSize(ButtonWidth(*button), int(button->text().count(u'\n') + 1) * metrics.height()));
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        if (!combo->isEditable())
            Grow(control, QSize(ComboWidth(*combo), metrics.height()));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        Grow(control, QSize(EditWidth(*edit, edit->text()), metrics.height()));
    }
}

int BottomOf(const QList<QWidget*>& widgets)
{
    int bottom = 0;
    for (const QWidget* widget : widgets)
        bottom = std::max(bottom, widget->geometry().bottom() + 1);
    return bottom;
}

QSize SizeSoFar(const QWidget& window)
{
    return window.testAttribute(Qt::WA_Resized) ? window.size() : QSize();
}

} // namespace CaptionFit
