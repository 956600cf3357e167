#pragma once

#include "RelayMonitorWorld.h"

#include <relay/VezuvuRelayMonitor/RelayResultWindow.h>
#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>

#include <common/Cp932.h>
#include <relay/relaystart/basCommonRelay.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>

// The relay monitor on the fake main line with the relay test event joined
// and a few finishes in, for the result file and print windows: the save
// dialogs they ask are recorded and answered with files of a folder of the
// test's own, the operator's error messages are recorded.
class RelayResultWorld : public RelayMonitorWorld {
public:
    struct Asked {
        QString title;
        QString proposed;
        int mode = 0;
        QString filter;
    };

    // Starts the monitor, joins with the option lines given (the event's
    // own by default) and brings in the finishes of the relay event's
    // fixed race.
    void open(const QStringList& optionLines = RelayEventFiles::lines(QStringLiteral("Option.dat")))
    {
        ASSERT_TRUE(start());
        program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            for (QString shown : (text ? text->toPlainText() : QString()).split(u'\n', Qt::SkipEmptyParts)) {
                if (shown.startsWith(QStringLiteral("・ ")))
                    shown.remove(0, 2);
                errors << shown;
            }
            window->deleteLater();
        });
        join(optionLines);
        // MR: 赤組 has finished, 青組 is out on leg 3, 緑組 (open) has
        // finished behind; WR: 白組 has finished, 黒組's first runner is
        // disqualified.
        live({finish(1101, "0:45:12"), finish(1102, "0:50:03"), finish(1201, "0:40:00"), finish(1202, "0:52:30"),
              finish(1203, "0:38:45"), finish(1301, "0:55:00"), finish(1302, "0:49:00"), finish(1303, "0:47:10"),
              finish(2101, "0:35:20"), finish(2102, "0:41:05"),
              finish(2201, QStringLiteral("DISQ"))});
        relayRefresh();
    }
    static QString finish(qint32 id, const QString& time)
    {
        return QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(time);
    }

    RelayResultContext context()
    {
        RelayResultContext c;
        basCommonClient& client = *program->client();
        c.mainData = client.MainDataObject();
        c.relayData = program->relay()->RelayDataObject();
        c.config = client.ConfigSystem();
        c.network = client.NetworkObject();
        c.errors = client.ErrorSystem();
        c.chooseFile = [this](QFileDialog& dialog, int mode, const QString& title, const QString& filter) {
            const QString proposed = dialog.selectedFiles().value(0).section(u'/', -1);
            asked.append({title, proposed, mode, filter});
            return answer ? answer(proposed) : output.file(proposed);
        };
        return c;
    }

    // The operation-log entries sent, as "relative,comment".
    QStringList operationLogs() const { return line->sentBodies(QStringLiteral("OperationLog")); }
    // The written file as text.
    QString written(const QString& name) const
    {
        QFile file(output.file(name));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return Cp932::decode(file.readAll());
    }

    QList<Asked> asked;
    // The file chosen for a proposed name; empty cancels. Unset: the
    // proposed name in the output folder.
    std::function<QString(const QString& proposed)> answer;
    TestFiles::TempFolder output;
    QStringList errors;
};
