#pragma once

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class ConsoleFunction;
class clsVezuvuConfigSystem;

// The console's six on/off options: the refresh of lap lists at connection
// and the hidden menu entries, which are kept in the configuration, and four
// services of the function library that run in this console only until it
// ends. Each switch keeps its menu entry's check mark.
class clsOptionControl {
public:
    enum Switch { LapRefreshSwitch, ShowHiddenMenuSwitch, LapPersonalSwitch, PenaReportSwitch, ScreenTelopSwitch,
                  WebServerSwitch };
    static constexpr int HiddenEntryCount = 6;

    // The main window's menu entries the switches mark and show; borrowed,
    // any may be missing.
    struct MenuEntries {
        QAction* lapRefresh = nullptr;
        QAction* showHiddenMenu = nullptr;
        QAction* lapPersonal = nullptr;
        QAction* penaReport = nullptr;
        QAction* screenTelop = nullptr;
        QAction* webServer = nullptr;
        // In the order they are set: the GSYS menu, the manual goal time
        // entry, the other settings, the web server entry, the system
        // information and the penalty-check setting.
        std::array<QAction*, HiddenEntryCount> hidden{};
    };
    // Asks the operator a yes/no question; true for yes.
    using Question = std::function<bool(const QString& text)>;
    // Issues a command code of the dispatcher.
    using Command = std::function<void(int code)>;

    // Reads LAP / REFRESH: exactly "-1" turns the lap refresh on.
    clsOptionControl(ConsoleFunction* function, clsVezuvuConfigSystem* config, const MenuEntries& menu);

    bool LapRefresh() const { return m_lapRefresh; }
    void setLapRefresh(bool on);
    bool ShowHiddenMenu() const { return m_showHiddenMenu; }
    // Always acts, also when unchanged, so the entries follow the setting
    // from the first call on.
    void setShowHiddenMenu(bool on);
    bool LapPersonal() const { return m_lapPersonal; }
    void setLapPersonal(bool on);
    bool PenaReport() const { return m_penaReport; }
    void setPenaReport(bool on);
    bool ScreenTelop() const { return m_screenTelop; }
    void setScreenTelop(bool on);
    bool WebServer() const { return m_webServer; }
    void setWebServer(bool on);

    // What a click on a switch's menu entry does: the switch turns over;
    // an automatic printing turned on asks whether to choose its printer,
    // and yes opens the print settings (command 1058).
    void MenuClick(Switch which, const Question& ask, const Command& execute);
    // The default question: a message box with Yes and No.
    static bool AskOperator(const QString& text);

private:
    bool* field(Switch which);
    void setSwitch(Switch which, bool on);
    static void check(QAction* entry, bool on);

    ConsoleFunction* m_function = nullptr;
    clsVezuvuConfigSystem* m_config = nullptr;
    MenuEntries m_menu;
    bool m_lapRefresh = false;
    bool m_showHiddenMenu = false;
    bool m_lapPersonal = false;
    bool m_penaReport = false;
    bool m_screenTelop = false;
    bool m_webServer = false;
};
