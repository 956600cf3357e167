#pragma once

#include <common/Collection.h>
#include <data/main/clsRunnerData.h>

#include <QString>
#include <QStringList>

#include <memory>

class clsClassData;
class clsMainData;

// The choice entries of the commentary list views, and the runners of one
// entry in start and result order. An entry is a class (pattern number =
// class position) or a course that two or more classes share (pattern
// number = minus the course number); for a class the data model's own lists
// are handed on, for a course they are built over all its classes.
class clsCoursePattern {
public:
    explicit clsCoursePattern(const clsMainData& mainData) : m_mainData(mainData) {}

    // "number,text" entries: every class, then every shared course in the
    // order of its first class.
    QStringList CourseList() const;

    struct Entry {
        QString text;
        qint32 patternNo = 0;
    };
    // Splits an entry at its first ",": the text after it may hold more.
    static Entry Separate(const QString& entry);

    // Builds the lists; 0 or a number beyond the classes keeps what was built.
    void setCourseNo(qint32 patternNo);
    qint32 CourseNo() const { return m_courseNo; }

    const RunnerCollection& StartOrder() const;
    const RunnerCollection& ResultOrder() const;
    const RunnerCollection& RunnerIDs() const;
    // Parallel to ResultOrder, keyed by the runner ID in decimal; -2 for a
    // disqualified runner of a course.
    const Collection<qint32>& RankOrder() const { return m_rankOrder; }
    // Null until a valid number was set.
    std::shared_ptr<clsClassData> TypicalClass() const { return m_typicalClass; }

    // The course ordering value of a result: seconds of a time, a place
    // after every time for an untimed result that is not a status result,
    // and the code number times 100000 for a status result.
    static qint64 ResultValue(const clsRunnerData& runner);

private:
    void buildCourse(qint32 courseNo);

    const clsMainData& m_mainData;
    qint32 m_courseNo = 0;
    std::shared_ptr<clsClassData> m_typicalClass;
    // Set for a single class: its own lists stand for the members.
    std::shared_ptr<clsClassData> m_class;
    RunnerCollection m_startOrder;
    RunnerCollection m_resultOrder;
    RunnerCollection m_runnerIDs;
    Collection<qint32> m_rankOrder;
};
