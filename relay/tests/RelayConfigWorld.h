#pragma once

#include "RelayEventFiles.h"

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>
#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>

#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData_p.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tests/support/QtPrinters.h>

// The relay configuration program started as it starts, on a fake main
// line that serves the relay test event. Message boxes and the error and
// note windows are recorded, each line of them an entry.
class RelayConfigWorld {
public:
    ~RelayConfigWorld()
    {
        program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start(const QStringList& arguments = {QStringLiteral("server")})
    {
        basRelayConfig::Options options;
        options.lockFolder = locks.path();
        options.nameFolder = names.path();
        options.networkEnd = FakeMainLine::factory(&line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        // The error windows are recorded from the splash on: the name
        // database loads while it shows.
        options.splashShown = [this](frmStartUp& splash) {
            onSplash(splash);
            program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
                auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
                windows << window->windowTitle();
                for (QString shown : (text ? text->toPlainText() : QString()).split(u'\n', Qt::SkipEmptyParts)) {
                    if (shown.startsWith(QStringLiteral("・ ")))
                        shown.remove(0, 2);
                    shownLines << shown;
                }
                delete window;
            });
        };
        program = std::make_unique<basRelayConfig>(options);
        if (!program->Main(arguments))
            return false;
        window()->setMessageBox([this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
            boxes << QStringLiteral("%1|%2|%3").arg(int(icon)).arg(title, text);
        });
        return true;
    }

    // The server's answer to the join: the event's files, then the end of
    // the handshake; optionLines stand in for Option.dat.
    void join(const QStringList& optionLines = RelayEventFiles::lines("Option.dat"))
    {
        RelayEventFiles::join(*program->client()->NetworkSystem(), *line, optionLines);
    }
    // A change record made at some station, relayed live by the server.
    void live(const QString& record)
    {
        program->client()->NetworkSystem()->RaiseChangeDataArrival(QStringList{record}, 3);
    }
    void chooseClass(int index)
    {
        window()->cboClassList()->setCurrentIndex(index);
        emit window()->cboClassList()->activated(index);
    }

    // Chooses class MR, gives its first team (101) the code A01 and opens a
    // team window with click on that row, as the main window's buttons do;
    // the messages sent so far are dropped. Null when no Form opened.
    template <class Form> Form* openOnFirstTeam(void (frmRelayConfig::*click)())
    {
        chooseClass(1);
        auto team = window()->CurrentClass()->TeamData(1);
        clsRelayTeamDataPrivate::get(*team).setRelayTeamCode("A01");
        window()->grdTeam()->setCurrentIndex(window()->teamModel()->index(0, 0));
        (window()->*click)();
        Form* form = window()->findChild<Form*>();
        line->sent.clear();
        return form;
    }

    frmRelayConfig* window() const { return program->mainForm(); }
    clsVezuvuErrorSystem& errors() const { return *program->client()->ErrorSystem(); }

    std::function<void(frmStartUp&)> onSplash = [](frmStartUp&) {};
    ConfigDirScope config;
    TestFiles::TempFolder locks;
    TestFiles::TempFolder names;
    FakeMainLine* line = nullptr;
    std::unique_ptr<basRelayConfig> program;
    QStringList boxes;
    QStringList windows;
    QStringList shownLines;
};
