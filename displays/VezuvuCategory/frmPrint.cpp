#include "frmPrint.h"

#include "CategoryChart.h"
#include "frmProgressBar.h"

#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <lapanalysis/Vantrel2UI/ctlClassList.h>

#include <common/print/CclsPrintBook.h>
#include <common/print/frmPrintPreview.h>
#include <controls/PrinterSetting/PrinterSetting.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace Category {

namespace {

const char* const TypeNames[frmPrint::TypeCount] = {
    "ラップ解析",
    "ラップ",
    "ラップ＋スプリット",
    "記録一覧",
    "チャート(標準)",
    "チャート(リアルタイム)",
    "チャート(上位平均相対)",
    "チャート(上位平均110％相対)",
    "チャート(上位平均130％相対)",
    "チャート(巡行速度－ミス率)",
    "チャート(巡行速度－前後半比)",
};

const QString NoClassText = QStringLiteral("クラスが選択されていません");
const QString NotPrintedText = QStringLiteral("次のクラスは印刷できませんでした: ");
const QString NothingPrintedText = QStringLiteral("印刷するデータがありません");

// A class's strip and columns are shrunk down to this to fit one more band.
constexpr float AutoReduction = 0.8f;
constexpr float ResultLineInterval = 1.5f;

// Keeps the operator's cursor an hourglass for the life of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

frmPrint::frmPrint(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet, QWidget* parent)
    : QDialog(parent)
    , m_lapDataSet(std::move(lapDataSet))
    , m_colours(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("印刷"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_lblClass = new QLabel(QStringLiteral("対象クラス"), this);
    m_lblClass->setObjectName(QStringLiteral("lblClass"));
    m_lstClass = new Vantrel2UI::ctlClassList(this);
    m_lstClass->setObjectName(QStringLiteral("lstClass"));
    m_lblType = new QLabel(QStringLiteral("印刷タイプ"), this);
    m_lblType->setObjectName(QStringLiteral("lblType"));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_prtSetting = new PrinterSetting(this);
    m_prtSetting->setObjectName(QStringLiteral("prtSetting"));
    m_chkEachClass = new QCheckBox(QStringLiteral("クラス毎に別ページに印刷する"), this);
    m_chkEachClass->setObjectName(QStringLiteral("chkEachClass"));
    m_cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdPreview = new QPushButton(QStringLiteral("プレビュー"), this);
    m_cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {m_cmdOK, m_cmdPreview, m_cmdCancel})
        button->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(m_lblClass);
    left->addWidget(m_lstClass, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_lblType);
    right->addWidget(m_cboType);
    right->addWidget(m_prtSetting);
    right->addWidget(m_chkEachClass);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdPreview);
    buttons->addWidget(m_cmdCancel);
    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    m_lstClass->SetLapDataSet(m_lapDataSet);
    for (int type = 0; type < TypeCount; ++type)
        m_cboType->addItem(QString::fromUtf8(TypeNames[type]), type);

    connect(m_cboType, &QComboBox::activated, this, &frmPrint::cboType_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { PrintCategory(false); });
    connect(m_cmdPreview, &QPushButton::clicked, this, [this] { PrintCategory(true); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    SetPrintType(TypeAnalysis);
}

frmPrint::~frmPrint() = default;

void frmPrint::SetPrintType(int type)
{
    const int entry = m_cboType->findData(type);
    if (entry < 0)
        return;
    m_cboType->setCurrentIndex(entry);
    cboType_Click();
}

int frmPrint::CurrentPrintType() const
{
    return m_cboType->currentData().toInt();
}

// Each kind of output offers only the printer settings it honours: analyses
// lay out their own bands, a result list runs across sheets, a chart is a
// landscape page per class.
void frmPrint::cboType_Click()
{
    const int type = CurrentPrintType();
    PrinterSetting& setting = *m_prtSetting;
    setting.setUseSizeSetting(true);
    setting.setUseOrientationSetting(true);
    setting.setUseZoomRatioSetting(true);
    if (type <= TypeLapSplit) {
        setting.setUseSeparateSetting(false);
        setting.setUseRowCountSetting(false);
        setting.setUseColCountSetting(false);
        setting.setRowCount(1);
        setting.setColCount(1);
        m_chkEachClass->setEnabled(true);
    } else if (type == TypeResultList) {
        setting.setUseSeparateSetting(true);
        setting.setUseRowCountSetting(false);
        setting.setUseColCountSetting(true);
        setting.setRowCount(1);
        setting.setOrientation(1);
        m_chkEachClass->setEnabled(true);
    } else {
        setting.setUseSeparateSetting(true);
        setting.setUseRowCountSetting(true);
        setting.setUseColCountSetting(false);
        setting.setColCount(1);
        setting.setOrientation(2);
        m_chkEachClass->setChecked(true);
        m_chkEachClass->setEnabled(false);
    }
}

void frmPrint::closeEvent(QCloseEvent* event)
{
    if (m_printing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmPrint::showMessage(const QString& text) const
{
    const auto ui = m_lapDataSet ? m_lapDataSet->FileControl()->UserInterface() : nullptr;
    if (ui)
        ui->ShowMessage(text);
}

bool frmPrint::printClass(int type, int index, const std::shared_ptr<CclsPrintBook>& book, QStringList& failed)
{
    const auto graphic = m_lapDataSet->GraphicControl();
    const bool newPage = m_chkEachClass->isChecked();
    try {
        if (type <= TypeLapSplit) {
            const auto analyzer = m_lstClass->ClassAnalyzer(index);
            // The analysis takes only runners with laps; a category of
            // results alone would leave no trace on paper.
            if (analyzer->Count() == 0) {
                failed << m_lstClass->item(index)->text();
                return false;
            }
            graphic->PrintAnalysis(analyzer, book, Vantrel2::VnPrintAnalysisModeConst(type), newPage, AutoReduction,
                                   false, 0);
            return true;
        }
        if (type == TypeResultList) {
            graphic->PrintResult(m_lstClass->ClassResults(index), book, ResultLineInterval, newPage, false, false);
            return true;
        }
        const auto chart = m_lapDataSet->NewChartObject();
        chart->SetPrintBookObject(book);
        const CategoryChart::Pages pages =
            CategoryChart::PrintChart(*graphic, m_lstClass->ClassAnalyzer(index), chart,
                                      Vantrel2::VnChartModeConst(type - TypeChartFirst), m_colours);
        return !pages.positions.isEmpty();
    } catch (const std::exception&) {
        // A category the library cannot analyse or chart (no split times,
        // too many controls) is left out; the others still print.
        failed << m_lstClass->item(index)->text();
        return false;
    }
}

void frmPrint::PrintCategory(bool Preview)
{
    if (!m_lapDataSet)
        return;
    const int type = CurrentPrintType();
    int ticked = 0;
    for (int i = 0; i < m_lstClass->ItemCount(); ++i)
        if (m_lstClass->Selected(i))
            ++ticked;
    if (ticked == 0) {
        showMessage(NoClassText);
        return;
    }

    const auto book = m_lapDataSet->NewPrintBook();
    const float margin = type <= TypeLapSplit ? 10 : 15;
    if (const Status ready = book->Init(m_prtSetting->PrinterName(), m_prtSetting->PaperSize(),
                                        m_prtSetting->Orientation(), margin, margin, margin, margin,
                                        m_prtSetting->ZoomRatio());
        !ready) {
        showMessage(ready.error());
        return;
    }
    book->SetSeparation(m_prtSetting->RowCount(), m_prtSetting->ColCount(), 10, 10);

    QStringList failed;
    int printed = 0;
    {
        WaitCursor hourglass;
        // Window events are handled between classes; the dialog takes no
        // second run and no closing meanwhile.
        m_printing = true;
        setEnabled(false);
        repaint();
        frmProgressBar progress(this);
        progress.SetPercent(0);
        progress.show();
        progress.repaint();
        int done = 0;
        for (int i = 0; i < m_lstClass->ItemCount(); ++i) {
            if (!m_lstClass->Selected(i))
                continue;
            if (printClass(type, i, book, failed))
                ++printed;
            ++done;
            const int percent = int(std::lround(done * 100.0 / ticked));
            progress.SetPercent(percent);
            emit ProgressChanged(percent);
            QCoreApplication::processEvents();
        }
        progress.close();
        m_printing = false;
        setEnabled(true);
        repaint();
        QCoreApplication::processEvents();
    }
    if (!failed.isEmpty())
        showMessage(NotPrintedText + failed.join(QStringLiteral("、")));
    // An empty book would only feed a blank sheet; the dialog stays for
    // another choice. Classes left out on their own (realtime charts
    // without start times) are not named, but an empty run is told.
    if (printed == 0) {
        if (failed.isEmpty())
            showMessage(NothingPrintedText);
        return;
    }

    if (Preview) {
        hide();
        frmPrintPreview preview;
        preview.DataSet(*book);
    } else if (const Status sent = book->Execute(1, 0); !sent) {
        // The lap library's book only returns a printer failure.
        showMessage(sent.error());
    }
    close();
}

} // namespace Category
