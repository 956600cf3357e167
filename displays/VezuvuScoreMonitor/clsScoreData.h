#pragma once

#include "clsRunnerScoreData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class clsClassData;
class clsEcardTagData;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsVezuvuEventSystem;

// The entries of one class in display order: the ranked and reference-record
// runners by score and time, then the late runners, then the disqualified.
using ScoreRankList = std::vector<std::shared_ptr<const clsRunnerScoreData>>;

// The score engine of a score event. It keeps the points per class and
// control code from the option data's SCORE_POINT section, works out every
// runner's score and every class's order again at each refresh of the data
// model, writes the scores into the runners' option fields "素点", "減点" and
// "スコア" of the program's own model (nothing is sent), and tells the
// program through the private event SCORE_REFRESH with the value DATA.
// One instance a program, made before the first connection so that the
// option data sent on connection reaches it.
class clsScoreData : public QObject {
    Q_OBJECT
public:
    // The size of the points table: class indexes 0..100, codes 0..255. A
    // class or code outside it earns nothing and is never stored.
    static constexpr int MaxClassIndex = 100;
    static constexpr int MaxControlCode = 255;

    static const QString ScoreRefreshEvent; // "SCORE_REFRESH"
    static const QString ScoreRefreshData;  // "DATA"
    static const QString SectionScorePoint; // "SCORE_POINT"
    static const QString FieldRawScore;     // "素点"
    static const QString FieldDeduction;    // "減点"
    static const QString FieldScore;        // "スコア"

    // Everything is borrowed and must outlive the object; the event system
    // may be null (nothing is announced then). Binds to both receivers and
    // starts with an empty table and no lists.
    clsScoreData(clsMainDataEventReceiver& dataEvent, clsNetworkEventReceiver& networkEvent, clsMainData& mainData,
                 clsVezuvuEventSystem* eventSystem, QObject* parent = nullptr);
    ~clsScoreData() override;

    // The list of the class at that class index (1-based), as of the last
    // calculation; nullptr before the first calculation, after a
    // disconnection and for a class that is not there. The list is a
    // snapshot: a later calculation makes new lists and leaves it as it is.
    std::shared_ptr<const ScoreRankList> RankOrder(int classIndex) const;
    // The same by class name as the class list writes it.
    std::shared_ptr<const ScoreRankList> RankOrder(const QString& className) const;
    // Whether a calculation has made lists (false after a disconnection).
    bool HasRankOrder() const;

    // The points a code earns in a class; 0 outside the table.
    float ScorePoint(int classIndex, int controlCode) const;

    // Recalculates every class, writes the option fields and raises
    // SCORE_REFRESH / DATA. Runs on every refresh of the data model.
    void CalculateScore();
    // Loads the lines of a SCORE_POINT section into the table (not cleared
    // first: codes the section does not name keep their points).
    void RefreshScorePoint(const QStringList& lines);
    // Zeroes the points of every class of the model and drops the lists.
    void ClearScorePoint();

private:
    void onOptionDataArrival(const QString& key, const QStringList& lines);
    // Adds "素点", "減点" and "スコア" to the model's runner option lists.
    void addScoreFields();
    // Scores every runner of the class and orders them; card is reused.
    std::shared_ptr<ScoreRankList> calculateClass(qint32 classIndex, const clsClassData& classData,
                                                  clsEcardTagData& card);

    clsMainData& m_mainData;
    clsVezuvuEventSystem* m_eventSystem = nullptr;
    // Points by [class index][code].
    std::vector<std::array<float, MaxControlCode + 1>> m_scorePoint;
    // Position = class index - 1; each keyed by its class name.
    std::vector<std::shared_ptr<const ScoreRankList>> m_rankOrder;
    std::vector<QString> m_rankOrderNames;
    bool m_calculated = false;
};
