#pragma once

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <QString>
#include <QStringList>

#include <memory>

// What the lap controls share: the class names a data set offers, and a
// class's result list and analysis taken from it by position.
namespace LapClasses {

// The names of the data set's classes in its order; empty without one.
QStringList ClassNames(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet);

// The class at position (from 0) of the data set; null outside the list.
std::shared_ptr<Vantrel2::_clsClassData> ClassAt(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                 int index);

// The ranked result list of the class at position (from 0); null outside
// the list. The data set must be the library's current one, as the
// library's result lists always read that one.
std::shared_ptr<Vantrel2::_clsResultsHolder> ClassResults(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                          int index);

// The executed analysis of the class at position (from 0); null outside the
// list. An analysis the library refuses (too many controls) throws its
// std::exception.
std::shared_ptr<Vantrel2::_clsAnalyzer> ClassAnalyzer(const std::shared_ptr<Vantrel2::_clsVantrel2>& lapDataSet,
                                                      int index);

} // namespace LapClasses
