#pragma once

#include <common/Collection.h>

#include <QString>

#include <memory>
#include <vector>

class clsMainData;
class clsRunnerData;

namespace Vantrel2 {
class _clsVantrel2;
}

// One category: the runners that share one value of the chosen runner
// option, in the order the data model lists them.
class clsCategory {
public:
    QString CategoryName;
    std::vector<std::shared_ptr<clsRunnerData>> DataSet;
};

// The categories of one regrouping, keyed by their name without regard to
// letter case, in the order each was first met. The keys carry a leading
// ":" so that the empty name is a key like any other (a collection files an
// empty key as no key at all).
using CategoryCollection = Collection<std::shared_ptr<clsCategory>>;

namespace CategoryData {

// The category stored under name, made and filed when there is none: the
// first spelling met names the category.
std::shared_ptr<clsCategory> GetCategory(CategoryCollection& categories, const QString& name);

// Every runner of the data model, grouped by the text of its option under
// fieldName; a runner without that option falls into the category with the
// empty name.
CategoryCollection Regroup(const clsMainData& mainData, const QString& fieldName);

// Empties the lap data set and fills it with the event data and one class
// per category: the disqualified and reference-record runners first, without
// a rank, then the others in order of record plus time addition, equal times
// sharing a rank. Runners without a result or absent are left out.
void FillLapDataSet(const CategoryCollection& categories, const clsMainData& mainData,
                    Vantrel2::_clsVantrel2& lapDataSet);

} // namespace CategoryData
