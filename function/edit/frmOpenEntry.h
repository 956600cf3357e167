#pragma once

#include "RunnerChangeWindow.h"

#include <array>

class QCheckBox;
class QListWidget;
class QTableWidget;

// The reception desk's window for same-day entries: one runner a line typed
// into the boxes under the grid, with names completed from the name
// database; each committed line's ID is locked for this window, and OK sends
// every line as same-day entry records with one log line a runner. The grid
// is the only store of the lines.
class frmOpenEntry : public RunnerChangeWindow {
    Q_OBJECT
public:
    enum Column { ColID, ColClass, ColFurigana, ColNamae, ColShozoku, ColStart, ColEcard, ColumnCount };
    static inline const QString Caption = QStringLiteral("当日参加データ入力");
    static inline const QString HeaderFields = QStringLiteral("ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属");

    explicit frmOpenEntry(basStandardFunction& refs, QWidget* parent = nullptr);

    // The caution for a typed ID; empty when this window may use it.
    QString CheckEntryID(const QString& text);
    // Checks the boxes and writes them into the current row; false, with the
    // operator told why, when the row stays as it was.
    bool CommitEditRow();
    // Checks and sends every line; false when duplicates stopped it.
    bool SendOpenEntries();

    int currentRow() const { return m_currentRow; }
    bool isEditing() const { return m_editing; }
    bool isModified() const { return m_modified; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load() override;
    void IdChanged() override;
    bool QueryUnload() override;
    void NetworkDisconnected() override;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    int rowCount() const;
    void addRow();
    void selectCurrentRow();
    void LoadEditRow();
    void boxChanged(int index);
    void searchNames(const QString& text);
    void clearCandidates();
    bool boxKeyDown(int index, int key);
    void boxEnter(int index);
    void candidateClicked(int index);
    bool IsEcardClass(const QString& className) const;
    void enterStep();
    void gridClickStep(int row);
    void okStep();
    void cancelStep();
    void escapeStep();
    void focusBox(int index);

    QTableWidget* m_grdList = nullptr;
    std::array<QLineEdit*, ColumnCount> m_txtData{};
    std::array<QListWidget*, ColumnCount> m_lstData{};
    QCheckBox* m_chkFurigana = nullptr;
    QLabel* m_lblPressEnter = nullptr;
    QLabel* m_lblCaution = nullptr;
    QPushButton* m_cmdEnter = nullptr;

    int m_currentRow = 1;
    bool m_updating = false;
    bool m_editing = false;
    bool m_modified = false;
};
