#include "frmPrintScoreResult.h"

#include "ScorePrint.h"

#include <common/print/CclsPrintBook.h>
#include <common/print/frmPrintPreview.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString NoPrinterText = QStringLiteral("プリンタが見つかりません");

using basCommonGeneral::TwipsToPixels;

QPushButton* button(const QString& name, const QString& text, const char* color, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    made->setFont(font);
    made->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(QLatin1String(color)));
    return made;
}

} // namespace

frmPrintScoreResult::frmPrintScoreResult(ScoreMonitorObjects objects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_objects(std::move(objects))
{
    setObjectName(QStringLiteral("frmPrintScoreResult"));
    setWindowTitle(QStringLiteral("印刷"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_cboPrinter = new PrinterSetting(this);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    m_cboPrinter->setUseSizeSetting(false);
    m_cmdPreview = button(QStringLiteral("cmdPreview"), QStringLiteral("プレビュー"), "#FFFFC0", this);
    m_cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("印刷"), "#C0FFC0", this);
    m_cmdPreview->setAutoDefault(false);
    m_cmdPrint->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdPreview);
    buttons->addWidget(m_cmdPrint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(60));
    layout->addWidget(m_cboPrinter, 1);
    layout->addLayout(buttons);
    // The window's twips are its least size: the printer lists and the
    // buttons in the font in use may need more.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setFixedSize(sizeHint().expandedTo(QSize(TwipsToPixels(4695), TwipsToPixels(1260))));

    connect(m_cmdPreview, &QPushButton::clicked, this, [this] { PrintScoreResult(true); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { PrintScoreResult(false); });
    connect(m_cboPrinter, &PrinterSetting::Changed, this, &frmPrintScoreResult::updateButtons);
    updateButtons();
}

frmPrintScoreResult::~frmPrintScoreResult() = default;

bool frmPrintScoreResult::printerReady() const
{
    return !m_cboPrinter->PrinterName().isEmpty();
}

void frmPrintScoreResult::updateButtons()
{
    const bool ready = printerReady();
    m_cmdPreview->setEnabled(ready);
    m_cmdPrint->setEnabled(ready);
}

void frmPrintScoreResult::raiseError(const QString& text)
{
    if (m_objects.errors)
        m_objects.errors->RaiseError(text);
}

void frmPrintScoreResult::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Told once, after the window is up, so that the opener's own calls on
    // the new window still find it.
    if (!printerReady() && !m_noPrinterReported) {
        m_noPrinterReported = true;
        QMetaObject::invokeMethod(this, [this] { raiseError(NoPrinterText); }, Qt::QueuedConnection);
    }
}

void frmPrintScoreResult::PrintScoreResult(bool Preview)
{
    if (!m_objects.mainData || !printerReady())
        return;
    CclsPrintBook book(m_objects.printDevice);
    book.setDocumentName(QStringLiteral("スコア成績"));
    if (const Status ready = ScorePrint::Init(book, m_cboPrinter->PrinterName()); !ready) {
        raiseError(ready.error());
        return;
    }
    ScorePrint::LayOut(book, ScoreRows::AllClasses(*m_objects.mainData, m_objects.scoreList));
    if (Preview) {
        frmPrintPreview preview;
        preview.DataSet(book);
    } else {
        // A printer failure is told by the book itself.
        book.Execute(1, 0);
    }
}
