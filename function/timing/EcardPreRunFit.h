#pragma once

#include <common/TimeValue.h>
#include <data/ecard/EcardPunchMatch.h>

#include <QList>
#include <QString>

#include <vector>

class EcardCourseSettings;
class clsMainData;

// What the pre-run view shows of one stored read: the card number, the
// punches after the card's start record (code and card time), and the Emit
// class whose course the read fits best with the record on it.
struct EcardPreRunRead {
    static constexpr int MaxPunches = 99;

    qint32 cardNumber = 0;
    QList<EcardPunch> punches;
    // False when the text stopped being readable before its end: the card
    // number is all that is shown of such a read.
    bool complete = false;
    QString course;
    QString record;
};

// Fits pre-run reads against the Emit classes of the event, read once from
// the data model and the class e-card settings so that every stored read
// can be fitted again at each arrival. A class fits with "OK" or with the
// number of controls it misses; the best is the lowest of: its class index
// for "OK", else the penalty code times 100 plus its class index. Classes
// without controls are not fitted. A class that cannot rank first (it
// misses more controls for certain than the best found) is not matched in
// full.
class EcardPreRunFit {
public:
    EcardPreRunFit(const clsMainData& mainData, const EcardCourseSettings& settings);

    EcardPreRunRead Fit(const QString& text) const { return Fit(Read(text)); }
    // A read already read: course and record set anew. Every arrival fits
    // every stored read again, but each text is read only once.
    EcardPreRunRead Fit(EcardPreRunRead read) const;
    // The reading part alone: card number and punches.
    static EcardPreRunRead Read(const QString& text);

private:
    struct Course {
        qint32 classIndex = 0;
        QString name;
        EcardCourseCodes codes;
        // The unit codes of control positions 1 to count - 1, for a quick
        // lower bound of the controls a read misses.
        std::vector<std::vector<qint32>> earlierCodes;
    };
    std::vector<Course> m_courses;
};
