#include "clsCategory.h"

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

namespace CategoryData {

namespace {

const QString ReferenceRank = QStringLiteral("参考");

QString categoryKey(const QString& name)
{
    return QLatin1Char(':') + name;
}

void addLap(Vantrel2::_clsClassData& lapClass, const clsRunnerData& runner, const QString& rank)
{
    const std::shared_ptr<Vantrel2::_clsLapData> lap = lapClass.AddLap();
    lap->SetRunnerName(runner.Namae());
    lap->SetClubName(runner.Shozoku());
    lap->SetID(runner.ID());
    lap->SetResult(runner.Result());
    lap->SetRank(rank);
}

} // namespace

std::shared_ptr<clsCategory> GetCategory(CategoryCollection& categories, const QString& name)
{
    const QString key = categoryKey(name);
    if (std::shared_ptr<clsCategory>* found = categories.find(key))
        return *found;
    auto made = std::make_shared<clsCategory>();
    made->CategoryName = name;
    categories.add(made, key);
    return made;
}

CategoryCollection Regroup(const clsMainData& mainData, const QString& fieldName)
{
    CategoryCollection categories;
    const RunnerCollection& runners = mainData.Runners();
    for (int n = 1; n <= runners.count(); ++n) {
        const std::shared_ptr<clsRunnerData>& runner = runners.item(n);
        const QString value = CbasGeneral::GetCollectionItem(fieldName, runner->OptionDataValue(), QString());
        GetCategory(categories, value)->DataSet.push_back(runner);
    }
    return categories;
}

void FillLapDataSet(const CategoryCollection& categories, const clsMainData& mainData,
                    Vantrel2::_clsVantrel2& lapDataSet)
{
    lapDataSet.Clear();
    const std::shared_ptr<Vantrel2::_clsEventData> event = lapDataSet.EventData();
    event->SetEventName(mainData.TaikaiName());
    event->EventDate()->SetValue(mainData.TaikaiDate().days());
    event->SetTerrain(mainData.TaikaiTerrain());

    for (int c = 1; c <= categories.count(); ++c) {
        const clsCategory& category = *categories.item(c);
        const std::shared_ptr<Vantrel2::_clsClassData> lapClass = lapDataSet.AddClass(category.CategoryName);
        CclsSort ranked;
        for (const std::shared_ptr<clsRunnerData>& runner : category.DataSet) {
            if (!runner->Returned())
                continue;
            if (runner->Disquarify() || runner->ReferRecord()) {
                addLap(*lapClass, *runner, runner->ReferRecord() ? ReferenceRank : QString());
                continue;
            }
            // Whole milliseconds: the key compares exactly, as ranks must.
            const TimeValue finalTime = runner->ResultMatrix().RecordTime() + runner->ResultMatrix().ModifyTime();
            ranked.AddObject(QVariant::fromValue(finalTime.milliseconds()), runner.get());
        }
        ranked.CalcRankOrder();
        for (int r = 1; r <= ranked.Count(); ++r)
            addLap(*lapClass, *ranked.ObjectItemAs<clsRunnerData>(r),
                   QString::number(ranked.LineObject(r).RankOrder));
    }
}

} // namespace CategoryData
