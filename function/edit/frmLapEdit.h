#pragma once

#include <function/facade/FunctionWindow.h>

#include <common/TimeValue.h>

#include <QString>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The difference of a runner's record and the sum of its laps, in whole
// seconds, as the lap edit window shows it: "h:nn:ss", with "-" before the
// amount when the laps add up to more than the record; empty when the
// record is no time.
QString LapSumDifference(const QString& record, TimeValue lapSum);

// One runner's laps typed by hand, a box a leg from the start to the finish;
// OK sends them all as one "ラップ" record. It takes no lock: the later of
// two stations' records wins in the journal's order. Made anew per call.
class frmLapEdit : public FunctionWindow {
    Q_OBJECT
public:
    static constexpr int MaxLegs = 31;
    static inline const QString Caption = QStringLiteral("ラップ編集");

    explicit frmLapEdit(basStandardFunction& refs, QWidget* parent = nullptr);

    // Fills and shows the window; a runner that does not exist shows nothing.
    void DataSet(qint32 id);
    qint32 runnerID() const { return m_id; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void computeSums();
    // The typed text made "hh:nn:ss"; nothing when it is no elapsed time.
    static std::optional<QString> elapsedText(const QString& typed);
    // Normalises a box; false when it held no time and was emptied.
    bool normaliseBox(int leg);
    void mark(const QString& text);
    void focusAfter(int leg);
    void okClicked();
    int controlCount() const;

    qint32 m_id = 0;
    int m_legs = 0; // boxes shown, n + 1; 0 while editing is off
    int m_currentBox = 0;
    QLabel* m_lblInfo = nullptr;
    std::array<QLabel*, MaxLegs + 1> m_lblLap{};
    std::array<QLineEdit*, MaxLegs + 1> m_txtLap{};
    QLineEdit* m_txtResult = nullptr;
    QLineEdit* m_txtLapSum = nullptr;
    QLineEdit* m_txtLapSa = nullptr;
    QLabel* m_lblLapSum = nullptr;
    QLabel* m_lblLapSa = nullptr;
    QPushButton* m_cmdSkip = nullptr;
    QPushButton* m_cmdNoData = nullptr;
    QLabel* m_lblCaution = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
