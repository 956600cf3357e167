#pragma once

#include "ShortCutTable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class clsVezuvuConfigSystem;

// The editor of the nine custom shortcut sets: a title and six buttons each,
// every button given one entry of a fixed list of groups and commands. It
// reads the stored sets each time it opens and writes all nine at once on
// "OK"; the main window then offers the sets that have a button.
class frmCustomShortCut : public QWidget {
    Q_OBJECT
public:
    static constexpr int SetCount = ShortCutTable::CustomSetCount;
    static constexpr int ButtonCount = ShortCutTable::ButtonCount;

    // The configuration is borrowed; setsSaved runs after "OK" has written
    // the sets (the main window rebuilds its set list).
    frmCustomShortCut(clsVezuvuConfigSystem* config, std::function<void()> setsSaved, QWidget* mainForm = nullptr);

    // The 62 entries a button can be given, in the list's order.
    static const QList<ShortCutTable::Item>& FunctionList();
    // "code,title,comment" of an entry.
    static QString StoredText(const ShortCutTable::Item& item);
    // The set number in full-width digits.
    static QString FullWidthNumber(int number);

    QComboBox* setList() const { return m_cboMenu; }
    QLineEdit* titleBox() const { return m_txtTitle; }
    QComboBox* functionList(int button) const { return m_cboFunction.at(size_t(button)); }
    QPushButton* okButton() const { return m_cmdOK; }
    QPushButton* cancelButton() const { return m_cmdCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSets();
    void SetChosen();
    void FunctionClicked(int button);
    void TitleChanged();
    void SaveSets();
    int selectedSet() const;

    clsVezuvuConfigSystem* m_config = nullptr;
    std::function<void()> m_setsSaved;
    QWidget* m_mainForm = nullptr;
    QComboBox* m_cboMenu = nullptr;
    QLineEdit* m_txtTitle = nullptr;
    std::array<QComboBox*, ButtonCount> m_cboFunction{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    // Index 0 unused: sets are numbered 1 to 9.
    std::array<QString, SetCount + 1> m_titles;
    std::array<std::array<int, ButtonCount>, SetCount + 1> m_codes{};
    // The texts as read, kept for codes the list has no entry for.
    std::array<std::array<QString, ButtonCount>, SetCount + 1> m_storedTexts;
    bool m_loading = false;
};
