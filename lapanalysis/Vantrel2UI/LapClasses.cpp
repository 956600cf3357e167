/*
 * Bridges the lists' zero-based indexes and the data set's positions, which start at 1. ClassAt
 * does the range check for the other lookups, and results and analyses are built afresh on each
 * call.
 */
#include "LapClasses.h"

namespace LapClasses {

QStringList ClassNames(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet)
{
    QStringList names;
    if (!lapDataSet)
        return names;
    const int count = lapDataSet->ClassCount();
    for (int position = 1; position <= count; ++position) {
        const auto classData = lapDataSet->ClassData(position);
        // A null class still adds an empty name. Skipping it would shift every later index away
        // from its class.
        names << (classData ? classData->ClassName() : QString());
    }
    return names;
}

std::shared_ptr<Vantrel2::_clsClassData> ClassAt(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                 int index)
{
    if (!lapDataSet || index < 0 || index >= lapDataSet->ClassCount())
        return nullptr;
    return lapDataSet->ClassData(index + 1);
}

// Classes are taken by position rather than by name: a category may have an
// empty name, and positions are what the lists show.
std::shared_ptr<Vantrel2::_clsResultsHolder> ClassResults(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                          int index)
{
    if (!ClassAt(lapDataSet, index))
        return nullptr;
    // The class has to be in the holder before CalcRank, which ranks what has been added.
    auto results = lapDataSet->NewResultsHolder();
    results->Clear();
    results->AddClass(index + 1);
    results->CalcRank();
    return results;
}

std::shared_ptr<Vantrel2::_clsAnalyzer> ClassAnalyzer(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                      int index)
{
    if (!ClassAt(lapDataSet, index))
        return nullptr;
    // Execute runs last, on the class just added. What it throws passes to the caller.
    auto analyzer = lapDataSet->NewAnalyzer();
    analyzer->Clear();
    analyzer->AddClass(index + 1);
    analyzer->Execute();
    return analyzer;
}

} // namespace LapClasses
