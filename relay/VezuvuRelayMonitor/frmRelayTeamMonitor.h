#pragma once

#include "RelayMonitorObjects.h"
#include "RelayTeamGridModel.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class clsRelayClassData;

// "成績": the team result monitor, a child of the relay monitor's main
// window. One tab a relay class; the grid shows the class's teams leg by
// leg and follows every relay refresh unless "更新禁止" is ticked.
class frmRelayTeamMonitor : public QWidget {
    Q_OBJECT
public:
    explicit frmRelayTeamMonitor(RelayMonitorObjects objects, QWidget* parent = nullptr);
    ~frmRelayTeamMonitor() override;

    // Rebuilds the grid for the current class.
    void RefreshGrid();

    // The class of the selected tab; nullptr when none, or when the relay
    // configuration removed it.
    std::shared_ptr<clsRelayClassData> CurrentClass() const { return m_currentClass; }

    QTabBar* tabClass() const { return m_tabClass; }
    QTableView* grdTeam() const { return m_grdTeam; }
    RelayTeamGridModel* teamModel() const { return m_model; }
    QCheckBox* chkNoRefresh() const { return m_chkNoRefresh; }
    QCheckBox* chkDetail() const { return m_chkDetail; }
    QCheckBox* chkPatternName() const { return m_chkPatternName; }
    QRadioButton* optPattern() const { return m_optPattern; }
    QRadioButton* optOrder() const { return m_optOrder; }
    QPushButton* cmdFile() const { return m_cmdFile; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

    // The grid's double-click on a model row.
    void grdTeam_DblClick(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeClassTabs();
    void tabClass_Click();
    void privateEvent(const QString& key, const QString& value);
    void networkDisconnect();
    void openClassWindow(const RelayMonitorObjects::ClassWindowFunction& make);
    void setButtons(bool hasTeams);

    RelayMonitorObjects m_objects;
    std::shared_ptr<clsRelayClassData> m_currentClass;
    QString m_currentClassName;

    QPushButton* m_cmdFile = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QCheckBox* m_chkNoRefresh = nullptr;
    QCheckBox* m_chkDetail = nullptr;
    QCheckBox* m_chkPatternName = nullptr;
    QRadioButton* m_optPattern = nullptr;
    QRadioButton* m_optOrder = nullptr;
    QTabBar* m_tabClass = nullptr;
    QTableView* m_grdTeam = nullptr;
    RelayTeamGridModel* m_model = nullptr;
};
