#include "frmPrintPreview.h"

#include "CclsPrintBook.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Twips of the window's design in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QPushButton* button(const QString& name, const QString& text, int widthTwips, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A larger screen font needs more than the design's size for a caption.
    b->setFixedSize(std::max(px(widthTwips), CaptionFit::ButtonWidth(*b)),
                    std::max(px(315), CaptionFit::ButtonHeight(*b)));
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #E0E0E0; }"));
    return b;
}

constexpr float SmallestZoom = 0.25f;
constexpr float LargestZoom = 4.0f;

} // namespace

frmPrintPreview::frmPrintPreview(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_picture(logicalDpiX())
{
    setWindowTitle(QStringLiteral("プレビュー"));
    setModal(true);
    resize(px(10515), px(7125));

    m_cmdBack = button(QStringLiteral("cmdBack"), QStringLiteral("前"), 675, this);
    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral("次"), 675, this);
    m_cmdSmall = button(QStringLiteral("cmdSmall"), QStringLiteral("縮小"), 675, this);
    m_lblZoom = new QLabel(this);
    m_lblZoom->setObjectName(QStringLiteral("lblZoom"));
    m_lblZoom->setAlignment(Qt::AlignCenter);
    m_cmdLarge = button(QStringLiteral("cmdLarge"), QStringLiteral("拡大"), 675, this);
    m_cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("印刷実行"), 1155, this);
    m_cmdOK->setDefault(true);
    m_cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"), 1155, this);

    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("picSheet"));
    m_picPreview = new QScrollArea(this);
    m_picPreview->setObjectName(QStringLiteral("picPreview"));
    m_picPreview->setWidget(m_sheet);
    m_picPreview->setAlignment(Qt::AlignCenter);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(px(105));
    bar->addWidget(m_cmdBack);
    bar->addWidget(m_lblInfo);
    bar->addWidget(m_cmdNext);
    bar->addSpacing(px(345));
    bar->addWidget(m_cmdSmall);
    bar->addWidget(m_lblZoom);
    bar->addWidget(m_cmdLarge);
    bar->addSpacing(px(345));
    bar->addWidget(m_cmdOK);
    bar->addWidget(m_cmdCancel);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(60), px(60), px(60), px(60));
    layout->addLayout(bar);
    layout->addWidget(m_picPreview, 1);

    connect(m_cmdBack, &QPushButton::clicked, this, &frmPrintPreview::cmdBackClicked);
    connect(m_cmdNext, &QPushButton::clicked, this, &frmPrintPreview::cmdNextClicked);
    connect(m_cmdSmall, &QPushButton::clicked, this, &frmPrintPreview::cmdSmallClicked);
    connect(m_cmdLarge, &QPushButton::clicked, this, &frmPrintPreview::cmdLargeClicked);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmPrintPreview::cmdOKClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmPrintPreview::reject);
}

frmPrintPreview::~frmPrintPreview() = default;

int frmPrintPreview::DataSet(CclsPrintBook& PrintBook)
{
    m_book = &PrintBook;
    m_currentSheet = 1;
    const double perSheet = double(PrintBook.ColCount()) * PrintBook.RowCount();
    m_sheetCount = int(std::floor((PrintBook.PageCount() - 1) / perSheet)) + 1;
    PrintBook.setPreviewZoomRatio(0.5f);
    Refresh();
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The caller's next step (printing again, closing its own window) waits
    // for the operator's choice here.
    return exec();
}

void frmPrintPreview::Refresh()
{
    if (!m_book)
        return;
    // A book without pages has no sheet to go to.
    m_cmdNext->setEnabled(m_currentSheet < m_sheetCount);
    m_cmdBack->setEnabled(m_currentSheet != 1);
    m_lblInfo->setText(QStringLiteral("%1 / %2").arg(m_currentSheet).arg(m_sheetCount));
    m_lblZoom->setText(QStringLiteral("%1%").arg(double(m_book->PreviewZoomRatio()) * 100));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The labels and the hourglass show before the sheet is drawn.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_book->ShowPreview(m_picture, m_currentSheet);
    m_sheet->setPixmap(QPixmap::fromImage(m_picture.image()));
    m_sheet->resize(m_sheet->pixmap().size());
    QApplication::restoreOverrideCursor();
}

void frmPrintPreview::cmdBackClicked()
{
    if (m_currentSheet <= 1)
        return;
    --m_currentSheet;
    Refresh();
}

void frmPrintPreview::cmdNextClicked()
{
    if (m_currentSheet >= m_sheetCount)
        return;
    ++m_currentSheet;
    Refresh();
}

void frmPrintPreview::cmdLargeClicked()
{
    if (!m_book || m_book->PreviewZoomRatio() >= LargestZoom)
        return;
    m_book->setPreviewZoomRatio(m_book->PreviewZoomRatio() * 2);
    Refresh();
}

void frmPrintPreview::cmdSmallClicked()
{
    if (!m_book || m_book->PreviewZoomRatio() <= SmallestZoom)
        return;
    m_book->setPreviewZoomRatio(m_book->PreviewZoomRatio() / 2);
    Refresh();
}

void frmPrintPreview::cmdOKClicked()
{
    if (!m_book)
        return;
    const Status printed = m_book->Execute();
    done(printed ? Accepted : Rejected);
}

void frmPrintPreview::done(int result)
{
    m_book = nullptr;
    QDialog::done(result);
}
