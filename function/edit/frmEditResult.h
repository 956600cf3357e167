#pragma once

#include "ResultEditRecords.h"
#include "RunnerChangeWindow.h"

#include <QList>

class QListWidget;
class ResultEditPanel;

// Corrects and confirms the results of many runners: each corrected runner
// becomes a pending entry, its ID locked until the window closes, and OK
// sends every entry's records together in one change message.
class frmEditResult : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmEditResult(basStandardFunction& refs, QWidget* parent = nullptr);

    // One pending correction, as the operator left the boxes.
    struct Entry {
        qint32 id = 0;
        // Half-width; sent only when valueChanged.
        QString value;
        bool valueChanged = false;
        // As typed; sent only when additionChanged.
        QString addition;
        bool additionChanged = false;
        bool refer = false;
        // The substitute declared or kept, with its trimmed name and club.
        bool pinch = false;
        QString pinchName;
        QString pinchClub;
    };

    // Empties the list and closes without sending or asking.
    void NetworkError();
    const QList<Entry>& Entries() const { return m_entries; }

private:
    void Load() override;
    void IdChanged() override;
    QString NoHandleText() const override;
    bool QueryUnload() override;
    void NetworkDisconnected() override;

    static QList<ResultEditChange> changesOf(const clsRunnerData& runner, const Entry& entry);
    QString lineText(const clsRunnerData& runner, const Entry& entry) const;
    bool newEntrySelected() const;
    void selectNewEntry();
    void listClick();
    void idCheckStep();
    void addStep();
    void deleteStep();
    void okStep();
    void pinchClick();
    void referClick();
    void RegisterData();
    void clearList();

    QListWidget* m_lstData = nullptr;
    ResultEditPanel* m_panel = nullptr;
    QPushButton* m_cmdIDCheck = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QList<Entry> m_entries;
    bool m_edited = false;
};
