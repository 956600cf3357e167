/*
 * Builds the window for the print settings on three tabs, shows the stored PRINT items in it and
 * writes them back when ＯＫ is pressed. The controls are made once in the constructor, and Load
 * fills them each time the window opens from hidden. Until ＯＫ, edits live only in the window:
 * fonts in m_fonts, colours in each Swatch, the rest in the controls themselves. cmdOK_Click is
 * the one place that writes items, so Cancel, Escape and the close button drop the edits, and the
 * next opening reads the items afresh. Six-entry tables tie each font and lap row to its item
 * names, so one index must mean the same row in the tables, the controls and m_fonts.
 */
#include "frmPrintOption.h"

#include "PrintWindowParts.h"
#include "basPrint.h"

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <function/facade/basStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using PrintWindowParts::PanelColor;

// The caption is the button's text; the stem is the front part of four item names, to which Load
// and cmdOK_Click add _Name, _Size, _Italic and _Bold. RESULT_FONT_Class, for example, gives
// RESULT_FONT_Class_Size.
struct FontKind {
    const char* caption;
    const char* stem;
};
// The position here is also the index into cmdFont, lblFont and m_fonts. Reordering moves the
// buttons but keeps each caption with its items, while adding an entry means changing the loops
// that stop at 6.
const FontKind FontKinds[6] = {
    {"クラス名", "RESULT_FONT_Class"},   {"クラス情報", "RESULT_FONT_Limit"}, {"確定記号", "RESULT_FONT_Kakutei"},
    {"表彰者(大)", "RESULT_FONT_PrizeL"}, {"表彰者(小)", "RESULT_FONT_PrizeS"}, {"標準", "RESULT_FONT_Normal"},
};

// The lap swatches' items and what they show while an item is empty.
struct LapColor {
    const char* item;
    // Same byte order as a stored colour, red lowest. It is used only for an empty item, and since
    // cmdOK_Click writes every colour, it becomes the stored value once ＯＫ is pressed.
    qint32 empty;
};
// Entries 0 to 2 belong to the lap list and 3 to 5 to the lap analysis, matching the index frame *
// 3 + r with which the constructor places the swatches.
const LapColor LapColors[6] = {
    {"LapListColor1", 0xDDDDDD},     {"LapListColor2", 0xFFFFFF},     {"LapListColor3", 0xFFFFFF},
    {"LapAnalysisColor1", 0xCCCCCC}, {"LapAnalysisColor2", 0xDDDDDD}, {"LapAnalysisColor3", 0xEEEEEE},
};
// Runs parallel to LapColors: entry i is the border width for the same row as colour i. The item
// holds the position in the list, 0 for no border and 1 to 9 for the width.
const char* const LapLines[6] = {"LapListLine1",     "LapListLine2",     "LapListLine3",
                                 "LapAnalysisLine1", "LapAnalysisLine2", "LapAnalysisLine3"};

// Takes red from the lowest byte and blue from the third, the reverse of the usual RRGGBB reading:
// 0x336699 gives red 0x99, green 0x66, blue 0x33. Bits above the third byte are ignored.
QColor toQColor(qint32 color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of toQColor: red 0x99, green 0x66, blue 0x33 pack to 0x336699. Alpha is dropped, as
// the stored form has no room for it.
qint32 fromQColor(const QColor& color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// The font chooser the constructor installs. An empty result means the user cancelled, and
// cmdFont_Click then keeps the font it had.
std::optional<frmPrintOption::FontChoice> askFont(QWidget* owner, const frmPrintOption::FontChoice& start)
{
    QFont initial(start.face);
    // Qt accepts only point sizes above zero, so a missing or zero stored size leaves the dialog
    // on the default size.
    if (start.size > 0)
        initial.setPointSizeF(start.size);
    initial.setBold(start.bold);
    initial.setItalic(start.italic);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner, QString(), QFontDialog::ScalableFonts);
    if (!ok)
        return std::nullopt;
    // pointSizeF is -1 for a font sized in pixels. That is turned into 0 here, which cmdFont_Click
    // treats as no usable choice.
    return frmPrintOption::FontChoice{font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 0, font.bold(),
                                      font.italic()};
}

// The colour chooser the constructor installs. It takes and returns colours in the stored byte
// order, so that QColor stays inside these helpers.
std::optional<qint32> askColor(QWidget* owner, qint32 start)
{
    const QColor color = QColorDialog::getColor(toQColor(start), owner);
    // QColorDialog reports a cancel as an invalid colour; black is a valid one and passes.
    if (!color.isValid())
        return std::nullopt;
    return fromQColor(color);
}

} // namespace

// Creates and connects the controls but reads no items; values arrive with Load. The two choosers
// are kept as callable members, so the click handlers never name a dialog themselves.
frmPrintOption::frmPrintOption(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent), m_fontChooser(askFont), m_colorChooser(askColor)
{
    setObjectName(QStringLiteral("frmPrintOption"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    TabOption = new QTabWidget(this);
    TabOption->setObjectName(QStringLiteral("TabOption"));

    // 成績速報
    auto* page0 = new QWidget;
    auto* fraType = new QGroupBox(QStringLiteral("印刷形式"), page0);
    // Both buttons have fraType as parent, which makes them exclusive: checking one unchecks the
    // other. Load and cmdOK_Click therefore need to handle only one of them.
    optPrintType[0] = new QRadioButton(QStringLiteral("タイプ１"), fraType);
    optPrintType[1] = new QRadioButton(QStringLiteral("タイプ２"), fraType);
    optPrintType[0]->setObjectName(QStringLiteral("optPrintType0"));
    optPrintType[1]->setObjectName(QStringLiteral("optPrintType1"));
    // Samples of the two headings: an outlined box with a black block at
    // its left end, and a band filled with the heading colour.
    auto* sample0 = new QFrame(fraType);
    sample0->setFixedSize(120, 24);
    sample0->setStyleSheet(QStringLiteral("border: 1px solid black; border-left: 10px solid black;"));
    auto* sample1 = new QFrame(fraType);
    sample1->setFixedSize(120, 24);
    // This sample keeps its fixed grey, the same as the fallback of RESULT_CLASS_Color. The colour
    // actually chosen shows in the swatch placed beside it.
    sample1->setStyleSheet(QStringLiteral("background-color: #CCCCCC;"));
    shpClassColor = MakeSwatch(fraType, QStringLiteral("ClassColor"), false);
    auto* typeLayout = new QGridLayout(fraType);
    typeLayout->addWidget(optPrintType[0], 0, 0);
    typeLayout->addWidget(sample0, 1, 0);
    typeLayout->addWidget(optPrintType[1], 0, 1);
    typeLayout->addWidget(sample1, 1, 1);
    typeLayout->addWidget(new QLabel(QStringLiteral("背景色"), fraType), 0, 2);
    typeLayout->addWidget(shpClassColor.shape, 1, 2);

    auto* fraFont = new QGroupBox(QStringLiteral("フォント設定"), page0);
    auto* fontLayout = new QGridLayout(fraFont);
    for (int i = 0; i < 6; ++i) {
        cmdFont[i] = new QPushButton(QString::fromUtf8(FontKinds[i].caption), fraFont);
        cmdFont[i]->setObjectName(QStringLiteral("cmdFont%1").arg(i));
        lblFont[i] = new QLabel(fraFont);
        lblFont[i]->setObjectName(QStringLiteral("lblFont%1").arg(i));
        fontLayout->addWidget(cmdFont[i], i, 0);
        // The label spans columns 1 to 3 so that a long font name has room, while row 6 uses
        // columns 1 and 2 for the line height and its unit. Column 3 takes the spare width.
        fontLayout->addWidget(lblFont[i], i, 1, 1, 3);
        // i is captured by value, because the loop variable is gone by the time a button is
        // clicked.
        connect(cmdFont[i], &QPushButton::clicked, this, [this, i] { cmdFont_Click(i); });
    }
    txtLineHeight = new QLineEdit(fraFont);
    txtLineHeight->setObjectName(QStringLiteral("txtLineHeight"));
    txtLineHeight->setFixedWidth(60);
    fontLayout->addWidget(new QLabel(QStringLiteral("行の高さ"), fraFont), 6, 0);
    fontLayout->addWidget(txtLineHeight, 6, 1);
    fontLayout->addWidget(new QLabel(QStringLiteral("mm"), fraFont), 6, 2);
    fontLayout->setColumnStretch(3, 1);
    auto* page0Layout = new QVBoxLayout(page0);
    page0Layout->addWidget(fraType);
    page0Layout->addWidget(fraFont);
    TabOption->addTab(page0, QStringLiteral("成績速報"));

    // ラップ一覧・解析
    auto* page1 = new QWidget;
    auto* fraCommon = new QGroupBox(QStringLiteral("共通"), page1);
    shpLapClass = MakeSwatch(fraCommon, QStringLiteral("LapClass"), false);
    cboLapClass = BorderList(fraCommon, QStringLiteral("cboLapClass"));
    shpKakutei = MakeSwatch(fraCommon, QStringLiteral("Kakutei"), false);
    auto* commonLayout = new QGridLayout(fraCommon);
    commonLayout->addWidget(new QLabel(QStringLiteral("クラス名背景色"), fraCommon), 0, 0);
    commonLayout->addWidget(shpLapClass.shape, 0, 1);
    commonLayout->addWidget(new QLabel(QStringLiteral("縁取り"), fraCommon), 0, 2);
    commonLayout->addWidget(cboLapClass, 0, 3);
    commonLayout->addWidget(new QLabel(QStringLiteral("確定"), fraCommon), 1, 0);
    commonLayout->addWidget(shpKakutei.shape, 1, 1);
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->addWidget(fraCommon);
    for (int frame = 0; frame < 2; ++frame) {
        auto* fra = new QGroupBox(frame == 0 ? QStringLiteral("ラップ一覧") : QStringLiteral("ラップ解析"), page1);
        auto* grid = new QGridLayout(fra);
        grid->addWidget(new QLabel(QStringLiteral("背景色"), fra), 0, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("縁取り線"), fra), 0, 3);
        const QString rows[3] = {QStringLiteral("ラップ１位"), QStringLiteral("ラップ２位"),
                                 QStringLiteral("ラップ３位")};
        for (int r = 0; r < 3; ++r) {
            // Rows of both frames share one run of six: the third row of the second frame is 1 * 3
            // + 2 = 5, which is LapAnalysisColor3 and LapAnalysisLine3.
            const int i = frame * 3 + r;
            shpLap[i] = MakeSwatch(fra, QStringLiteral("Lap%1").arg(i), true);
            cboLap[i] = BorderList(fra, QStringLiteral("cboLap%1").arg(i));
            grid->addWidget(new QLabel(rows[r], fra), r + 1, 0);
            grid->addWidget(shpLap[i].shape, r + 1, 1);
            grid->addWidget(shpLap[i].label, r + 1, 2);
            grid->addWidget(cboLap[i], r + 1, 3);
        }
        page1Layout->addWidget(fra);
    }
    TabOption->addTab(page1, QStringLiteral("ラップ一覧・解析"));

    // 自動印刷
    auto* page2 = new QWidget;
    cboLapPersonal = new PrinterSetting(page2);
    cboLapPersonal->setObjectName(QStringLiteral("cboLapPersonal"));
    // Only this control gets an orientation; the penalty report has printer, paper and number of
    // copies, and no orientation item is read or written for it.
    cboLapPersonal->setUseOrientationSetting(true);
    cboLapPersonal->setBackColor(PanelColor);
    cboPenaReport = new PrinterSetting(page2);
    cboPenaReport->setObjectName(QStringLiteral("cboPenaReport"));
    cboPenaReport->setBackColor(PanelColor);
    for (PrinterSetting* control : {cboLapPersonal, cboPenaReport}) {
        // The control gives its layout size in twips, while Qt wants pixels.
        control->setMinimumSize(basCommonGeneral::TwipsToPixels(control->layoutWidth()),
                                basCommonGeneral::TwipsToPixels(control->layoutHeight()));
        // One handler serves both controls, so the sender is captured to let printerPicked tell
        // them apart.
        connect(control, &PrinterSetting::Changed, this, [this, control] { printerPicked(control); });
    }
    txtPenaReport = new QLineEdit(page2);
    txtPenaReport->setObjectName(QStringLiteral("txtPenaReport"));
    txtPenaReport->setFixedWidth(60);
    auto* copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("印刷枚数"), page2));
    copies->addWidget(txtPenaReport);
    copies->addWidget(new QLabel(QStringLiteral("枚"), page2));
    copies->addStretch();
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->addWidget(new QLabel(QStringLiteral("個人ラップ表自動印刷"), page2));
    page2Layout->addWidget(cboLapPersonal);
    page2Layout->addWidget(new QLabel(QStringLiteral("ペナレポート自動印刷"), page2));
    page2Layout->addWidget(cboPenaReport);
    page2Layout->addLayout(copies);
    page2Layout->addStretch();
    TabOption->addTab(page2, QStringLiteral("自動印刷"));

    cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabOption);
    layout->addLayout(buttons);
    // Ties the window to the size its contents ask for, so it follows a change such as a longer
    // font label and cannot be dragged to another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmPrintOption::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Escape takes the same path as キャンセル: the window closes and no item is written.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// A swatch is a coloured frame with a see-through button laid exactly over it: the frame shows the
// colour, the button takes the click. The caller must store the result in one of the members
// listed in the click handler below. The colour itself is set later by SetColor.
frmPrintOption::Swatch frmPrintOption::MakeSwatch(QWidget* parent, const QString& name, bool withLabel)
{
    Swatch swatch;
    swatch.shape = new QFrame(parent);
    swatch.shape->setObjectName(QStringLiteral("shp") + name);
    swatch.shape->setFrameShape(QFrame::Box);
    // Without this the frame would not paint its palette's Window colour, which is what SetColor
    // changes.
    swatch.shape->setAutoFillBackground(true);
    swatch.shape->setFixedSize(48, 20);
    swatch.area = new QPushButton(swatch.shape);
    swatch.area->setObjectName(QStringLiteral("img") + name);
    swatch.area->setFlat(true);
    // Keeps the button from covering the colour of the frame beneath it.
    swatch.area->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    swatch.area->setGeometry(0, 0, 48, 20);
    // Only the six lap swatches ask for a label; SetColor writes the hex digits for a swatch that
    // has one and skips the others.
    if (withLabel) {
        swatch.label = new QLabel(parent);
        swatch.label->setObjectName(QStringLiteral("lbl") + name);
        QFont gothic(QStringLiteral("ＭＳ ゴシック"));
        gothic.setPointSize(9);
        swatch.label->setFont(gothic);
    }
    // The swatch is found again by its shape: the members are copied into
    // place after this returns.
    QFrame* shape = swatch.shape;
    connect(swatch.area, &QPushButton::clicked, this, [this, shape] {
        // A new swatch member has to be added to this list as well, or clicking it finds no match
        // and does nothing.
        for (Swatch* s : {&shpClassColor, &shpLapClass, &shpKakutei, &shpLap[0], &shpLap[1], &shpLap[2], &shpLap[3],
                          &shpLap[4], &shpLap[5]})
            if (s->shape == shape) {
                PickColor(*s);
                return;
            }
    });
    return swatch;
}

// Returns the list empty. Load adds the entries, and it names each list it fills, so a new border
// list must be added there too.
QComboBox* frmPrintOption::BorderList(QWidget* parent, const QString& name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

QString frmPrintOption::Item(const QString& name) const
{
    return PrintWindowParts::item(m_refs.config, name);
}

void frmPrintOption::WriteItem(const QString& name, const QString& text)
{
    PrintWindowParts::writeItem(m_refs.config, name, text);
}

void frmPrintOption::showWindow()
{
    // Items are read only when the window is hidden. Calling this while it is open just brings it
    // to the front and keeps the edits not yet confirmed.
    if (!isVisible())
        Load();
    // Taken before ShowForm, since afterwards the window can no longer tell whether it was just
    // opened. An open window is thus not moved from where the user put it.
    const bool wasVisible = isVisible();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    if (!wasVisible && parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Puts the centre of the window on the centre of its owner. An owner at (100, 100) sized
        // 800 x 600 has its centre at (499, 399); a 400 x 300 window has its own at (199, 149), so
        // it moves to (300, 250).
        move(owner.center() - rect().center());
    }
    raise();
    activateWindow();
}

// Each part ends in two spaces, so the style words can be left out or added freely. A bold font of
// size 10.5 reads as its face, then 10.5pt, then 太字.
QString frmPrintOption::FontText(const FontChoice& font)
{
    QString text = font.face + QStringLiteral("  ") + QString::number(font.size) + QStringLiteral("pt  ");
    if (font.bold)
        text += QStringLiteral("太字  ");
    if (font.italic)
        text += QStringLiteral("斜体  ");
    return text;
}

void frmPrintOption::SetFontLabel(int index)
{
    lblFont[index]->setText(FontText(m_fonts[index]));
}

// The one place that sets a swatch's colour, keeping the stored value, the painted frame and the
// hex label in step.
void frmPrintOption::SetColor(Swatch& swatch, qint32 color)
{
    // The mask keeps the value to three bytes and never negative, so the label below always has
    // exactly six hex digits.
    swatch.color = color & 0xFFFFFF;
    QPalette palette = swatch.shape->palette();
    palette.setColor(QPalette::Window, toQColor(swatch.color));
    swatch.shape->setPalette(palette);
    if (swatch.label) {
        // Stored as blue, green, red; read by people as red, green, blue.
        const QString digits = QString::number(swatch.color, 16).toUpper().rightJustified(6, u'0');
        // 0x0000FF is padded to 0000FF and shown as FF0000, pure red; 0x336699 is shown as 996633.
        swatch.label->setText(digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2));
    }
}

// m_loading is held while the controls are filled, so that a Changed signal raised by setting them
// is not taken by printerPicked for a choice of the user.
void frmPrintOption::Load()
{
    m_loading = true;
    if (!m_refs.config)
        return;
    clsVezuvuConfigSystem& config = *m_refs.config;
    // Has to come before the first item is read, so that the controls show the items as this call
    // leaves them.
    basPrint::SetResultPrintDefaults(config);

    for (QComboBox* list : {cboLap[0], cboLap[1], cboLap[2], cboLap[3], cboLap[4], cboLap[5], cboLapClass}) {
        // Load runs at each opening, so the old entries must go first or the list would grow by
        // ten every time. The order matters: with なし at 0 and widths 1 to 9 after it, the position
        // is the width and can be stored as it is.
        list->clear();
        list->addItem(QStringLiteral("なし"));
        for (int width = 1; width <= 9; ++width)
            list->addItem(QStringLiteral("太さ") + QString::number(width));
    }

    // Anything other than exactly 1, an empty item included, selects the first type.
    optPrintType[Item(QStringLiteral("RESULT_CLASS_Type")) == u"1" ? 1 : 0]->setChecked(true);

    // The fallback applies only to an empty item, so a stored black stays black.
    const auto colorOf = [this](const QString& item, qint32 empty) {
        const QString text = Item(item);
        return text.isEmpty() ? empty : PrintItems::Color(text);
    };
    // A stored width outside the list shows なし.
    const auto setWidth = [this](QComboBox* list, const QString& item) {
        const int position = int(PrintItems::Number(Item(item)));
        list->setCurrentIndex(position >= 0 && position <= 9 ? position : 0);
    };
    SetColor(shpClassColor, colorOf(QStringLiteral("RESULT_CLASS_Color"), 0xCCCCCC));
    for (int i = 0; i < 6; ++i) {
        SetColor(shpLap[i], colorOf(QString::fromLatin1(LapColors[i].item), LapColors[i].empty));
        setWidth(cboLap[i], QString::fromLatin1(LapLines[i]));
    }
    SetColor(shpLapClass, colorOf(QStringLiteral("LapClassColor"), 0xCCCCCC));
    setWidth(cboLapClass, QStringLiteral("LapClassLine"));
    SetColor(shpKakutei, colorOf(QStringLiteral("LapKakuteiColor"), 0));

    for (int i = 0; i < 6; ++i) {
        const QString stem = QString::fromLatin1(FontKinds[i].stem);
        m_fonts[i].face = Item(stem + QStringLiteral("_Name"));
        m_fonts[i].size = PrintItems::Number(Item(stem + QStringLiteral("_Size")));
        m_fonts[i].italic = PrintItems::Flag(Item(stem + QStringLiteral("_Italic")));
        m_fonts[i].bold = PrintItems::Flag(Item(stem + QStringLiteral("_Bold")));
        SetFontLabel(i);
    }

    // Each control starts on the program's current printer; a stored one
    // that is not installed leaves it there.
    const PrintDevice& current = m_refs.printer ? *m_refs.printer : CbasPrinter::CurrentPrinter();
    // Like colorOf, falls back only when the item is empty; a stored 0 is handed on as 0.
    const auto storedCode = [this](const QString& item, qint32 empty) {
        const QString text = Item(item);
        return text.isEmpty() ? empty : qint32(PrintItems::Number(text));
    };
    cboPenaReport->setPrinterName(current.DeviceName());
    cboPenaReport->setPrinterName(Item(QStringLiteral("PENA_REPORT_PRINTER")));
    cboPenaReport->setPaperSize(storedCode(QStringLiteral("PENA_REPORT_PAPER"), 9));
    const QString copies = Item(QStringLiteral("PENA_REPORT_COUNT"));
    txtPenaReport->setText(copies.isEmpty() ? QStringLiteral("1") : copies);
    cboLapPersonal->setPrinterName(current.DeviceName());
    cboLapPersonal->setPrinterName(Item(QStringLiteral("LAP_PERSONAL_PRINTER")));
    cboLapPersonal->setPaperSize(storedCode(QStringLiteral("LAP_PERSONAL_PAPER"), 9));
    cboLapPersonal->setOrientation(storedCode(QStringLiteral("LAP_PERSONAL_ORIENTATION"), 2));

    const QString lineHeight = Item(QStringLiteral("RESULT_LINEHEIGHT"));
    txtLineHeight->setText(lineHeight.isEmpty() ? QStringLiteral("8") : lineHeight);
    TabOption->setCurrentIndex(0);

    // Read back from the controls, not from the items, because a stored printer that is not
    // installed is not the one shown. printerPicked compares against these names.
    m_shownPrinter[0] = cboLapPersonal->PrinterName();
    m_shownPrinter[1] = cboPenaReport->PrinterName();
    // Forgets a pick left over from an earlier opening that was cancelled; otherwise ＯＫ would
    // switch the printer without a new choice.
    m_pickedPrinter.clear();
    m_loading = false;
}

// Remembers the last printer the user picked in either control; cmdOK_Click applies it. Picking A
// for the personal lap table and then B for the penalty report leaves B as the pick.
void frmPrintOption::printerPicked(PrinterSetting* control)
{
    if (m_loading)
        return;
    // A reference, so the assignment below updates the array entry. Going from A to B and back to
    // A therefore counts as two picks and ends with A, not with no pick.
    QString& shown = m_shownPrinter[control == cboLapPersonal ? 0 : 1];
    // Changed also tells of a paper or orientation picked.
    if (control->PrinterName() == shown)
        return;
    shown = control->PrinterName();
    m_pickedPrinter = shown;
}

void frmPrintOption::cmdFont_Click(int index)
{
    const std::optional<FontChoice> chosen = m_fontChooser ? m_fontChooser(this, m_fonts[index]) : std::nullopt;
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero and negative ones.
    if (!chosen || !(chosen->size > 0))
        return;
    // Changes only the window's copy; the items follow at ＯＫ.
    m_fonts[index] = *chosen;
    SetFontLabel(index);
}

// Works on the member itself, so the new colour shows at once and is the starting colour of the
// next pick. With a cancelled or absent chooser the swatch stays as it is.
void frmPrintOption::PickColor(Swatch& swatch)
{
    const std::optional<qint32> chosen = m_colorChooser ? m_colorChooser(this, swatch.color) : std::nullopt;
    if (!chosen)
        return;
    SetColor(swatch, *chosen);
}

// Writes every item whether or not it was changed, so fallbacks shown for empty items become
// stored values. Item names must match those in Load, or a setting would be saved and never shown
// again.
void frmPrintOption::cmdOK_Click()
{
    const auto colorText = [](const Swatch& swatch) { return PrintItems::ColorText(swatch.color); };
    WriteItem(QStringLiteral("RESULT_CLASS_Type"),
              optPrintType[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    WriteItem(QStringLiteral("RESULT_CLASS_Color"), colorText(shpClassColor));
    for (int i = 0; i < 6; ++i) {
        const QString stem = QString::fromLatin1(FontKinds[i].stem);
        WriteItem(stem + QStringLiteral("_Name"), m_fonts[i].face);
        // QString::number always uses a point as decimal sign, whatever the system's language, so
        // 10.5 is stored as 10.5.
        WriteItem(stem + QStringLiteral("_Size"), QString::number(m_fonts[i].size));
        WriteItem(stem + QStringLiteral("_Italic"), PrintItems::FlagText(m_fonts[i].italic));
        WriteItem(stem + QStringLiteral("_Bold"), PrintItems::FlagText(m_fonts[i].bold));
    }
    for (int i = 0; i < 6; ++i)
        WriteItem(QString::fromLatin1(LapColors[i].item), colorText(shpLap[i]));
    // The list position is the border width itself, as Load lays out the entries, so no conversion
    // is needed.
    for (int i = 0; i < 6; ++i)
        WriteItem(QString::fromLatin1(LapLines[i]), QString::number(cboLap[i]->currentIndex()));
    WriteItem(QStringLiteral("LapClassColor"), colorText(shpLapClass));
    WriteItem(QStringLiteral("LapClassLine"), QString::number(cboLapClass->currentIndex()));
    WriteItem(QStringLiteral("LapKakuteiColor"), colorText(shpKakutei));
    WriteItem(QStringLiteral("LAP_PERSONAL_PRINTER"), cboLapPersonal->PrinterName());
    WriteItem(QStringLiteral("LAP_PERSONAL_PAPER"), QString::number(cboLapPersonal->PaperSize()));
    WriteItem(QStringLiteral("LAP_PERSONAL_ORIENTATION"), QString::number(cboLapPersonal->Orientation()));
    WriteItem(QStringLiteral("PENA_REPORT_PRINTER"), cboPenaReport->PrinterName());
    WriteItem(QStringLiteral("PENA_REPORT_PAPER"), QString::number(cboPenaReport->PaperSize()));
    WriteItem(QStringLiteral("PENA_REPORT_COUNT"), txtPenaReport->text());
    WriteItem(QStringLiteral("RESULT_LINEHEIGHT"), txtLineHeight->text());
    // Only a confirmed choice changes the printer the program prints on; a
    // cancelled window leaves it as it was.
    if (!m_pickedPrinter.isEmpty())
        basPrint::SetPrinterByName(m_pickedPrinter, m_refs.printer);
    close();
}
