#pragma once

#include <QDialog>

#include <memory>

class EditableMatrix;
class QPushButton;
class clsMainData;
class clsNetwork;
class clsRelayTeamData;
class clsVezuvuErrorSystem;

// "チーム設定": which runner of the start list runs each leg of one relay
// team. "ＯＫ" sends the team's leg runners as one relay record; the window
// changes nothing itself, the relay model of every client applies the
// record when the server relays it.
class frmTeamConfig : public QDialog {
    Q_OBJECT
public:
    // Borrowed from the program; they outlive every window it opens.
    struct Objects {
        clsMainData* mainData = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
    };

    explicit frmTeamConfig(const Objects& objects, QWidget* parent = nullptr);
    ~frmTeamConfig() override;

    // Once, before the window shows: the team is read here and only here.
    void SetTeam(const std::shared_ptr<clsRelayTeamData>& team);

    EditableMatrix* grdRunnerID() const { return m_grid; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    // The leg runner record as "ＯＫ" sends it, ";" included.
    QString ChangeRecord() const;

private:
    void cmdOK_Click();
    void grdRunnerID_MatrixValidityCheck(int recordIndex, int fieldIndex, QString& value, bool& invalid);
    void grdRunnerID_MatrixValueChanged(int recordIndex, int fieldIndex, const QString& value);
    QString runnerName(qint32 id) const;

    Objects m_objects;
    std::shared_ptr<clsRelayTeamData> m_team;
    int m_legs = 0;
    EditableMatrix* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
