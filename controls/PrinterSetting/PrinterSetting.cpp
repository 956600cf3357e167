/*
 * Offers the choice of printer, paper, orientation, zoom ratio and page splitting in a column of
 * lists, and raises Changed when a choice is made. The printer catalogue fills the lists: picking
 * a printer rebuilds the paper and orientation lists, while zoom and split choices are fixed and
 * stay as they are. Item values sit in the lists themselves, so the getters read the current
 * selection and no second copy has to be kept in step. The Use... switches decide which rows
 * exist; a change to one runs ArrangeControls, which stacks the rows in twips and gives the
 * control its own size.
 */
#include "PrinterSetting.h"

#include "EditableMatrix/FlagScope.h"
#include "PropertyBag.h"

#include <common/ui/CaptionFit.h>
#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>
#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A list item's value travels in its user role.
constexpr int ValueRole = Qt::UserRole;
// Height of one list: the layout ends with the last row's lists.
constexpr int ListHeight = 300;
// The width of a list that has its row to itself. From left edge 1380 it ends at 1380 + 2895 =
// 4275, the same right edge as the paired lists reach (3480 + 795 and 3180 + 1095).
constexpr int FullListWidth = 2895;
constexpr int ControlWidth = 4290;

const QString Actual = QStringLiteral("等倍");

// The parent owns the list. StrongFocus takes focus by tab and click but not by the mouse wheel.
QComboBox* makeList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The value lands in Qt::UserRole, which is where selectByValue and selectedValue look for it.
void addItem(QComboBox* list, const QString& text, qint32 value)
{
    list->addItem(text, value);
}

// Red goes into the lowest byte and blue into the third: red 0x12, green 0x34, blue 0x56 gives
// 0x563412. Alpha is dropped.
qint32 toColorValue(const QColor& color)
{
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace

// A catalogue passed in is taken over by this control; with null the installed one is used. The
// children must all exist before InitLists and ArrangeControls run, since both reach for them
// without checking.
PrinterSetting::PrinterSetting(QWidget* parent, std::unique_ptr<PrinterCatalogue> catalogue)
    : QWidget(parent)
    , m_catalogue(catalogue ? std::shared_ptr<PrinterCatalogue>(std::move(catalogue)) : PrinterCatalogue::installed())
{
    m_lblPrinter = makeLabel(this, "lblPrinter", QStringLiteral("プリンタ"));
    m_cboPrinter = makeList(this, "cboPrinter");
    m_lblPaperSize = makeLabel(this, "lblPaperSize", QStringLiteral("用紙サイズ"));
    m_cboPaperSize = makeList(this, "cboPaperSize");
    m_cboOrientation = makeList(this, "cboOrientation");
    m_lblZoomRatio = makeLabel(this, "lblZoomRatio", QStringLiteral("印刷倍率"));
    m_cboZoomRatio = makeList(this, "cboZoomRatio");
    m_lblSeparate = makeLabel(this, "lblSeparate", QStringLiteral("用紙分割"));
    m_lblColCount = makeLabel(this, "lblColCount", QStringLiteral("横"));
    m_cboColCount = makeList(this, "cboColCount");
    m_lblRowCount = makeLabel(this, "lblRowCount", QStringLiteral("縦"));
    m_cboRowCount = makeList(this, "cboRowCount");

    // The zoom list takes typed ratios; completion would turn a typed "12"
    // into an item's text, and a typed ratio must never become an item.
    m_cboZoomRatio->setEditable(true);
    // Pressing Enter on a typed ratio would otherwise add it as an item without a value, which
    // ZoomRatio would then read as 0.
    m_cboZoomRatio->setInsertPolicy(QComboBox::NoInsert);
    m_cboZoomRatio->setCompleter(nullptr);
    // A fixed-pitch face at the size of the control's own font, so that it
    // grows with the screen's fonts as the rest does.
    QFont gothic = font();
    gothic.setFamily(QStringLiteral("Noto Sans Mono CJK JP"));
    m_cboZoomRatio->setFont(gothic);
    m_cboZoomRatio->installEventFilter(this);

    // A label sits 60 twips below its list's top and ends with the list, so
    // the last row's label stays inside the control.
    place(m_lblPrinter, 0, 60, 1155, 240);
    place(m_cboPrinter, 1380, 0, 2895, 300);
    place(m_lblPaperSize, 0, 420, 1155, 240);
    place(m_cboPaperSize, 1380, 360, 1995, 300);
    place(m_cboOrientation, 3480, 360, 795, 300);
    place(m_lblZoomRatio, 0, 780, 1155, 240);
    place(m_cboZoomRatio, 1380, 720, 2895, 300);
    place(m_lblSeparate, 0, 1140, 855, 195);
    place(m_lblColCount, 1380, 1140, 315, 240);
    place(m_cboColCount, 1620, 1080, 1095, 300);
    place(m_lblRowCount, 2940, 1140, 315, 240);
    place(m_cboRowCount, 3180, 1080, 1095, 300);

    // The activated signal comes only from the operator's own picks, not from setCurrentIndex.
    // Code that selects an item therefore has to call cboPrinter_Click or raiseChanged itself, as
    // the setters do.
    connect(m_cboPrinter, &QComboBox::activated, this, &PrinterSetting::cboPrinter_Click);
    connect(m_cboPaperSize, &QComboBox::activated, this, &PrinterSetting::raiseChanged);
    connect(m_cboOrientation, &QComboBox::activated, this, &PrinterSetting::raiseChanged);
    connect(m_cboColCount, &QComboBox::activated, this, &PrinterSetting::raiseChanged);
    connect(m_cboRowCount, &QComboBox::activated, this, &PrinterSetting::raiseChanged);
    connect(m_cboZoomRatio, &QComboBox::activated, this, &PrinterSetting::zoomPicked);
    // textEdited fires for typing only, so the texts written by setEditText do not come back
    // through this slot.
    connect(m_cboZoomRatio->lineEdit(), &QLineEdit::textEdited, this, &PrinterSetting::zoomTextEdited);

    // Without this the Window colour set in applyBackColor would not be painted for a child
    // widget.
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(basCommonGeneral::TwipsToPixels(4920), basCommonGeneral::TwipsToPixels(2370));
    InitLists();
    ArrangeControls();
}

PrinterSetting::~PrinterSetting()
{
    // The list may lose the focus while the children are destroyed, when
    // this control is no longer whole.
    m_cboZoomRatio->removeEventFilter(this);
}

// Takes design coordinates in twips, relative to this control, and converts each one to pixels on
// its own.
void PrinterSetting::place(QWidget* child, int left, int top, int width, int height)
{
    child->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                       basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
}

// Lists --------------------------------------------------------------------

void PrinterSetting::InitLists()
{
    // The list starts from the printer the program prints on, which the
    // operator may have chosen in another window; the system's default only
    // stands in when the catalogue does not list it.
    const QStringList printers = m_catalogue->printerNames();
    m_currentPrinter = CbasPrinter::CurrentPrinter().DeviceName();
    if (!printers.contains(m_currentPrinter, Qt::CaseSensitive))
        m_currentPrinter = m_catalogue->defaultPrinterName();
    // The current printer goes to the top and the others keep the catalogue's order, so index 0 is
    // the current printer. If neither the program's printer nor the default is listed, index 0 is
    // simply the first name, and cboPrinter_Click makes that one current.
    for (const QString& name : printers) {
        if (name == m_currentPrinter)
            m_cboPrinter->insertItem(0, name);
        else
            m_cboPrinter->addItem(name);
    }
    // With no printer, all the lists stay empty, zoom and split included. The getters for paper,
    // orientation and counts then return 0, and zoomLeft has to check for an empty list before it
    // selects item 0.
    if (printers.isEmpty())
        return;
    m_cboPrinter->setCurrentIndex(0);
    // Selecting by index raises no activated signal, so the paper and orientation lists are filled
    // by this direct call.
    cboPrinter_Click();

    const struct {
        const char* text;
        qint32 value;
    } zooms[] = {{"等倍", 100},
                 {"200%", 200},
                 {"141% (A4→A3 B5→B4)", 141},
                 {"123% (B5→A4 A4→B4)", 123},
                 {" 86% (A4→B5 B4→A4)", 86},
                 {" 70% (A3→A4 B4→B5)", 70},
                 {" 50%", 50}};
    // The values are percentages, 141 for a ratio of 1.41. The first item, the actual size, must
    // stay first: zoomLeft falls back to index 0.
    for (const auto& zoom : zooms)
        addItem(m_cboZoomRatio, QString::fromUtf8(zoom.text), zoom.value);
    m_cboZoomRatio->setCurrentIndex(0);
    addItem(m_cboColCount, QStringLiteral("分割無し"), 1);
    addItem(m_cboColCount, QStringLiteral("左右２列"), 2);
    addItem(m_cboColCount, QStringLiteral("左右３列"), 3);
    m_cboColCount->setCurrentIndex(0);
    addItem(m_cboRowCount, QStringLiteral("分割無し"), 1);
    addItem(m_cboRowCount, QStringLiteral("上下２段"), 2);
    addItem(m_cboRowCount, QStringLiteral("上下３段"), 3);
    m_cboRowCount->setCurrentIndex(0);
}

// Rebuilds the paper and orientation lists for the picked printer and raises Changed once at the
// end. Earlier choices of paper and orientation are not carried over; both lists start from what
// the catalogue reports for the printer. If the catalogue has no printers left, the two lists stay
// empty and Changed is not raised.
void PrinterSetting::cboPrinter_Click()
{
    {
        // Holds back raiseChanged while the lists are half built, so that no listener reads a
        // paper of one printer with the orientation of another. The inner block ends the hold
        // before Changed is emitted below.
        FlagScope hold(m_holdChanged, true);
        m_cboPaperSize->clear();
        m_cboOrientation->clear();
        const QStringList printers = m_catalogue->printerNames();
        if (printers.isEmpty())
            return;
        // A printer removed since the list was filled leaves the current one.
        const QString picked = m_cboPrinter->currentText();
        if (printers.contains(picked, Qt::CaseSensitive))
            m_currentPrinter = picked;

        const qint32 current = m_catalogue->paperSize(m_currentPrinter);
        const QList<int> codes = m_catalogue->paperCodes(m_currentPrinter);
        const QStringList names = m_catalogue->paperNames(m_currentPrinter);
        // Codes and names come from one list of the driver's; should they
        // ever differ in length, only the pairs both have are offered.
        const qsizetype n = std::min(codes.size(), names.size());
        bool listed = false;
        for (qsizetype j = 0; j < n; ++j) {
            // The current paper moves to the top, the rest follow in the driver's order.
            if (codes.at(j) == current) {
                m_cboPaperSize->insertItem(0, names.at(j), codes.at(j));
                listed = true;
            } else {
                addItem(m_cboPaperSize, names.at(j), codes.at(j));
            }
        }
        // A current paper missing from the driver's list gets an item of its own, named by its
        // sheet size: 100 by 200 gives "その他 100 x 200 mm". It carries the current code, so the
        // selection by value below finds it.
        if (!listed) {
            const QSize sheet = m_catalogue->physicalSize(m_currentPrinter);
            m_cboPaperSize->insertItem(
                0, QStringLiteral("その他 %1 x %2 mm").arg(sheet.width()).arg(sheet.height()), current);
        }
        // The driver may refuse its own current paper; the list still shows it.
        (void)m_catalogue->setPaperSize(m_currentPrinter, current);
        // Needed because items were inserted above the one Qt selected when the list got its first
        // entry; the selection would otherwise stay with that entry.
        selectByValue(m_cboPaperSize, current);

        addItem(m_cboOrientation, QStringLiteral("縦"), 1);
        addItem(m_cboOrientation, QStringLiteral("横"), 2);
        // Only 1 selects the upright item; whatever else the catalogue returns selects the
        // sideways one.
        m_cboOrientation->setCurrentIndex(m_catalogue->orientation(m_currentPrinter) == 1 ? 0 : 1);
    }
    emit Changed();
}

void PrinterSetting::raiseChanged()
{
    if (!m_holdChanged)
        emit Changed();
}

// Selects the first item that carries the value. An unknown value leaves the selection as it was
// and returns false, which is how the setters ignore codes the list does not offer.
bool PrinterSetting::selectByValue(QComboBox* list, qint32 value)
{
    const int index = list->findData(value, ValueRole);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

// 0 stands for no selection; the fixed items for orientation, zoom and split all have values above
// 0.
qint32 PrinterSetting::selectedValue(const QComboBox* list)
{
    return list->currentIndex() < 0 ? 0 : list->currentData(ValueRole).toInt();
}

QString PrinterSetting::PrinterName() const
{
    return m_cboPrinter->currentText();
}

// An unknown name is ignored. A known one rebuilds the dependent lists even when it is already
// selected, so a caller that also sets paper or orientation must set the printer first.
void PrinterSetting::setPrinterName(const QString& name)
{
    const int index = m_cboPrinter->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    m_cboPrinter->setCurrentIndex(index);
    cboPrinter_Click();
}

qint32 PrinterSetting::PaperSize() const
{
    return selectedValue(m_cboPaperSize);
}

// Changes the selection in the list only; the catalogue is not told. Selecting the paper that is
// already selected raises Changed again.
void PrinterSetting::setPaperSize(qint32 paperCode)
{
    if (selectByValue(m_cboPaperSize, paperCode))
        raiseChanged();
}

qint32 PrinterSetting::Orientation() const
{
    return selectedValue(m_cboOrientation);
}

void PrinterSetting::setOrientation(qint32 orientation)
{
    if (selectByValue(m_cboOrientation, orientation))
        raiseChanged();
}

qint32 PrinterSetting::RowCount() const
{
    return selectedValue(m_cboRowCount);
}

void PrinterSetting::setRowCount(qint32 count)
{
    if (selectByValue(m_cboRowCount, count))
        raiseChanged();
}

qint32 PrinterSetting::ColCount() const
{
    return selectedValue(m_cboColCount);
}

void PrinterSetting::setColCount(qint32 count)
{
    if (selectByValue(m_cboColCount, count))
        raiseChanged();
}

// Zoom ---------------------------------------------------------------------

float PrinterSetting::ZoomRatio() const
{
    // A selected item counts by its value, not by its text: "141% (A4→A3 B5→B4)" gives 1.41. The
    // text is read only when no item is selected, so a typed "75" gives 0.75.
    if (m_cboZoomRatio->currentIndex() >= 0)
        return float(m_cboZoomRatio->currentData(ValueRole).toInt()) / 100.0F;
    const double typed = NumberText::leadingNumber(m_cboZoomRatio->currentText());
    // A text still being typed may read zero or less; no print job may get it.
    return typed > 0 ? float(typed / 100.0) : 1.0F;
}

void PrinterSetting::setZoomRatio(float ratio)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // ratios.
    if (!(ratio > 0) || !std::isfinite(ratio))
        return;
    // Rounding absorbs the inexact float: 1.41F times 100 comes out slightly off 141 but still
    // finds the 141 item. The range check must come before the cast to qint32, which is undefined
    // for a value that does not fit.
    const double percent = NumberText::roundHalfEven(double(ratio) * 100.0);
    if (percent > double(std::numeric_limits<qint32>::max()))
        return;
    if (selectByValue(m_cboZoomRatio, qint32(percent))) {
        raiseChanged();
        return;
    }
    const QSignalBlocker quiet(m_cboZoomRatio);
    // The index goes to -1 first, because ZoomRatio prefers a selected item to the text, and
    // because clearing the index also empties the edit field. A ratio of 0.85 then shows as "85
    // %".
    m_cboZoomRatio->setCurrentIndex(-1);
    m_cboZoomRatio->setEditText(QString::number(qint64(percent)) + QStringLiteral(" %"));
}

void PrinterSetting::zoomPicked()
{
    raiseChanged();
}

void PrinterSetting::zoomTextEdited(const QString& text)
{
    basCommonGeneral::comboTextTyped(m_cboZoomRatio, text);
}

// Tidies a typed ratio once the operator leaves the list: "120" becomes "120 %" and Changed is
// raised. A selected item needs no tidying and returns at once. Text without a usable positive
// number selects the first item instead.
void PrinterSetting::zoomLeft()
{
    if (m_cboZoomRatio->currentIndex() >= 0)
        return;
    const qint32 percent = NumberText::leadingWholeNumber(m_cboZoomRatio->currentText());
    if (percent > 0) {
        m_cboZoomRatio->setEditText(QString::number(percent) + QStringLiteral(" %"));
        raiseChanged();
        return;
    }
    // Letters, zero and negative ratios all mean the actual size.
    if (m_cboZoomRatio->count() == 0)
        return;
    m_cboZoomRatio->setCurrentIndex(0);
    raiseChanged();
}

bool PrinterSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cboZoomRatio && event->type() == QEvent::FocusOut) {
        // Opening the list moves the focus into its popup, and switching to
        // another window leaves the focus where it is: neither is leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            zoomLeft();
    }
    // The event is only watched, so it goes on to the list, which still needs it for its own focus
    // handling.
    return QWidget::eventFilter(watched, event);
}

// Layout -------------------------------------------------------------------

void PrinterSetting::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

// Lays the rows out from top to bottom, skipping those switched off, and then sizes the control to
// fit. Since resizeEvent comes here too, a size given from outside is replaced by the control's
// own.
void PrinterSetting::ArrangeControls()
{
    // The resize at the end can send a resize event straight back here; the flag stops that second
    // pass.
    if (m_arranging)
        return;
    FlagScope arranging(m_arranging, true);
    const auto px = [](double twips) { return basCommonGeneral::TwipsToPixels(int(std::lround(twips))); };
    const auto moveTop = [&](QWidget* child, double top) { child->move(child->x(), px(top)); };
    const auto setLeftWidth = [&](QWidget* child, int left, int width) {
        child->setGeometry(px(left), child->y(), px(width), child->height());
    };

    // The colour is taken anew from the container on each pass, so a colour given by setBackColor
    // holds until the next layout.
    m_backColor = containerBackColor();
    applyBackColor();

    const double interval = m_verticalInterval;
    moveTop(m_cboPrinter, 0);
    moveTop(m_lblPrinter, 60);
    m_cboPrinter->show();
    m_lblPrinter->show();
    // From here on y is the top of the next free row. It moves down by one interval for each row
    // shown, and so ends one interval below the last row.
    double y = interval;

    const bool sizeRow = m_useSize;
    m_cboPaperSize->setVisible(sizeRow);
    m_lblPaperSize->setVisible(sizeRow);
    // The orientation list shares the paper row and has none of its own: with the paper row off it
    // is hidden, whatever its switch says.
    m_cboOrientation->setVisible(sizeRow && m_useOrientation);
    if (sizeRow) {
        moveTop(m_cboPaperSize, y);
        moveTop(m_lblPaperSize, y + 60);
        if (m_useOrientation) {
            moveTop(m_cboOrientation, y);
            setLeftWidth(m_cboPaperSize, 1380, 1995);
        } else {
            setLeftWidth(m_cboPaperSize, 1380, FullListWidth);
        }
        y += interval;
    }

    m_cboZoomRatio->setVisible(m_useZoomRatio);
    m_lblZoomRatio->setVisible(m_useZoomRatio);
    if (m_useZoomRatio) {
        moveTop(m_cboZoomRatio, y);
        moveTop(m_lblZoomRatio, y + 60);
        y += interval;
    }

    // The split row needs its own switch and at least one of the two directions. With a single
    // direction, its list takes the full width and the captions that tell the two apart are
    // hidden.
    const bool splitRow = m_useSeparate && (m_useColCount || m_useRowCount);
    if (splitRow) {
        for (QWidget* list : {static_cast<QWidget*>(m_cboColCount), static_cast<QWidget*>(m_cboRowCount)})
            moveTop(list, y);
        for (QWidget* label : {m_lblColCount, m_lblRowCount, m_lblSeparate})
            moveTop(label, y + 60);
        const bool both = m_useColCount && m_useRowCount;
        if (both) {
            setLeftWidth(m_cboColCount, 1620, 1095);
            setLeftWidth(m_cboRowCount, 3180, 1095);
        } else if (m_useColCount) {
            setLeftWidth(m_cboColCount, 1380, FullListWidth);
        } else {
            setLeftWidth(m_cboRowCount, 1380, FullListWidth);
        }
        m_cboColCount->setVisible(m_useColCount);
        m_cboRowCount->setVisible(m_useRowCount);
        m_lblColCount->setVisible(both);
        m_lblRowCount->setVisible(both);
        m_lblSeparate->show();
        y += interval;
    } else {
        for (QWidget* child : {static_cast<QWidget*>(m_cboColCount), static_cast<QWidget*>(m_cboRowCount),
                               static_cast<QWidget*>(m_lblColCount), static_cast<QWidget*>(m_lblRowCount),
                               static_cast<QWidget*>(m_lblSeparate)})
            child->hide();
    }

    // A label a text line high at least, in the middle of its list's row
    // where the design's place would leave it lower than the list.
    for (QLabel* label : {m_lblPrinter, m_lblPaperSize, m_lblZoomRatio, m_lblSeparate, m_lblColCount, m_lblRowCount}) {
        // At 15 twips a pixel a row is 20 pixels high and a label starts 4 below its top. A label
        // of 16 pixels just fits and stays; one of 18 would end at 22, so it moves to (20 - 18) /
        // 2 = 1 below the row's top. One taller than the row starts at the row's top.
        const QSize need = CaptionFit::LabelSize(*label);
        const int height = std::max(label->height(), need.height());
        // Every label was just placed 60 twips below its row's top.
        const int rowTop = label->y() - px(60);
        const int top = px(60) + height <= px(ListHeight) ? label->y()
                                                          : rowTop + std::max(0, (px(ListHeight) - height) / 2);
        label->setGeometry(label->x(), top, std::max(label->width(), need.width()), height);
    }
    // A list a text line of its own font high at least (the zoom list's
    // fixed-pitch face stands taller than the others).
    int taller = 0;
    for (QComboBox* list : {m_cboPrinter, m_cboPaperSize, m_cboOrientation, m_cboZoomRatio, m_cboColCount,
                            m_cboRowCount}) {
        list->resize(list->width(), std::max(px(ListHeight), QFontMetrics(list->font()).height()));
        // isHidden tells whether the list itself was hidden. isVisible would also be false for
        // every list as long as the window is not yet shown, and the extra height would be lost.
        if (!list->isHidden())
            taller = std::max(taller, list->height() - px(ListHeight));
    }

    const QSize before = sizeHint();
    m_layoutWidth = ControlWidth;
    // Takes back the interval added after the last row and adds one list height. With all four
    // rows and an interval of 360, y ends at 1440 and the height is 1440 - 360 + 300 = 1380 twips,
    // plus whatever the tallest shown list exceeds its design height by.
    m_layoutHeight = int(std::lround(y - interval + ListHeight)) + basCommonGeneral::PixelsToTwips(taller);
    resize(px(m_layoutWidth), px(m_layoutHeight));
    // A surrounding layout keeps the old size hint until updateGeometry is called; it is called
    // only when the hint really changed.
    if (sizeHint() != before)
        updateGeometry();
}

QSize PrinterSetting::sizeHint() const
{
    return {basCommonGeneral::TwipsToPixels(m_layoutWidth), basCommonGeneral::TwipsToPixels(m_layoutHeight)};
}

QSize PrinterSetting::minimumSizeHint() const
{
    return sizeHint();
}

// Properties ---------------------------------------------------------------

void PrinterSetting::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

// The common path of all the row switches. The member is passed by reference, and the layout is
// done before the bag hears of the change. The stored name is the key used in ReadProperties and
// WriteProperties, which for the zoom switch differs from the setter's name.
void PrinterSetting::setSwitch(bool& held, bool value, const char* storedName)
{
    if (held == value)
        return;
    held = value;
    ArrangeControls();
    notify(QLatin1String(storedName));
}

void PrinterSetting::setUseZoomRatioSetting(bool on)
{
    setSwitch(m_useZoomRatio, on, "UseRatioSetting");
}

void PrinterSetting::setUseOrientationSetting(bool on)
{
    setSwitch(m_useOrientation, on, "UseOrientationSetting");
}

void PrinterSetting::setUseSeparateSetting(bool on)
{
    setSwitch(m_useSeparate, on, "UseSeparateSetting");
}

void PrinterSetting::setUseRowCountSetting(bool on)
{
    setSwitch(m_useRowCount, on, "UseRowCountSetting");
}

void PrinterSetting::setUseColCountSetting(bool on)
{
    setSwitch(m_useColCount, on, "UseColCountSetting");
}

void PrinterSetting::setUseSizeSetting(bool on)
{
    setSwitch(m_useSize, on, "UseSizeSetting");
}

void PrinterSetting::setControlVerticalInterval(float twips)
{
    if (twips == m_verticalInterval)
        return;
    m_verticalInterval = twips;
    ArrangeControls();
    notify(QStringLiteral("ControlVerticalInterval"));
}

// Without a parent the application's palette and its Window role stand in.
qint32 PrinterSetting::containerBackColor() const
{
    const QWidget* container = parentWidget();
    const QPalette palette = container ? container->palette() : QApplication::palette();
    const QPalette::ColorRole role = container ? container->backgroundRole() : QPalette::Window;
    return toColorValue(palette.color(role));
}

void PrinterSetting::applyBackColor()
{
    QPalette own = palette();
    own.setColor(QPalette::Window, ColorValue::toQColor(m_backColor, palette()));
    setPalette(own);
}

void PrinterSetting::setBackColor(qint32 color)
{
    m_backColor = color;
    applyBackColor();
    notify(QStringLiteral("BackColor"));
}

void PrinterSetting::ReadProperties(PropertyBag& bag)
{
    // Letting go of the bag first keeps the setters below from reporting loaded values as changes;
    // it is attached again once everything is read.
    m_bag = nullptr;
    setUseZoomRatioSetting(bag.ReadProperty(QStringLiteral("UseRatioSetting"), false).toBool());
    setUseOrientationSetting(bag.ReadProperty(QStringLiteral("UseOrientationSetting"), false).toBool());
    setUseSizeSetting(bag.ReadProperty(QStringLiteral("UseSizeSetting"), true).toBool());
    setUseSeparateSetting(bag.ReadProperty(QStringLiteral("UseSeparateSetting"), false).toBool());
    setUseColCountSetting(bag.ReadProperty(QStringLiteral("UseColCountSetting"), true).toBool());
    setUseRowCountSetting(bag.ReadProperty(QStringLiteral("UseRowCountSetting"), true).toBool());
    setControlVerticalInterval(bag.ReadProperty(QStringLiteral("ControlVerticalInterval"), 360.0F).toFloat());
    // Must come after the others: their setters may run ArrangeControls, which would replace a
    // loaded colour with the container's.
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), containerBackColor()).toInt());
    m_bag = &bag;
}

// Keys and defaults repeat those in ReadProperties and have to be changed in both places. The
// default for BackColor is not fixed but is the container's colour at the time of the call.
void PrinterSetting::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("UseRatioSetting"), m_useZoomRatio, false);
    bag.WriteProperty(QStringLiteral("UseOrientationSetting"), m_useOrientation, false);
    bag.WriteProperty(QStringLiteral("UseSeparateSetting"), m_useSeparate, false);
    bag.WriteProperty(QStringLiteral("UseRowCountSetting"), m_useRowCount, true);
    bag.WriteProperty(QStringLiteral("UseColCountSetting"), m_useColCount, true);
    bag.WriteProperty(QStringLiteral("UseSizeSetting"), m_useSize, true);
    bag.WriteProperty(QStringLiteral("ControlVerticalInterval"), m_verticalInterval, 360.0F);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, containerBackColor());
}
