#pragma once

#include <function/publishing/screencontrol/clsScreenControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeScreen.h>

#include <QStringList>
#include <QTcpServer>

#include <ostream>
#include <tests/support/QtPrinters.h>

// A fake screen on a free loopback port, and a configuration whose sub-line
// port points at it.
struct ScreenWorld {
    ScreenWorld()
    {
        screen.contentsList = QStringLiteral("Menu1.txt,Menu2.txt");
        screen.htmlList = QStringLiteral("Top.htm");
        screen.listen();
        config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(screen.port()));
    }

    // Every event of a control as a line of text, in the order raised.
    static void record(clsScreenControl& control, QStringList& lines)
    {
        clsScreenControlEvents& events = control.events();
        QObject::connect(&events, &clsScreenControlEvents::Connect, [&lines] { lines << "Connect"; });
        QObject::connect(&events, &clsScreenControlEvents::DisConnect, [&lines] { lines << "DisConnect"; });
        QObject::connect(&events, &clsScreenControlEvents::CannnotConnect, [&lines] { lines << "CannnotConnect"; });
        QObject::connect(&events, &clsScreenControlEvents::ContentsListReceived,
                         [&lines](const QString& list) { lines << "ContentsList(" + list + ")"; });
        QObject::connect(&events, &clsScreenControlEvents::HtmlListReceived,
                         [&lines](const QString& list) { lines << "HtmlList(" + list + ")"; });
    }

    // A port that nothing listens on right now.
    static quint16 deadPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    FakeScreen screen;
};
