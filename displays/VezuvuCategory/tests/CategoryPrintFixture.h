#pragma once

// A lap data set of categories as the category viewer builds it (with laps,
// so that analyses and charts have something to show), a PDF printer as
// the program's, and the lap library's windows recorded.

#include <lapanalysis/Vantrel2UI/tests/LapUiTestSupport.h>

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

class CategoryPrintFixture : public ::testing::Test {
protected:
    CategoryPrintFixture()
    {
        catalogue->addPdfPrinter(QStringLiteral("Laser"), pdf);
        catalogue->defaultName = QStringLiteral("Laser");
        EXPECT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("Laser")));
        QString error;
        root = LapUiTest::newRoot(&error);
        if (!root) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        root->FileControl()->SetUserInterface(ui);
    }
    ~CategoryPrintFixture() override
    {
        if (root)
            root->FileControl()->SetUserInterface(nullptr);
    }

    // A category of runners with three legs each: name, laps in seconds and
    // whether it has a start time.
    struct Runner {
        const char* name;
        int laps[3];
        bool started;
    };
    void addCategory(const QString& name, std::initializer_list<Runner> runners)
    {
        auto classData = root->AddClass(name);
        classData->SetControlCount(2);
        int rank = 0;
        for (const Runner& r : runners) {
            auto lap = classData->AddLap();
            lap->SetRunnerName(QString::fromUtf8(r.name));
            lap->SetClubName(QStringLiteral("ＯＬクラブ"));
            int total = 0;
            for (int leg = 1; leg <= 3; ++leg) {
                lap->Lap(leg)->SetValue(r.laps[leg - 1] / 86400.0);
                total += r.laps[leg - 1];
            }
            if (r.started)
                lap->SetStartTime(10.0 / 24);
            lap->SetResult(QStringLiteral("%1:%2:%3")
                               .arg(total / 3600)
                               .arg(total / 60 % 60, 2, 10, QChar(u'0'))
                               .arg(total % 60, 2, 10, QChar(u'0')));
            lap->SetRank(QString::number(++rank));
        }
    }
    // Three categories: 一般男子, 一般女子 and 壮年.
    void addThreeCategories()
    {
        addCategory(QStringLiteral("一般男子"), {{"秋山 健", {300, 400, 200}, true}, {"馬場 理", {320, 420, 210}, false}});
        addCategory(QStringLiteral("一般女子"), {{"千葉 順", {350, 450, 250}, false}, {"土井 愛", {360, 470, 260}, false}});
        addCategory(QStringLiteral("壮年"), {{"江藤 実", {400, 500, 300}, false}});
    }

    ConfigDirScope config;
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("category.pdf"));
    InstalledPrinterCatalogue catalogue;
    std::shared_ptr<Vantrel2::_clsVantrel2> root;
    std::shared_ptr<LapUiTest::RecordingUi> ui = std::make_shared<LapUiTest::RecordingUi>();
};
