#include "clsOptionControl.h"

#include "ConsoleFunction.h"
#include "ConsoleSettings.h"

#include <system/config/clsVezuvuConfigSystem.h>

#include <QApplication>
#include <QMessageBox>

namespace {

const QString PrinterQuestion = QStringLiteral("自動印刷に使用するプリンタを設定しますか？");
constexpr int PrintOptionCommand = 1058;

} // namespace

clsOptionControl::clsOptionControl(ConsoleFunction* function, clsVezuvuConfigSystem* config, const MenuEntries& menu)
    : m_function(function), m_config(config), m_menu(menu)
{
    if (m_config && m_config->Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")) == u"-1")
        setLapRefresh(true);
}

void clsOptionControl::check(QAction* entry, bool on)
{
    if (!entry)
        return;
    entry->setCheckable(true);
    entry->setChecked(on);
}

void clsOptionControl::setLapRefresh(bool on)
{
    if (on == m_lapRefresh)
        return;
    m_lapRefresh = on;
    check(m_menu.lapRefresh, on);
    if (m_config)
        m_config->setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), ConsoleSettings::flagText(on));
}

void clsOptionControl::setShowHiddenMenu(bool on)
{
    m_showHiddenMenu = on;
    check(m_menu.showHiddenMenu, on);
    for (QAction* entry : m_menu.hidden)
        if (entry)
            entry->setVisible(on);
    if (m_config)
        m_config->setValue(QStringLiteral("MAIN"), QStringLiteral("SHOW_HIDDEN_MENU"), ConsoleSettings::flagText(on));
}

void clsOptionControl::setLapPersonal(bool on)
{
    if (on == m_lapPersonal)
        return;
    m_lapPersonal = on;
    check(m_menu.lapPersonal, on);
    if (m_function)
        m_function->PrintPersonalLapService(on);
}

void clsOptionControl::setPenaReport(bool on)
{
    if (on == m_penaReport)
        return;
    m_penaReport = on;
    check(m_menu.penaReport, on);
    if (m_function)
        m_function->PrintPenaReportService(on);
}

void clsOptionControl::setScreenTelop(bool on)
{
    if (on == m_screenTelop)
        return;
    m_screenTelop = on;
    check(m_menu.screenTelop, on);
    if (m_function)
        m_function->TelopService(on);
}

void clsOptionControl::setWebServer(bool on)
{
    if (on == m_webServer)
        return;
    m_webServer = on;
    check(m_menu.webServer, on);
    if (m_function)
        m_function->WebServerService(on);
}

bool* clsOptionControl::field(Switch which)
{
    switch (which) {
    case LapRefreshSwitch: return &m_lapRefresh;
    case ShowHiddenMenuSwitch: return &m_showHiddenMenu;
    case LapPersonalSwitch: return &m_lapPersonal;
    case PenaReportSwitch: return &m_penaReport;
    case ScreenTelopSwitch: return &m_screenTelop;
    case WebServerSwitch: return &m_webServer;
    }
    return nullptr;
}

void clsOptionControl::setSwitch(Switch which, bool on)
{
    switch (which) {
    case LapRefreshSwitch: return setLapRefresh(on);
    case ShowHiddenMenuSwitch: return setShowHiddenMenu(on);
    case LapPersonalSwitch: return setLapPersonal(on);
    case PenaReportSwitch: return setPenaReport(on);
    case ScreenTelopSwitch: return setScreenTelop(on);
    case WebServerSwitch: return setWebServer(on);
    }
}

void clsOptionControl::MenuClick(Switch which, const Question& ask, const Command& execute)
{
    const bool* current = field(which);
    if (!current)
        return;
    const bool on = !*current;
    setSwitch(which, on);
    if (!on || (which != LapPersonalSwitch && which != PenaReportSwitch))
        return;
    const Question& question = ask ? ask : Question(&clsOptionControl::AskOperator);
    if (question(PrinterQuestion) && execute)
        execute(PrintOptionCommand);
}

bool clsOptionControl::AskOperator(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}
