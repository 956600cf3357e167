#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsEntryCodeList;
class clsMainData;
class clsNetwork;
class clsNetworkSend;
class clsRelayData;
class clsRelayTeamData;
class clsRunnerData;
class clsVezuvuErrorSystem;
struct clsEntryCodeData;

// "エントリーコード入力": the operator types a team's code (or the ID of a
// single runner) and then the entry codes of the people who run for it;
// "入力" writes each person's entry data into the runner of the leg and
// records the code with the runner, all as change records. An entry code
// can also be registered as absent. The window changes nothing itself.
class frmEntryCode : public QWidget {
    Q_OBJECT
public:
    // Borrowed from the program; they outlive every window it opens.
    struct Objects {
        clsMainData* mainData = nullptr;
        std::shared_ptr<clsRelayData> relayData;
        clsEntryCodeList* entryCodes = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
    };

    explicit frmEntryCode(const Objects& objects, QWidget* parent = nullptr);
    ~frmEntryCode() override;

    // How the refusal is sounded; tests count it instead.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // Index 0 is the leading box, 1 to 3 the member boxes.
    QLineEdit* txtData(int index) const { return m_txtData.at(index); }
    QLabel* lblData(int index) const { return m_lblData.at(index); }
    // Index 1 to 3.
    QLabel* lblAge(int index) const { return m_lblAge.at(index); }
    QCheckBox* chkFreshmen() const { return m_chkFreshmen; }
    QPushButton* cmdEnter() const { return m_cmdEnter; }
    QListWidget* lstHistory() const { return m_lstHistory; }
    QLineEdit* txtAbsent() const { return m_txtAbsent; }
    QLabel* lblAbsent() const { return m_lblAbsent; }
    QPushButton* cmdAbsent() const { return m_cmdAbsent; }

    // The selection the leading box made; none in the idle state.
    qint32 SelectedRunnerID() const { return m_runnerID; }
    std::shared_ptr<clsRelayTeamData> SelectedTeam() const { return m_team; }

    void ResetInputs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void txtData_Change(int index);
    void leadingBoxChange();
    void memberBoxChange(int index);
    void cmdEnter_Click();
    void txtAbsent_Change();
    void cmdAbsent_Click();

    void refuse(QLineEdit* box);
    void selectRunner(qint32 id);
    void selectTeam(const std::shared_ptr<clsRelayTeamData>& team);
    std::shared_ptr<clsEntryCodeData> lookUp(const QLineEdit* box) const;
    bool lineIsUp(const QString& what) const;
    void tell(const QString& text) const;
    bool addRunnerEntry(clsNetworkSend& sender, QString& relative, QString& comment);
    bool addTeamEntry(clsNetworkSend& sender, QString& relative, QString& comment);
    void addMemberRecords(clsNetworkSend& sender, const clsRunnerData& runner, const clsEntryCodeData& entry,
                          const QString& club, bool freshmen) const;
    void addHistory(const QString& line);

    Objects m_objects;
    std::function<void()> m_beep;
    qint32 m_runnerID = 0;
    std::shared_ptr<clsRelayTeamData> m_team;
    bool m_placed = false;

    std::array<QLineEdit*, 4> m_txtData{};
    std::array<QLabel*, 4> m_lblData{};
    std::array<QLabel*, 4> m_lblAge{};
    QCheckBox* m_chkFreshmen = nullptr;
    QPushButton* m_cmdEnter = nullptr;
    QListWidget* m_lstHistory = nullptr;
    QLineEdit* m_txtAbsent = nullptr;
    QLabel* m_lblAbsent = nullptr;
    QPushButton* m_cmdAbsent = nullptr;
};
