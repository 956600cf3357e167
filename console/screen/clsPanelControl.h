#pragma once

#include <common/TimeValue.h>

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class clsExecuteControl;
class clsLayoutControl;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsPrivateEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;

// Decides which panel stands on which side of the console's list-view area
// (shortcut buttons or information panel on the left, information panel on
// the right, the control bar on top or at the bottom), keeps the menu's
// check marks and the configuration in step, and fills the information
// panel: the event's counts, two reference times and the two notices that
// tell the operator that e-card cautions or system notes came in since they
// last looked.
class clsPanelControl : public QObject {
    Q_OBJECT
public:
    // The information panel's counted rows, from the top.
    enum InfoRow {
        KakuteiTimeRow,
        PrintTimeRow,
        ClassCountRow,
        EcardClassRow,
        CCClassRow,
        RunnerRow,
        PreEntryRow,
        OpenEntryRow,
        EcardRunnerRow,
        CCRunnerRow,
        StartRow,
        DNSRow,
        ReturnRow,
        NoRetRow,
        InfoRowCount
    };
    static QString InfoRowTitle(int row);

    // The main window's widgets and menu entries; borrowed.
    struct Widgets {
        // The client area less the status bar: its height places the logo
        // and the search box.
        QWidget* client = nullptr;
        QWidget* picLeftButton = nullptr;
        QWidget* picPanelInfo = nullptr;
        QWidget* picControlBar = nullptr;
        QWidget* imgLogo = nullptr;
        QLineEdit* txtSearch = nullptr;
        QPushButton* cmbSearch = nullptr;
        std::array<QLabel*, InfoRowCount> values{};
        QLabel* lblEcardCaution = nullptr;
        QWidget* imgEcardCaution = nullptr;
        QLabel* lblSystemNote = nullptr;
        QWidget* imgSystemNote = nullptr;
        // "左パネル": なし, ショートカットボタン, 情報パネル; "右パネル": なし,
        // 情報パネル; "上パネル" and "下パネル": なし, コントロールバー.
        std::array<QAction*, 3> mnuLeft{};
        std::array<QAction*, 2> mnuRight{};
        std::array<QAction*, 2> mnuTop{};
        std::array<QAction*, 2> mnuBottom{};
    };
    // The program's objects; borrowed.
    struct Sources {
        clsVezuvuConfigSystem* config = nullptr;
        const clsMainData* mainData = nullptr;
        const clsVezuvuErrorSystem* error = nullptr;
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        clsPrivateEventReceiver* privateReceiver = nullptr;
        std::function<bool()> connected;
    };

    clsPanelControl(const Widgets& widgets, const Sources& sources, QObject* parent = nullptr);
    ~clsPanelControl() override;

    void setExecuteControl(clsExecuteControl* execute) { m_execute = execute; }
    void setLayoutControl(clsLayoutControl* layout) { m_layout = layout; }
    int LeftPanel() const { return m_left; }
    void setLeftPanel(int kind);
    int RightPanel() const { return m_right; }
    void setRightPanel(int kind);
    int TopPanel() const { return m_top; }
    void setTopPanel(int kind);
    int BottomPanel() const { return m_bottom; }
    void setBottomPanel(int kind);
    void RefreshLeftPanel();
    void RefreshRightPanel();
    void RefreshTopPanel() {}
    void RefreshBottomPanel() {}

    // What the operator has seen: -1 until the first refresh after start or
    // a disconnection.
    int seenCautionCount() const { return m_seenCautions; }
    int seenNoteCount() const { return m_seenNotes; }
    TimeValue printTime() const { return m_printTime; }
    // Runners whose result is "?" or whose read is irregular.
    static int CautionCount(const clsMainData& mainData);
    // A notice drawn as new (icon shown, text bold).
    bool cautionHighlighted() const;
    bool noteHighlighted() const;

private:
    void RefreshInfoPanel(bool notesSeen, bool& cautionsSeen);
    void refreshIfShown();
    bool infoShown() const { return m_left == 2 || m_right == 1; }
    void showNotice(QLabel* text, QWidget* icon, int count, int& seen);
    void placeSearchAndLogo(bool searchShown, int h);
    int clientHeight() const;
    void writeSetting(const QString& item, int value);
    void mainDataRefresh();
    void networkDisconnect();
    void statusChange(const QString& item, const QString& value);
    void privateEvent(const QString& key, const QString& value);

    Widgets m_widgets;
    Sources m_sources;
    clsExecuteControl* m_execute = nullptr;
    clsLayoutControl* m_layout = nullptr;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_seenCautions = -1;
    int m_seenNotes = -1;
    TimeValue m_printTime;
};
