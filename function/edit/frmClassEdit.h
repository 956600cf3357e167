#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class clsClassData;
class clsMainData;

// The seven setting boxes of a class as the class settings window shows
// them, in record order: prize places, controls, passing runners, prize and
// limit percentages (the shortest decimal of the stored value), limit and
// start-shift minutes. A zero value is an empty box.
QStringList ClassEditTexts(const clsClassData& classData);

// The "クラス情報" fields after the class name for the boxes as typed against
// the boxes as shown: a box left as shown is an empty field, which keeps the
// stored value; a changed box sends its leading number, percentages with
// their decimals and the rest as whole numbers. Nothing when no box changed.
// A minutes value outside -32768 to 32767 gives the text of the refusal.
struct ClassEditChange {
    QStringList fields;
    QString refusal;
};
std::optional<ClassEditChange> ClassEditFields(const QStringList& shown, const QStringList& typed);

// Edits one class's results settings and sends them as one "クラス情報"
// record with a log line. It takes no lock: the later of two stations'
// records wins in the journal's order. Made anew per call.
class frmClassEdit : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("クラス設定");

    explicit frmClassEdit(basStandardFunction& refs, QWidget* parent = nullptr);

    // A class index, or an index plus 10000000; fills and shows. A class
    // that does not exist closes the window.
    void DataSet(qint32 id);
    qint32 classIndex() const { return m_classIndex; }

private:
    bool classExists() const;
    void okClicked();

    qint32 m_classIndex = 0;
    QStringList m_shown;
    QLabel* m_lblClassName = nullptr;
    std::array<QLineEdit*, 7> m_txtData{};
};
