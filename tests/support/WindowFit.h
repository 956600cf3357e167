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
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// Whether a window shows what it holds: every control it shows lies wholly
// inside its window and inside each widget it sits in, no two controls side
// by side cover each other, and every text it shows is seen whole: button,
// check box and option captions, labels, group titles, the current text of
// lists, the text of text boxes and spin boxes, tab captions, and the
// headers and cells of grids and lists (every column of a grid, the rows in
// view). A window is judged at the size it opens at, in the font in use.
namespace WindowFit {

// Makes the application font as large as it is on a screen of dpi dots per
// inch (the tests' screen has 96), for the life of the object. Windows made
// meanwhile take the larger font, as they would on such a screen.
class ScreenDpi {
public:
    explicit ScreenDpi(int dpi) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(m_saved.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);
    }
    ~ScreenDpi() { QApplication::setFont(m_saved); }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    QFont m_saved;
};

// The screen densities every window is checked at.
inline const int Dpis[] = {96, 120};

// The first base of a test fixture run once for each of the densities
// (with ::testing::WithParamInterface<int> among its bases, instantiated
// over Dpis): the density is in force before the fixture's own bases and
// members make their windows.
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

inline int lineCount(const QString& text)
{
    return int(text.count(u'\n')) + 1;
}

inline int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A caption of a button, check box or option: the style's own measure of
// the caption with its margins and frame (a push button's caption, not the
// style's wish for wide buttons), and room for its lines of text.
inline QString buttonFault(const QAbstractButton& button)
{
    if (button.text().isEmpty())
        return {};
    const QFontMetrics metrics(button.font());
    const int needHeight = lineCount(button.text()) * metrics.height();
    int needWidth = button.minimumSizeHint().width();
    if (qobject_cast<const QPushButton*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        int width = metrics.size(Qt::TextShowMnemonic, button.text()).width();
        if (!button.icon().isNull())
            width += button.iconSize().width() + 4;
        needWidth = width + button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                    2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    }
    return cut(nameOf(&button), button.text(), needWidth, needHeight, button.width(), button.height());
}

// The lines a text takes at a width, broken where a line may break.
inline int wrappedLines(const QString& text, const QFont& font, int width, int* widest)
{
    int lines = 0;
    *widest = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            *widest = std::max(*widest, int(std::ceil(line.naturalTextWidth())));
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(lines, 1);
}

// A label shows its text whole when it is as wide as its text needs and
// has a line's height for each line; a word-wrapped one when its lines at
// its width fit. A line's height is its font's: glyphs drawn from another
// font (the Japanese ones) stand on the same lines. A label that elides on
// purpose carries the whole text in its tooltip.
inline QString labelFault(const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty() || label.hasScaledContents() || (!label.toolTip().isEmpty() && label.toolTip() == text))
        return {};
    const QFontMetrics metrics(label.font());
    const int frame = label.width() - label.contentsRect().width();
    const int frameHeight = label.height() - label.contentsRect().height();
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        const QSize need = label.minimumSizeHint();
        int needHeight = label.wordWrap() ? label.heightForWidth(label.width()) : need.height();
        return cut(nameOf(&label), text, need.width(), std::max(needHeight, need.height()), label.width(),
                   label.height());
    }
    const int room = label.contentsRect().width() - 2 * label.margin();
    int needWidth = 0;
    int lines = lineCount(text);
    if (label.wordWrap())
        lines = wrappedLines(text, label.font(), room, &needWidth);
    else
        needWidth = widestLine(metrics, text);
    return cut(nameOf(&label), text, needWidth + frame + 2 * label.margin(),
               lines * metrics.height() + frameHeight + 2 * label.margin(), label.width(), label.height());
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
// field, a pixel from either side. A list that cuts its entries short on
// purpose carries the whole entry in its tooltip.
inline QString comboFault(const QComboBox& combo)
{
    const QString text = combo.currentText();
    if (text.isEmpty() || combo.toolTip() == text)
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
    const QFontMetrics metrics(combo.font());
    return cut(nameOf(&combo), text, combo.width() - room + textWidth, metrics.height(), combo.width(),
               combo.height());
}

// A text box's text in the room its frame and margins leave.
inline QString lineEditFault(const QLineEdit& edit, const QString& name)
{
    const QString text = edit.displayText();
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(edit.font());
    // The room a line edit draws its text in: inside its frame and text
    // margins, two pixels either side.
    const QMargins margins = edit.textMargins();
    int room = edit.width() - margins.left() - margins.right() - 4;
    if (edit.hasFrame()) {
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
        room -= 2 * option.lineWidth;
    }
    const int needWidth = edit.width() - room + metrics.horizontalAdvance(text);
    return cut(name, text, needWidth, metrics.height(), edit.width(), edit.height());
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

// Each header section as wide (a column's) or as tall (a row's) as its text
// with the style's margins.
inline QStringList headerFaults(const QHeaderView& header, const QString& viewName)
{
    QStringList faults;
    const QAbstractItemModel* model = header.model();
    if (!model || !header.isVisible())
        return faults;
    const bool horizontal = header.orientation() == Qt::Horizontal;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QVariant own = model->headerData(section, header.orientation(), Qt::FontRole);
        const QFont font = own.canConvert<QFont>() ? own.value<QFont>().resolve(header.font()) : header.font();
        const QFontMetrics metrics(font);
        int needWidth = 0;
        for (const QString& line : text.split(u'\n'))
            needWidth = std::max(needWidth, int(std::ceil(QFontMetricsF(font).horizontalAdvance(line))));
        needWidth += 2 * margin;
        const int needHeight = lineCount(text) * metrics.height();
        const int width = horizontal ? header.sectionSize(section) : header.width();
        const int height = horizontal ? header.height() : header.sectionSize(section);
        const QString fault = cut(viewName + (horizontal ? QStringLiteral(" column header ")
                                                         : QStringLiteral(" row header ")) +
                                      QString::number(section),
                                  text, needWidth, needHeight, width, height);
        if (!fault.isEmpty())
            faults << fault;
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

// The cells of the rows in view, every shown column of them: each text in
// the view's font, or the model's own font for it, fits its cell as the
// view's delegate measures it.
inline QStringList cellFaults(const QAbstractItemView& view)
{
    QStringList faults;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return faults;
    const QString viewName = nameOf(&view);
    const int viewHeight = view.viewport()->height();
    const bool wrap = wraps(view);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            if (rowHidden(view, first))
                continue;
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if (columnHidden(view, column))
                    continue;
                const QModelIndex index = model->index(row, column, parent);
                const QRect rect = view.visualRect(index);
                if (rect.isEmpty() || rect.bottom() < 0 || rect.top() >= viewHeight)
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
                if (!delegate)
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(&view);
                option.state &= ~QStyle::State_HasFocus;
                option.font = view.font();
                option.fontMetrics = QFontMetrics(option.font);
                option.decorationSize = view.iconSize().isValid()
                    ? view.iconSize()
                    : QSize(view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view),
                            view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view));
                option.decorationPosition = QStyleOptionViewItem::Left;
                option.decorationAlignment = Qt::AlignCenter;
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                option.textElideMode = view.textElideMode();
                option.showDecorationSelected = view.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected,
                                                                        nullptr, &view);
                QSize need = delegate->sizeHint(option, index);
                // A line's height is the cell font's, as for labels.
                const QVariant own = index.data(Qt::FontRole);
                const QFont font = own.canConvert<QFont>() ? own.value<QFont>().resolve(view.font()) : view.font();
                int lines = lineCount(text);
                if (wrap && need.width() > rect.width()) {
                    // What the delegate keeps around the text, then the text
                    // broken into lines in the room left.
                    const int around = need.width() - widestLine(QFontMetrics(font), text);
                    int widest = 0;
                    lines = wrappedLines(text, font, rect.width() - around, &widest);
                    need.setWidth(widest + around);
                }
                need.setHeight(lines * QFontMetrics(font).height());
                const QString fault = cut(viewName + QStringLiteral(" cell (") + QString::number(row) +
                                              QStringLiteral(",") + QString::number(column) + QStringLiteral(")"),
                                          text, need.width(), need.height(), rect.width(), rect.height());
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
    else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget))
        faults << viewFaults(*view);
    if (!fault.isEmpty())
        faults << fault;
    return faults;
}

// An editor a grid opens over its current cell lies inside the grid and
// above it on purpose, as Qt's own editors do inside the grid's viewport.
inline bool editsInPlace(const QWidget* editor, const QWidget* grid)
{
    if (!qobject_cast<const QAbstractItemView*>(grid) || !grid->geometry().contains(editor->geometry()))
        return false;
    const QObjectList& stack = grid->parentWidget()->children();
    return stack.indexOf(editor) > stack.indexOf(grid);
}

} // namespace Detail

// Lays the window out as showing it does and lists what does not fit, one
// line a fault; empty when everything shows. Widgets named in underlays lie
// under others on purpose (a row's click area) and may be covered.
inline QStringList Faults(QWidget& window, const QStringList& underlays = {})
{
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();

    QStringList faults;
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
