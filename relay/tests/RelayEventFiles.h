#pragma once

#include <common/CbasGeneral.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/SourceTree.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The files of the relay test event (relay-event/), as the server hands
// them to a client.
namespace RelayEventFiles {

inline QStringList lines(const QString& name)
{
    const auto read = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral(VEZUVU_RELAY_EVENT "/")) + name, false);
    if (!read.ok() || !read.value()) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return {};
    }
    return *read.value();
}

// The server's answer to a client's join on the fake line: the event's
// classes, its start list with extraRunners added, optionLines standing in
// for Option.dat, then the end of the handshake.
inline void join(clsVezuvuNetworkSystem& system, FakeMainLine& line, const QStringList& optionLines,
                 const QStringList& extraRunners = {})
{
    system.RaiseClassListArrival(lines(QStringLiteral("Class.dat")));
    system.RaiseStartListArrival(lines(QStringLiteral("Startlist.dat")) + extraRunners);
    system.RaiseOptionDataArrival(optionLines);
    line.finishHandshake();
}

} // namespace RelayEventFiles
