#pragma once

#include <QtGlobal>

// The e-card course of each class as the course check and the backup label
// read it. Positions 1 to EcardControlCount are the course's controls in
// order; position 51 holds the punching finish units. Classes are the data
// model's class indexes. Positions outside 1-51 and alternatives outside
// 1-5 throw std::out_of_range; a class index below 1 too.
class EcardCourseSettings {
public:
    static constexpr int MaxControl = 50;
    static constexpr int FinishPost = 51;
    static constexpr int MaxAlternatives = 5;

    virtual ~EcardCourseSettings() = default;

    virtual qint32 EcardControlCount(qint32 classIndex) const = 0;
    virtual bool IsPunchingFinish(qint32 classIndex) const = 0;
    virtual qint32 EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const = 0;
    virtual qint32 EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const = 0;
    // True unless the class starts on a start unit ("00:-1").
    virtual bool IsLiftUpStart(qint32 classIndex) const = 0;
};
