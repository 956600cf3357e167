#pragma once

#include "RunnerChangeWindow.h"

#include <common/TimeValue.h>

#include <QPointer>

class QWidget;
class frmNameSearch;

// Corrects a runner's entry: start time, name, reading, age and club. The
// boxes hold the runner's own entry, also while a substitute ran for it, and
// a commit is refused when another station changed these fields since they
// were shown.
class frmChangeEntry : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmChangeEntry(basStandardFunction& refs, QWidget* parent = nullptr);

private:
    // The fields the record sends, as the data held them when shown.
    struct Entry {
        TimeValue start;
        QString namae;
        QString furigana;
        qint32 age = 0;
        QString shozoku;
        bool operator==(const Entry&) const = default;
    };
    static Entry entryOf(const clsRunnerData& runner);

    void Load() override;
    void IdChanged() override;
    void fill(const clsRunnerData& runner);
    void commit();
    void commitStep();
    void openNameSearch();
    void nameSelected(const QString& namae, const QString& shozoku);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblCaution = nullptr;
    QLabel* m_lblBottom = nullptr;
    QWidget* m_picData = nullptr;
    QLineEdit* m_txtStart = nullptr;
    QLineEdit* m_txtNamae = nullptr;
    QLineEdit* m_txtFurigana = nullptr;
    QLineEdit* m_txtAge = nullptr;
    QLineEdit* m_txtShozoku = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPointer<frmNameSearch> m_nameSelect;
    Entry m_loaded;
    qint32 m_loadedID = 0;
};
