#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class clsMainData;

// What the class information window shows of one class: the full-width
// name, the information text (prize state and winners, regulation times,
// counts, start window, punching type; byte columns of code page 932, lines
// joined by CR LF) and the six setting boxes in box order 0 to 5.
struct ClassInfoTexts {
    QString className;
    QString info;
    QStringList settings;
};

// The texts of the class at a position; nothing when no class stands there.
// Kept apart from the window: every open window builds it on every refresh.
std::optional<ClassInfoTexts> ClassInfoText(const clsMainData& mainData, qint32 classIndex);

// One class at a glance, read-only, following the data on every refresh.
// "クラス設定変更" or a double click on a setting box closes it and opens
// the class setting editor. Made anew for each request.
class frmClassInfo : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmClassInfo(basStandardFunction& refs, QWidget* parent = nullptr);

    // The class index is the argument modulo 10000000 (a class is addressed
    // in lists and logs by its index plus 10000000). Fills and shows.
    void DataSet(qint32 id);
    // Fills the window again; closes it when its class is gone.
    void RefreshData();

    qint32 classIndex() const { return m_classIndex; }

signals:
    // Raised after the window closed; the facade's class editor opens on it.
    void classEditRequested(qint32 classIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False, and the window closed, when the class is gone.
    bool FillClassInfo();
    void openClassEdit();

    qint32 m_classIndex = 0;
    QLabel* m_lblClassName = nullptr;
    QPlainTextEdit* m_txtInfo = nullptr;
    QLineEdit* m_txtData[6] = {};
};
