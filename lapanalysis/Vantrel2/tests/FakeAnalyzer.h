/*
 * Gives the chart and print fakes a common base with an answer for every analyser call, so that a
 * derived fake overrides just what its tests need. The runners sit in a public vector that tests
 * fill directly, and Item() and Count() read from it. No analysis takes place: Execute() and the
 * selection calls leave the state as it is.
 */
#pragma once

#include <lapanalysis/Vantrel2/Vantrel2Analysis.h>

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// An analyser that hands out the runners a test put in it, in that order, and
// does nothing on every other call; the chart and print fakes add their runners
// and whatever else their tests read.
template <class RunnerT>
class FakeAnalyzer : public Vantrel2::_clsAnalyzer {
public:
    explicit FakeAnalyzer(QString dataSetName) : name(std::move(dataSetName)) {}

    QString name;
    bool mix = false;
    qint32 controlCount = 0;
    // Order matters: element 0 is the runner that Item(1) returns.
    std::vector<std::shared_ptr<RunnerT>> runners;

    QString DataSetFileName() const override { return QString(); }
    void SetDataSetFileName(const QString&) override {}
    bool DataSetIsMix() const override { return mix; }
    void SetDataSetIsMix(bool value) override { mix = value; }
    qint32 ControlCount() const override { return controlCount; }
    void SetControlCount(qint32 value) override { controlCount = value; }
    qint32 Length() const override { return 0; }
    void SetLength(qint32) override {}
    qint32 Climb() const override { return 0; }
    void SetClimb(qint32) override {}
    qint32 CutOffRank() const override { return 0; }
    void SetCutOffRank(qint32) override {}
    // True from the start, so the runners can be read without calling Execute().
    bool IsExecuted() const override { return true; }
    QString ClassInfo() const override { return QString(); }
    void AddLap(std::shared_ptr<Vantrel2::_clsLapData>) override {}
    void AddClass(const QString&) override {}
    void AddClass(int) override {}
    void AddCourse(qint32) override {}
    // Empties the runners alone; name, mix and controlCount keep their values.
    void Clear() override { runners.clear(); }
    qint32 Count() const override { return qint32(runners.size()); }
    // With two runners, 1 and 2 return them, while 0 and 3 return null instead of throwing.
    // RunnerT has to derive from _clsAnalyzedRunnerData for the conversion.
    std::shared_ptr<Vantrel2::_clsAnalyzedRunnerData> Item(int index) const override
    {
        return index >= 1 && size_t(index) <= runners.size() ? runners[size_t(index - 1)] : nullptr;
    }
    // The selection calls do nothing, so the full set and the selected set are the same list.
    qint32 FullSetCount() const override { return Count(); }
    std::shared_ptr<Vantrel2::_clsAnalyzedRunnerData> FullSetItem(int index) const override { return Item(index); }
    // Null here; a fake whose code under test reads general data has to override it.
    std::shared_ptr<Vantrel2::_clsAnalyzedGeneralData> GeneralData() const override { return nullptr; }
    void SetDataSetName(const QString& value) override { name = value; }
    QString DataSetName() const override { return name; }
    void Execute() override {}
    void ExtraAnalyze() override {}
    void Orlund() override {}
    void SelectItem(qint32) override {}
    void SelectSort() override {}
    void SelectAll() override {}
    void SelectNone() override {}
};
