#pragma once

#include "basDataMain.h"
#include "clsRunnerData.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class clsClassData;
class clsGsysData;
class clsLaneData;
class clsLapData;
class clsVezuvuErrorSystem;

// The root of a program's in-memory copy of one event: the event header,
// the classes, every runner, the start lanes, the lap records, the
// goal-timer data, the e-card index and the user-defined option columns.
// The data system object owns the one instance; the readers and the
// change-record applier fill it through the library's write side
// (clsMainData_p.h), and every program reads it here.
class clsMainData {
public:
    clsMainData(const clsMainData&) = delete;
    clsMainData& operator=(const clsMainData&) = delete;

    QString TaikaiName() const { return m_taikaiName; }
    void SetTaikaiName(const QString& value) { m_taikaiName = value; }
    TimeValue TaikaiDate() const { return m_taikaiDate; }
    void SetTaikaiDate(TimeValue value) { m_taikaiDate = value; }
    QString TaikaiTerrain() const { return m_taikaiTerrain; }
    void SetTaikaiTerrain(const QString& value) { m_taikaiTerrain = value; }
    QString WebPageUrl() const { return m_webPageUrl; }
    void SetWebPageUrl(const QString& value) { m_webPageUrl = value; }
    QString FileNameKey() const { return m_fileNameKey; }
    void SetFileNameKey(const QString& value) { m_fileNameKey = value; }

    // The user columns of the start list and the class list (upper-case
    // full-width names, each keyed by itself), and their headings as written.
    const Collection<QString>& RunnerOptionList() const { return m_runnerOptionList; }
    void SetRunnerOptionList(Collection<QString> list) { m_runnerOptionList = std::move(list); }
    const Collection<QString>& ClassOptionList() const { return m_classOptionList; }
    void SetClassOptionList(Collection<QString> list) { m_classOptionList = std::move(list); }
    const Collection<QString>& RunnerOptionCaptionList() const { return m_runnerOptionCaptionList; }
    void SetRunnerOptionCaptionList(Collection<QString> list) { m_runnerOptionCaptionList = std::move(list); }
    const Collection<QString>& ClassOptionCaptionList() const { return m_classOptionCaptionList; }
    void SetClassOptionCaptionList(Collection<QString> list) { m_classOptionCaptionList = std::move(list); }

    // Some runner's lane is not its class.
    bool IsDifferentHeatExist() const { return m_isDifferentHeatExist; }
    void SetIsDifferentHeatExist(bool value) { m_isDifferentHeatExist = value; }
    bool CheckListChecked() const { return m_checkListChecked; }
    // The error object the library's readers report to (borrowed).
    void SetErrorSystemObject(clsVezuvuErrorSystem* errorSystem) { m_errorSystem = errorSystem; }

    // mdcAll, mdcCC (classes without e-cards) or mdcEcard; 0 for any other value.
    qint32 ClassCount(int dataType = mdcAll) const;
    // The class at a position: nullptr for a free position of the table;
    // std::out_of_range outside the table (positions 1 to 100, more when
    // more classes were added).
    std::shared_ptr<clsClassData> ClassData(int position) const;
    // The class of that name; a name no class has throws std::out_of_range.
    std::shared_ptr<clsClassData> ClassData(const QString& className) const;
    // The position of the class whose name equals className in upper-case
    // half-width form (not trimmed); 0 when there is none.
    qint32 ClassIndex(const QString& className) const;
    bool IsClassExist(const QString& className) const { return ClassIndex(className) != 0; }

    // The live set of runner IDs filed under an e-card number, a new empty
    // set when the number is not filed, nullptr for a number of 0 or less.
    std::shared_ptr<const Collection<qint32>> SearchIDSetFromEcard(qint32 ecardNum) const;
    // The first runner ID filed under an e-card number; 0 when there is none.
    qint32 SearchIDfromEcardNum(qint32 ecardNum) const;

    qint32 StartLaneCount() const { return m_lanes.count(); }
    const Collection<std::shared_ptr<clsLaneData>>& StartLaneDataSet() const { return m_lanes; }
    // By position or by lane name; a missing lane gives a new empty lane
    // that is not filed.
    std::shared_ptr<clsLaneData> StartLaneData(qint32 position) const;
    std::shared_ptr<clsLaneData> StartLaneData(const QString& laneName) const;

    qint32 RunnerCount(int dataType) const;
    // Every runner, keyed by the decimal text of its ID, in the order added.
    const RunnerCollection& Runners() const { return m_runners; }
    // A missing ID throws CollectionError; callers test IsIDExist first.
    std::shared_ptr<clsRunnerData> RunnerData(qint32 id) const;
    // The lap record of the ID, or a new empty one (ID 0) that is not filed.
    std::shared_ptr<clsLapData> LapData(qint32 id) const;
    const Collection<std::shared_ptr<clsLapData>>& LapDataSet() const { return m_laps; }
    bool IsLapDataExist(qint32 id) const;
    std::shared_ptr<clsGsysData> GsysData() const { return m_gsysData; }
    // The confirmation clock time the data sort works out.
    TimeValue KakuteiTime() const { return m_kakuteiTime; }
    // The clock time up to which read e-cards have been course-checked; 0 = none.
    TimeValue PenacheckTime() const { return m_penacheckTime; }
    bool IsEmptyID(qint32 id) const { return !IsIDExist(id); }
    bool IsIDExist(qint32 id) const;
    // "通常", or "リアルタイム" with its interval and delay.
    QString RefreshType() const { return m_refreshType; }
    bool IgnoreEcardCautionMark() const { return m_ignoreEcardCautionMark; }

protected:
    clsMainData() = default;
    ~clsMainData() = default;

    clsVezuvuErrorSystem* m_errorSystem = nullptr;
    QString m_taikaiName;
    QString m_taikaiTerrain;
    QString m_webPageUrl;
    QString m_fileNameKey;
    QString m_refreshType;
    TimeValue m_taikaiDate;
    TimeValue m_kakuteiTime;
    TimeValue m_penacheckTime;
    TimeValue m_serverKakuteiTime;
    Collection<QString> m_runnerOptionList;
    Collection<QString> m_classOptionList;
    Collection<QString> m_runnerOptionCaptionList;
    Collection<QString> m_classOptionCaptionList;
    // Positions 1 to count, with each class's comparison key (upper-case half-width name).
    std::vector<std::shared_ptr<clsClassData>> m_classes;
    QStringList m_classKeys;
    RunnerCollection m_runners;
    Collection<std::shared_ptr<Collection<qint32>>> m_ecardIndex;
    Collection<std::shared_ptr<clsLaneData>> m_lanes;
    Collection<std::shared_ptr<clsLapData>> m_laps;
    std::shared_ptr<clsGsysData> m_gsysData;
    // Start lists arrive grouped by class: the last class AddRunner looked up.
    QString m_addRunnerClassName;
    qint32 m_addRunnerClassIndex = 0;
    bool m_isDifferentHeatExist = false;
    bool m_checkListChecked = false;
    bool m_ignoreEcardCautionMark = false;
    bool m_startOrderChanged = false;
    bool m_statusChanged = false;
    bool m_rankChanged = false;
};
