#pragma once

#include <common/Cp932.h>
#include <tests/support/EventFileText.h>
#include <tests/support/ServerProcess.h>

#include <QFile>

// The real server on a copy of the sample event whose option file names one
// radio point, "A1": the event both uploader end-to-end tests send to.
class IntermediateServer {
public:
    bool start()
    {
        m_server.copySampleEvent();
        QFile option(m_server.file(QStringLiteral("Option.dat")));
        if (!option.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        option.write(Cp932::encode(QStringLiteral("#INTERMEDIATE\r\nA1\r\n")));
        option.close();
        return m_server.start();
    }
    QString why() const { return m_server.why(); }
    QString journal() const { return readEventFileText(m_server.file(QStringLiteral("Change.dat"))); }
    QString operationLog() const { return readEventFileText(m_server.file(QStringLiteral("Operation.log"))); }

private:
    ServerProcess m_server;
};
