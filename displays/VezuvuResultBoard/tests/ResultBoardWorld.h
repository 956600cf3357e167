#pragma once

#include <displays/VezuvuResultBoard/basResultBoard.h>
#include <displays/VezuvuResultBoard/frmResultBoard.h>

#include <common/print/CclsPrintBook.h>
#include <data/relay/basRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tests/support/QtPrinters.h>

// A small event in the files' own forms: two individual classes and two
// relay classes. MR has the point 給水所; team 103 runs open (never ranked).
namespace ResultBoardEvent {

inline QStringList classes()
{
    return {QStringLiteral("クラス名,コース番号"), QStringLiteral("M21,1"), QStringLiteral("W21,2"),
            QStringLiteral("MR,3"), QStringLiteral("WR,4")};
}

inline QStringList startList()
{
    return {
        QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,次走者"),
        QStringLiteral("1001,M21,10:00:00,100001,池田　太郎,いけだ　たろう,30,ＯＬＣ　レオ,0"),
        QStringLiteral("1002,M21,10:02:00,100002,村上　次郎,むらかみ　じろう,31,みちの会,0"),
        QStringLiteral("1003,M21,10:04:00,100003,小林　三郎,こばやし　さぶろう,32,みちの会,0"),
        QStringLiteral("1004,M21,10:06:00,100004,石川　四郎,いしかわ　しろう,33,ＯＬＣレオ,0"),
        QStringLiteral("2001,W21,10:00:00,200001,池田　陽菜,いけだ　ひな,29,ＯＬＣレオ,0"),
        QStringLiteral("1101,MR,10:00:00,301101,青木　一郎,あおき　いちろう,34,ＯＬＣレオ,1102"),
        QStringLiteral("1102,MR,11:30:00,301102,青木　二郎,あおき　じろう,31,ＯＬＣレオ,1103"),
        QStringLiteral("1103,MR,11:30:00,301103,青木　三郎,あおき　さぶろう,28,ＯＬＣレオ,0"),
        QStringLiteral("1201,MR,10:00:00,301201,赤井　健太,あかい　けんた,40,みちの会,1202"),
        QStringLiteral("1202,MR,11:30:00,301202,赤井　翔太,あかい　しょうた,22,みちの会,1203"),
        QStringLiteral("1203,MR,11:30:00,301203,赤井　大輔,あかい　だいすけ,45,みちの会,0"),
        QStringLiteral("1301,MR,10:00:00,301301,緑川　誠,みどりかわ　まこと,37,ＯＬＣレオ,1302"),
        QStringLiteral("1302,MR,11:30:00,301302,緑川　学,みどりかわ　まなぶ,19,ＯＬＣレオ,1303"),
        QStringLiteral("1303,MR,11:30:00,301303,緑川　悟,みどりかわ　さとる,52,ＯＬＣレオ,0"),
        QStringLiteral("2101,WR,10:05:00,302101,白石　花子,しらいし　はなこ,29,みちの会,2102"),
        QStringLiteral("2102,WR,11:35:00,302102,白石　桜,しらいし　さくら,33,みちの会,0"),
    };
}

inline QStringList relayOptions()
{
    return {
        QStringLiteral("#RELAY_CLASS"),
        QStringLiteral("クラス,走者数,スタート時刻,中間:1"),
        QStringLiteral("MR,3,10:00:00,給水所"),
        QStringLiteral("WR,2,10:05:00,"),
        QStringLiteral("#RELAY_TEAM"),
        QStringLiteral("チームコード,クラス,チーム名,クラブ,資格,備考,1走,2走,3走"),
        QStringLiteral("101,MR,青 組,ＯＬＣレオ,正規,,1101,1102,1103"),
        QStringLiteral("102,MR,赤組,みちの会,正規,,1201,1202,1203"),
        QStringLiteral("103,MR,緑組,ＯＬＣレオ,オープン,,1301,1302,1303"),
        QStringLiteral("201,WR,白組,みちの会,正規,,2101,2102,"),
    };
}

inline QString finish(qint32 id, const QString& result)
{
    return QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(result);
}

inline QString passage(qint32 id, const QString& point, const QString& clock)
{
    return QStringLiteral("中間情報,%1,%2,%3").arg(id).arg(point, clock);
}

} // namespace ResultBoardEvent

// The result board started as it starts, on a fake main line. Its sheets are
// laid out for a PDF test printer and handed to a recorder instead of being
// printed; each recorded sheet is the texts of its page in placing order.
class ResultBoardWorld {
public:
    struct Sheet {
        QStringList texts;
        bool preview = false;
        // "name|time|info" of a type-0 sheet.
        QString line() const { return texts.join(u'|'); }
    };

    ~ResultBoardWorld()
    {
        program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Without recordSheets the sheets go to the printer (device, or the
    // test printer when none is given).
    bool start(bool recordSheets = true, PrintDevice* device = nullptr)
    {
        basResultBoard::Options options;
        options.lockFolder = locks.path();
        options.networkEnd = FakeMainLine::factory(&line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.printDevice = device ? device : &printer;
        if (recordSheets) {
            options.deliver = [this](CclsPrintBook& book, bool preview) {
                Sheet sheet;
                sheet.preview = preview;
                for (const CclsPrintBookLine& item : book.Pages().item(1))
                    sheet.texts << item.TextExpression;
                sheets << sheet;
                return Status::success();
            };
        }
        options.beep = [this] { ++beeps; };
        program = std::make_unique<basResultBoard>(options);
        return program->Main({QStringLiteral("server")});
    }

    // The server's answer to the join: the event's files, then the end of
    // the handshake.
    void join(const QStringList& optionLines = ResultBoardEvent::relayOptions())
    {
        clsVezuvuNetworkSystem& system = *program->client()->NetworkSystem();
        system.RaiseClassListArrival(ResultBoardEvent::classes());
        system.RaiseStartListArrival(ResultBoardEvent::startList());
        system.RaiseOptionDataArrival(optionLines);
        line->finishHandshake();
    }
    // Change records made at some station, relayed live by the server.
    void live(const QStringList& records)
    {
        program->client()->NetworkSystem()->RaiseChangeDataArrival(records, 3);
    }
    void relayRefresh()
    {
        program->client()->EventSystem()->RaisePrivateEvent(RelayRefreshEvent.toString(),
                                                            RelayRefreshData.toString());
    }

    frmResultBoard& window() const { return *program->mainForm(); }
    QStringList lines() const
    {
        QStringList out;
        for (const Sheet& sheet : sheets)
            out << sheet.line();
        return out;
    }

    ConfigDirScope config;
    TestFiles::TempFolder locks;
    TestFiles::TempFolder output;
    // No printer of the system: the sheets stay on the test printer.
    InstalledPrinterCatalogue catalogue;
    PrintTest::TestPrinter printer{output.file(QStringLiteral("board.pdf"))};
    FakeMainLine* line = nullptr;
    std::unique_ptr<basResultBoard> program;
    QList<Sheet> sheets;
    int beeps = 0;
};
