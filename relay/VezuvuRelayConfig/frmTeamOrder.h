#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class EditableMatrix;
class QListWidget;
class QPushButton;
class clsMainData;
class clsNameDatabase;
class clsNetwork;
class clsNetworkSend;
class clsRelayData;
class clsRelayTeamData;
class clsVezuvuErrorSystem;

// "オーダー変更": who runs each leg of one relay team. The leg runner IDs
// stay; the window fills in the name, age and sex of the person behind each
// ID, picked from the club's roster or the name database, and edits the
// team's options. "ＯＫ" sends an entry and a sex record for every leg
// runner, a team option record for every changed value and one
// operation-log line; the data models of every client apply them.
class frmTeamOrder : public QDialog {
    Q_OBJECT
public:
    // Borrowed from the program; they outlive every window it opens. The
    // name database may be missing: then nothing is ever found.
    struct Objects {
        clsMainData* mainData = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
        std::shared_ptr<clsRelayData> relayData;
        std::shared_ptr<clsNameDatabase> nameDatabase;
    };

    explicit frmTeamOrder(const Objects& objects, QWidget* parent = nullptr);
    ~frmTeamOrder() override;

    // Once, before the window shows: the team, its runners, the roster and
    // the options are read here and only here.
    void SetTeam(const std::shared_ptr<clsRelayTeamData>& team);

    EditableMatrix* grdRunnerID() const { return m_grdRunnerID; }
    EditableMatrix* grdOption() const { return m_grdOption; }
    QListWidget* lstMember() const { return m_lstMember; }
    QListWidget* lstSearch() const { return m_lstSearch; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void cmdOK_Click();
    void grdRunnerID_TextBoxChange(const QString& value);
    void lstMember_DblClick();
    void lstSearch_DblClick();
    void chooseLine(const QString& line);
    void addRunnerRecords(clsNetworkSend& sender, QStringList& relative) const;
    void addOptionRecords(clsNetworkSend& sender) const;
    QString teamOptionValue(const QString& key) const;

    Objects m_objects;
    std::shared_ptr<clsRelayTeamData> m_team;
    int m_legs = 0;
    EditableMatrix* m_grdRunnerID = nullptr;
    EditableMatrix* m_grdOption = nullptr;
    QListWidget* m_lstMember = nullptr;
    QListWidget* m_lstSearch = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
