#pragma once

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

#include <optional>
#include <vector>

class EcardCourseSettings;
class clsEcardControl;
class clsMainData;

// The penalty check of one stored e-card read (its REGNLY text): the runner
// who holds the card, the check result against that runner's class course
// ("OK", "P" + the number of missing controls, "DNF", "DNQ" or "Error"), the
// card's start, finish and result times and the leg times. A holder makes a
// new object for each text, sets the text, and turns the fields into the
// records "Ｅカードログ", "自動計時データ" and "ラップ". Failures are not raised:
// AbnormalData and ErrorComment say what was wrong with the text.
class clsEcardPenacheck {
public:
    static constexpr int MaxLegs = 51;
    // A REGNLY text holds at most 50 card positions; more punches than this
    // are no card read.
    static constexpr int MaxPunches = 99;

    // Borrowed; they must outlive the check.
    clsEcardPenacheck(const clsMainData& mainData, const EcardCourseSettings& settings,
                      const Collection<qint32>& spareCards);
    clsEcardPenacheck(const clsMainData& mainData, const clsEcardControl& control);

    bool AbnormalData = false;
    // The card is a spare card of the event that no runner holds; no check
    // was made.
    bool SpareCard = false;
    // Times of day (whole seconds) and durations.
    TimeValue CardReadTime;
    TimeValue GoalTime;
    TimeValue StartTime;
    TimeValue ResultTime;
    qint32 EcardNo = 0;
    // "ファイル異常" or "未登録カード" when AbnormalData is true.
    QString ErrorComment;
    QString PenaCheck;
    // The class's control count + 1.
    qint32 LapCount = 0;
    qint32 ID = 0;

    // Runs the whole check for the runner who holds the card.
    void SetRegnlyData(const QString& text);
    // Runs the check for the given runner, whichever card the text names: a
    // spare card's read re-scored for the runner who used the card.
    void CheckForRunner(const QString& text, qint32 runnerId);
    // The text exactly as it was set (a trailing ";" included).
    QString RegnlyData() const { return m_text; }
    // Leg 1 runs from the start to control 1, leg LapCount from the last
    // control to the finish; -2 (days) for a leg whose control was not
    // matched. Index 1 to MaxLegs, else std::out_of_range.
    TimeValue LapData(int index) const;

    // A leg as the "ラップ" record carries it: "hh:nn:ss" from 0 on, else the
    // value in days as a whole number (the no-data value gives "-2").
    static QString LapText(TimeValue leg);
    // The fields (after the key) of the three records of the read for a
    // runner: "Ｅカードログ", "自動計時データ" (an "OK" as an empty field) and
    // "ラップ" (for the runner the check was made for).
    QString EcardLogFields(qint32 runnerId) const;
    QString AutoTimingFields(qint32 runnerId) const;
    QString LapFields() const;

private:
    void Check(const QString& text, std::optional<qint32> runnerId);

    const clsMainData& m_mainData;
    const EcardCourseSettings& m_settings;
    const Collection<qint32>& m_spareCards;
    QString m_text;
    std::vector<TimeValue> m_legs;
};
