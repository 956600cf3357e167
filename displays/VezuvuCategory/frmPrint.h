#pragma once

#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>

#include <memory>

class CclsPrintBook;
class QCloseEvent;
class PrinterSetting;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Vantrel2 {
class _clsVantrel2;
} // namespace Vantrel2

namespace Vantrel2UI {
class ctlClassList;
} // namespace Vantrel2UI

namespace Category {

class frmProgressBar;

// The category viewer's print dialog (not the function library's window of
// the same name): the operator ticks categories, picks one of eleven print
// types (printed analyses, the result list, split-time charts) and prints
// them through the lap analysis library on the printer or into the preview.
// The dialog deletes itself when it closes; it closes after printing or when
// the preview opens, and stays open when nothing is ticked or none of the
// ticked categories could be printed in the chosen type.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    // The print types, in list order.
    enum PrintType {
        TypeAnalysis = 0,
        TypeLap = 1,
        TypeLapSplit = 2,
        TypeResultList = 3,
        TypeChartFirst = 4,
        TypeChartHalfRatio = 10,
        TypeCount = 11,
    };

    // lapDataSet: the category viewer's lap data set, the library's current
    // one. Opens on type 0; the viewer then selects TypeResultList.
    explicit frmPrint(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet, QWidget* parent = nullptr);
    ~frmPrint() override;

    // Selects the entry of that type and applies its printer settings, as
    // the operator's pick in the list does; a type outside 0-10 changes
    // nothing.
    void SetPrintType(int type);
    int CurrentPrintType() const;
    // Prints the ticked categories in the chosen type: into the preview
    // (which runs modally) or on the printer. Nothing ticked, and categories
    // the library cannot print in that type (no laps for an analysis or a
    // chart), are told through the lap library's windows.
    void PrintCategory(bool Preview);

    // The chart colours are drawn from this generator; a test seeds it.
    void SetColourSeed(quint32 seed) { m_colours.seed(seed); }

    Vantrel2UI::ctlClassList* lstClass() const { return m_lstClass; }
    QComboBox* cboType() const { return m_cboType; }
    PrinterSetting* prtSetting() const { return m_prtSetting; }
    QCheckBox* chkEachClass() const { return m_chkEachClass; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdPreview() const { return m_cmdPreview; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

signals:
    // After each ticked class, with the share done (whole per cent).
    void ProgressChanged(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cboType_Click();
    // True when the class put something into the book; a class the library
    // refused is added to failed.
    bool printClass(int type, int index, const std::shared_ptr<CclsPrintBook>& book, QStringList& failed);
    void showMessage(const QString& text) const;

    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
    QRandomGenerator m_colours;
    // Set while classes are printed and window events still run.
    bool m_printing = false;

    QLabel* m_lblClass = nullptr;
    Vantrel2UI::ctlClassList* m_lstClass = nullptr;
    QLabel* m_lblType = nullptr;
    QComboBox* m_cboType = nullptr;
    PrinterSetting* m_prtSetting = nullptr;
    QCheckBox* m_chkEachClass = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdPreview = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace Category
