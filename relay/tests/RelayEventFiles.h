#pragma once

#include <common/CbasGeneral.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The files of the relay test event (relay-event/), as the server hands
// them to a client.
namespace RelayEventFiles {

inline QStringList lines(const QString& name)
{
    const auto read = CbasGeneral::ReadTextLines(QStringLiteral(VEZUVU_RELAY_EVENT "/") + name, false);
    if (!read.ok() || !read.value()) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return {};
    }
    return *read.value();
}

} // namespace RelayEventFiles
