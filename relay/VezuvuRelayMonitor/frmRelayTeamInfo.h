#pragma once

#include "RelayMonitorObjects.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTableWidget;
class clsRelayTeamData;

// "チーム情報": one relay team leg by leg, a child of the relay monitor's
// main window. It follows every relay refresh and stays open when the
// network goes; a double-click on a leg opens that runner's information.
class frmRelayTeamInfo : public QWidget {
    Q_OBJECT
public:
    enum Column { OrderColumn, IDColumn, NameColumn, ResultColumn, CourseColumn, RankColumn, EcardColumn, ColumnCount };

    explicit frmRelayTeamInfo(RelayMonitorObjects objects, QWidget* parent = nullptr);
    ~frmRelayTeamInfo() override;

    // Binds the window to the team of that code and fills it; an unknown
    // code shows an empty label and no legs.
    void DataSet(const QString& teamCode);
    void RefreshGrid();

    QString teamCode() const { return m_teamCode; }
    QLabel* lblTeam() const { return m_lblTeam; }
    QTableWidget* grdMain() const { return m_grdMain; }

    // The grid's double-click on a row from 1 (row 0 is the header).
    void grdMain_DblClick(int row);

private:
    void privateEvent(const QString& key, const QString& value);
    void setCell(int row, int column, const QString& text);

    RelayMonitorObjects m_objects;
    QString m_teamCode;
    std::shared_ptr<clsRelayTeamData> m_team;
    QLabel* m_lblTeam = nullptr;
    QTableWidget* m_grdMain = nullptr;
};
