#pragma once

#include <common/Collection.h>

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class frmLaunch;

// "データを選択してください": asks for the event folder the launcher is to
// work on. It offers the configured folder at once, its sibling event
// folders when the list is dropped down, any other folder through a file
// dialog, or a new folder. The answer goes to the launcher's SelectedItem;
// a chosen folder also becomes the configured one, unless the opener stores
// it itself.
class frmSelectFolder : public QDialog {
    Q_OBJECT
public:
    // The answer that asks for a new event folder.
    static constexpr char NewAnswer[] = "New";

    explicit frmSelectFolder(frmLaunch* parentForm);

    // Searches the sibling folders, as dropping the list down does. True
    // when the search found none and the file dialog has asked instead, so
    // the list has nothing more to show.
    bool cboDataFolder_DropDown();
    // Acts on the entry as choosing it in the list does.
    void cboDataFolder_Click(int index);
    void Command1_Click();
    void Command2_Click();

    // Whether OK stores the folder chosen in the list (the launcher's
    // StoreDataFolder); set, unless the opener stores it once the folder
    // has been read.
    void setStoresChoice(bool stores) { m_storesChoice = stores; }

    QComboBox* cboDataFolder() const { return m_cboDataFolder; }
    // The folder stored for a list entry's item data.
    QString folderOf(int itemData) const;

private:
    void addEntry(int position, const QString& folder);
    QString configuredFolder() const;
    QString searchFolder() const;
    // Where the file dialog for another folder opens.
    QString dialogFolder() const;
    void answer(const QString& value);
    void storeFolder(const QString& folder);

    frmLaunch* ParentForm = nullptr;
    Collection<QString> m_folders;
    QComboBox* m_cboDataFolder = nullptr;
    // Says why the event folder used last is not offered.
    QLabel* m_lblGone = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    bool m_storesChoice = true;
};
