/*
 * Asks for an event folder and leaves the answer in the launcher's SelectedItem. Entries of the
 * drop-down list carry a number as item data: a positive one is the key of a path in m_folders,
 * the negative constants mark the two special entries. The constructor puts in one entry without
 * searching; opening the list replaces it with what the search finds, and choosing その他 ... puts a
 * folder from the file dialog on top. OK turns the current entry into the answer, so the list and
 * m_folders have to change together.
 */
#include "frmSelectFolder.h"

#include "frmLaunch.h"

#include <common/CbasGeneral.h>
#include <common/EventFolder.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString NetworkKey = QStringLiteral("NETWORK");
const QString DataFolderItem = QStringLiteral("DATAFOLDER");
const QString OtherEntry = QStringLiteral("その他 ...");
const QString NewEntry = QStringLiteral("新規作成");
const QString ChooseText = QStringLiteral("データフォルダを選択してください");
const QString ChangeFilter = QStringLiteral("セーブデータ (Change.dat)|Change.dat");
// Negative, so that they cannot meet the numbers given by addEntry, which start at 1.
constexpr int OtherData = -1;
constexpr int NewData = -2;

// The list says when it is about to open, so that the sibling folders are
// searched only when the operator wants to see them.
class FolderList : public QComboBox {
public:
    FolderList(frmSelectFolder* owner, QWidget* parent)
        : QComboBox(parent),
          m_owner(owner)
    {
    }
    void showPopup() override
    {
        // After the file dialog the folder picked is chosen with Enter, not
        // taken again from an opened list.
        if (!m_owner->cboDataFolder_DropDown())
            QComboBox::showPopup();
    }

private:
    frmSelectFolder* m_owner;
};

} // namespace

frmSelectFolder::frmSelectFolder(frmLaunch* parentForm)
    : QDialog(parentForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::MSWindowsFixedSizeDialogHint),
      ParentForm(parentForm)
{
    setObjectName(QStringLiteral("frmSelectFolder"));
    setWindowTitle(ChooseText);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    auto* layout = new QVBoxLayout(this);
    m_lblGone = new QLabel(this);
    m_lblGone->setObjectName(QStringLiteral("lblGone"));
    m_lblGone->setWordWrap(true);
    m_lblGone->hide();
    layout->addWidget(m_lblGone);
    m_cboDataFolder = new FolderList(this, this);
    m_cboDataFolder->setObjectName(QStringLiteral("cboDataFolder"));
    m_cboDataFolder->setMinimumWidth(320);
    layout->addWidget(m_cboDataFolder);
    auto* buttons = new QHBoxLayout;
    m_command1 = new QPushButton(QStringLiteral("OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    m_command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(m_command1);
    buttons->addWidget(m_command2);
    layout->addLayout(buttons);
    // The dialog follows the size its contents ask for, so it shrinks and grows as widgets are
    // hidden and shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_command1, &QPushButton::clicked, this, &frmSelectFolder::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmSelectFolder::Command2_Click);
    // activated comes from the operator's choice and not from setCurrentIndex(), so selecting an
    // entry in code does not open the file dialog.
    connect(m_cboDataFolder, &QComboBox::activated, this, &frmSelectFolder::cboDataFolder_Click);

    // The configured folder, or the sample event beside the program.
    QString folder = configuredFolder();
    if (folder.isEmpty())
        folder = ParentForm->ProgramFolder() + QStringLiteral("Data/Sample/");
    if (EventFolder::IsDataFolder(folder)) {
        addEntry(-1, folder);
    } else if (!configuredFolder().isEmpty()) {
        // The operator would otherwise meet only 新規作成, as if no event
        // had ever been kept, and might start the event afresh.
        const QString shown = QDir::toNativeSeparators(CbasGeneral::RemovePathDelimiter(folder));
        m_lblGone->setText(
            (QFileInfo(folder).isDir()
                 ? QStringLiteral("前回の大会フォルダ %1 には Change.dat がありません。").arg(shown)
                 : QStringLiteral("前回の大会フォルダ %1 が見つかりません（移動または削除されたようです）。").arg(shown))
            + QStringLiteral("\n一覧を開くと同じ場所の大会フォルダを探します。"
                             "別の場所のフォルダは「その他 ...」で選べます。"));
        m_lblGone->show();
    }
    // Without a usable folder the list must still have an entry for OK to act on. The first search
    // clears it again.
    if (m_cboDataFolder->count() == 0)
        m_cboDataFolder->addItem(NewEntry, NewData);
    m_cboDataFolder->setCurrentIndex(0);
    QGuiApplication::restoreOverrideCursor();
    // Escape closes a QDialog through reject() without Command2_Click(), so the answer has to be
    // empty from the start.
    ParentForm->SelectedItem.clear();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Before the first show the size is not yet settled, and centring needs it.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString frmSelectFolder::configuredFolder() const
{
    return EventFolder::ConfiguredFolder(ParentForm->ConfigSystem().Value(NetworkKey, DataFolderItem),
                                         ParentForm->ProgramFolder());
}

QString frmSelectFolder::searchFolder() const
{
    return EventFolder::SearchFolder(configuredFolder(),
                                     CbasGeneral::GetAbsolutePath(QStringLiteral("./Data/"), ParentForm->ProgramFolder()));
}

QString frmSelectFolder::dialogFolder() const
{
    return EventFolder::DialogFolder(configuredFolder());
}

// Empty for a number without a folder, such as OtherData or NewData.
QString frmSelectFolder::folderOf(int itemData) const
{
    const QString key = QString::number(itemData);
    return m_folders.contains(key) ? m_folders.item(key) : QString();
}

// Item data is the entry count after adding, which stays unique because the
// list is never rebuilt once it holds more than one entry.
void frmSelectFolder::addEntry(int position, const QString& folder)
{
    const QString path = CbasGeneral::AddPathDelimiter(folder);
    // With two folders and その他 ... in the list, the folder added next gets 4, whatever position it
    // is put at.
    const int data = m_cboDataFolder->count() + 1;
    m_folders.add(path, QString::number(data));
    if (position < 0)
        m_cboDataFolder->addItem(EventFolder::FolderName(path), data);
    else
        m_cboDataFolder->insertItem(position, EventFolder::FolderName(path), data);
}

bool frmSelectFolder::cboDataFolder_DropDown()
{
    // More than one entry means the search has been done. When it found nothing and the file
    // dialog was cancelled, その他 ... stands alone and the next opening searches again.
    if (m_cboDataFolder->count() > 1)
        return false;
    setWindowTitle(QStringLiteral("データフォルダを検索中です...しばらくお待ち下さい ..."));
    m_cboDataFolder->hide();
    m_command1->hide();
    m_command2->hide();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Draws the window at once, since the search holds up the event loop.
    repaint();

    const QString parent = searchFolder();
    const QString configured = configuredFolder();
    // Cleared together with the list: the numbers start at 1 again and would otherwise meet the
    // old keys.
    m_folders.clear();
    m_cboDataFolder->clear();
    int remembered = 0;
    for (const QString& path : EventFolder::FindEventFolders(parent)) {
        // The count before adding is the index the folder is about to get. A configured folder
        // that is not among those found leaves 0, the first entry.
        if (path == configured)
            remembered = m_cboDataFolder->count();
        addEntry(-1, path);
    }
    m_cboDataFolder->addItem(OtherEntry, OtherData);
    m_cboDataFolder->setCurrentIndex(remembered);

    m_cboDataFolder->show();
    m_command1->show();
    m_command2->show();
    setWindowTitle(ChooseText);
    QGuiApplication::restoreOverrideCursor();
    // Selecting "その他 ..." as the only entry asks for the folder at once.
    if (m_cboDataFolder->currentData().toInt() != OtherData)
        return false;
    // The selection above was made in code and sends no activated, so the step is called directly.
    // With no folder found, remembered is 0, the index of その他 ....
    cboDataFolder_Click(remembered);
    return true;
}

void frmSelectFolder::cboDataFolder_Click(int index)
{
    if (m_cboDataFolder->itemData(index).toInt() != OtherData)
        return;
    const QString chosen = ParentForm->ChooseFile(2, dialogFolder() + QLatin1String(EventFolder::ChangeFileName),
                                                  ChooseText, ChangeFilter);
    // After a cancel その他 ... stays selected, and OK asks once more.
    if (chosen.isEmpty())
        return;
    addEntry(0, CbasGeneral::GetFolderName(chosen));
    m_cboDataFolder->setCurrentIndex(0);
    // The search hid the list and the buttons, which sent the focus on to
    // キャンセル: Enter is to choose the folder just picked.
    m_cboDataFolder->setFocus();
}

void frmSelectFolder::storeFolder(const QString& folder)
{
    if (m_storesChoice)
        ParentForm->StoreDataFolder(folder);
}

void frmSelectFolder::answer(const QString& value)
{
    ParentForm->SelectedItem = value;
}

void frmSelectFolder::Command1_Click()
{
    const int data = m_cboDataFolder->currentData().toInt();
    if (data >= 1) {
        const QString folder = folderOf(data);
        storeFolder(folder);
        answer(folder);
    } else if (data == NewData) {
        answer(QLatin1String(NewAnswer));
    } else {
        // Reached with その他 ... still selected. A cancel here leaves SelectedItem as it was, and
        // the dialog is accepted all the same, so the caller has to look at the answer too.
        const QString chosen = ParentForm->ChooseFile(0, QString(), ChooseText, ChangeFilter);
        if (!chosen.isEmpty()) {
            const QString folder = CbasGeneral::GetFolderName(chosen);
            storeFolder(folder);
            answer(folder);
        }
    }
    accept();
}

void frmSelectFolder::Command2_Click()
{
    answer(QString());
    reject();
}
