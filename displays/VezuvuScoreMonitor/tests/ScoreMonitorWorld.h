#pragma once

#include "ScoreCard.h"

#include <displays/VezuvuScoreMonitor/basScoreMonitor.h>
#include <displays/VezuvuScoreMonitor/frmScoreMonitor.h>

#include <server/clientstart/basCommonClient.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <memory>

// The score monitor started as it starts, on a fake main line. The runner
// information calls and the save dialogs are recorded; a save dialog
// answers with savePath.
class ScoreMonitorWorld {
public:
    ~ScoreMonitorWorld()
    {
        program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start(const QStringList& arguments = {QStringLiteral("server")})
    {
        basScoreMonitor::Options options;
        options.lockFolder = locks.path();
        options.networkEnd = FakeMainLine::factory(&line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.showRunnerInformation = [this](qint32 id) { runnerInformation << id; };
        options.chooseFile = [this](QFileDialog& dialog, int mode, const QString& title, const QString& filter) {
            dialogs << QStringLiteral("%1|%2|%3|%4")
                           .arg(mode)
                           .arg(title, filter, QFileInfo(dialog.selectedFiles().value(0)).fileName());
            return savePath;
        };
        options.printDevice = printDevice;
        program = std::make_unique<basScoreMonitor>(options);
        return program->Main(arguments);
    }

    // The server's answer to the join: two classes with three runners (and
    // any more given), the SCORE_POINT section, then the end of the
    // handshake.
    void join(const QStringList& moreRunners = {})
    {
        clsVezuvuNetworkSystem& system = *program->client()->NetworkSystem();
        system.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,規定分"), QStringLiteral("M21,120"),
                                      QStringLiteral("W21,120")});
        system.RaiseStartListArrival(QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
                                      QStringLiteral("1,M21,10:00:00,501,山田太郎,,30,東京ＯＬクラブ"),
                                      QStringLiteral("2,M21,10:01:00,502,鈴木一郎,,30,大阪ＯＬＣ"),
                                      QStringLiteral("3,W21,10:02:00,503,佐藤花子,,30,京都ＯＬＣ")} +
                                     moreRunners);
        system.RaiseOptionDataArrival(QStringList{QStringLiteral("#SCORE_POINT"), QStringLiteral("コード,M21,W21"),
                                       QStringLiteral("31,10,5"), QStringLiteral("32,20,5")});
        line->finishHandshake();
    }

    // The REGNLY text of a card with these codes punched a minute apart.
    static QString regnly(qint32 card, const QList<qint32>& codes) { return ScoreCardRegnly(card, codes); }

    // A card read of a runner, relayed live by the server.
    void cardRead(qint32 id, const QList<qint32>& codes)
    {
        program->client()->NetworkSystem()->RaiseChangeDataArrival(
            QStringList{QStringLiteral("Ｅカードログ,%1,REGNLY,%2").arg(id).arg(regnly(500 + id, codes))}, 3);
    }

    frmScoreMonitor& window() const { return *program->mainForm(); }

    ConfigDirScope config;
    TestFiles::TempFolder locks;
    FakeMainLine* line = nullptr;
    std::unique_ptr<basScoreMonitor> program;
    PrintDevice* printDevice = nullptr;
    QList<qint32> runnerInformation;
    QStringList dialogs;
    QString savePath;
};
