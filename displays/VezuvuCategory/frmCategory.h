#pragma once

#include "clsCategory.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;

namespace Vantrel2 {
class _clsVantrel2;
}
namespace Vantrel2UI {
class ctlClassCombo;
class ctlPrintButton;
class ctlResultGrid;
} // namespace Vantrel2UI

// What the category window works with, as the start-up made it; all
// borrowed and kept for the program's run.
struct CategoryHost {
    const clsMainData* mainData = nullptr;
    clsMainDataEventReceiver* dataEvents = nullptr;
    const clsNetwork* network = nullptr;
    // The client system's Connect with the wait window, and its Disconnect.
    std::function<void(const QString& hostValue)> connectServer;
    std::function<void()> disconnectServer;
    // Makes the window's lap data set; empty loads the lap analysis library
    // by name from the program's folder.
    std::function<std::shared_ptr<Vantrel2::_clsVantrel2>()> createLapDataSet;
    // Shows the save dialog as CbasControl::ShowFileDialog does; empty means
    // that one. The dialog's selected name filter tells the lap file type.
    std::function<QString(QFileDialog& dialog, int mode, const QString& title, const QString& filter)> chooseFile;
};

// The category viewer's main window: regroups the event's results by the
// runner option the operator names, shows each category as a ranked list
// through the lap analysis controls, saves the categories as a lap file and
// opens the print dialog.
class frmCategory : public QMainWindow {
    Q_OBJECT
public:
    explicit frmCategory(QWidget* parent = nullptr);
    ~frmCategory() override;

    // Attaches to the data model's events and makes the lap data set; once,
    // before the window shows.
    void Form_Load(const CategoryHost& host);

    // Regroups by the field name in the field box and refills the lap data
    // set and its controls; nothing when the field name is empty.
    void RefreshCategory();
    // Asks for a file and writes the lap data set in the type chosen.
    void SaveLapFile();

    std::shared_ptr<Vantrel2::_clsVantrel2> LapDataSet() const { return m_lapDataSet; }
    const CategoryCollection& Categories() const { return m_categories; }
    QString StatusText() const;

    static QString Caption() { return QStringLiteral("カテゴリー別成績処理"); }

signals:
    // The window closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void networkConnect();
    void networkDisconnect();
    void mainDataRefresh();
    void classSelectionChanged();
    void openPrintDialog();
    void setStatus(const QString& text);
    // Through the lap analysis library's message window, as its own
    // failures are told.
    void showLapMessage(const QString& text);

    CategoryHost m_host;
    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
    CategoryCollection m_categories;
    // The lap file last chosen; empty until the first save.
    QString m_saveFileName;

    QWidget* m_picMain = nullptr;
    QLabel* m_label1 = nullptr;
    QComboBox* m_text1 = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QCheckBox* m_chkRefresh = nullptr;
    Vantrel2UI::ctlClassCombo* m_cboClass = nullptr;
    Vantrel2UI::ctlResultGrid* m_grdResult = nullptr;
    Vantrel2UI::ctlPrintButton* m_cmdPrint = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QFileDialog* m_dlgSave = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QAction* m_mnuRefresh = nullptr;
};
