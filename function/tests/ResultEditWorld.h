#pragma once

#include "EcardWorld.h"
#include "FakeLocks.h"
#include "MessageBoxAnswers.h"

#include <data/main/clsRunnerData.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

// A connected station (machine 2 of "Server", "", "Pc2", "Pc3") with runners
// in every result state the correction windows meet, its facade wired and
// the server's locks faked:
//   21 a timed result of 0:45:00       22 no result
//   23 results-centre DNS              24 results-centre goal 10:53:00
//   25 substitute 代理 走者 (代理ＣＬ), timed   26 reference record, timed
//   27 timing that disagrees (open)    28 the same, with an addition
class ResultEditWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                                     QStringLiteral("W21A,Ｅカード")});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("21,M21A,10:00:00,601,山田 太郎,やまだ たろう,30,東京ＯＬＣ"),
            QStringLiteral("22,M21A,10:01:00,602,佐藤 花子,さとう はなこ,25,大阪ＯＬＣ"),
            QStringLiteral("23,W21A,10:02:00,603,鈴木 一郎,すずき いちろう,40,京都ＯＬ"),
            QStringLiteral("24,W21A,10:03:00,604,高橋 翼,たかはし つばさ,20,神戸"),
            QStringLiteral("25,W21A,10:04:00,605,伊藤 光,いとう ひかる,33,奈良"),
            QStringLiteral("26,M21A,10:05:00,606,渡辺 健,わたなべ けん,28,横浜"),
            QStringLiteral("27,M21A,10:06:00,607,中村 学,なかむら まなぶ,35,千葉"),
            QStringLiteral("28,M21A,10:07:00,608,小林 誠,こばやし まこと,45,埼玉"),
        });
        world.journal({QStringLiteral("自動計時データ,21,OK,0:45:00,10:45:00"),
                       QStringLiteral("計セン記録変更,23,DNS,*"),
                       QStringLiteral("計セン記録変更,24,10:53:00,*"),
                       QStringLiteral("自動計時データ,25,OK,0:40:00,10:44:00"),
                       QStringLiteral("代走,25,True,代理 走者,代理ＣＬ"),
                       QStringLiteral("自動計時データ,26,OK,0:41:00,10:46:00"),
                       QStringLiteral("参考記録,26,True"),
                       QStringLiteral("自動計時データ,27,OK,0:45:00,10:52:00"),
                       QStringLiteral("自動計時データ,28,OK,0:45:00,10:53:00"),
                       QStringLiteral("計セン記録変更,28,*,+00:01:00")});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    void TearDown() override { settle(); }

    // Runs what the windows left for the event loop: a close held back
    // while a handler waited, the deletion of a closed window.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename W>
    W* window()
    {
        settle();
        const auto all = mainForm.findChildren<W*>();
        return all.isEmpty() ? nullptr : all.constLast();
    }
    template <typename T = QWidget>
    static T* child(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void type(QWidget* window, const char* box, const QString& text)
    {
        auto* edit = child<QLineEdit>(window, box);
        edit->clear();
        edit->insert(text);
    }
    static QString text(QWidget* window, const char* box) { return child<QLineEdit>(window, box)->text(); }
    static void click(QWidget* window, const char* button) { child<QAbstractButton>(window, button)->click(); }
    static QString label(QWidget* window, const char* name = "lblInfo") { return child<QLabel>(window, name)->text(); }
    static QStringList lines(QWidget* window)
    {
        QStringList texts;
        auto* list = child<QListWidget>(window, "lstData");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The change and log messages sent, without the lock traffic; a stock's
    // closing ";" is not part of its records.
    QStringList sentRecords(qsizetype from = 0) const
    {
        QStringList texts;
        for (const QString& sent : world.fake->sentTexts().mid(from))
            if (sent.startsWith(QStringLiteral("-1>ChangeData:")) || sent.startsWith(QStringLiteral("-1>OperationLog:")))
                texts << (sent.endsWith(u';') ? sent.chopped(1) : sent);
        return texts;
    }
    qsizetype sentCount() const { return world.fake->sent.size(); }
    const clsRunnerData& runner(qint32 id) { return *world.mainData().RunnerData(id); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    FakeLocks locks{*world.fake};
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};
