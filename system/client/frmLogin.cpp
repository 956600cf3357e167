#include "frmLogin.h"

#include <common/ui/CaptionFit.h>
#include <common/CbasGeneral.h>
#include <common/EventFolder.h>
#include <common/ui/CbasControl.h>
#include <common/ui/basCommonGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/clsNetwork.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString WindowFont = QStringLiteral("Noto Sans CJK JP");
const QString NetworkKey = QStringLiteral("NETWORK");
const QString ServerNameItem = QStringLiteral("SERVERNAME");
const QString DataFolderItem = QStringLiteral("DATAFOLDER");
const QString ChangeFile = QLatin1String(EventFolder::ChangeFileName);
const QString OtherEntry = QStringLiteral("その他 ...");
const QString ChooseText = QStringLiteral("データフォルダを選択してください");
const QString ChangeFilter = QStringLiteral("セーブデータ (Change.dat)|Change.dat");
// The loopback interface's standard host name.
const QString LoopbackHost = QStringLiteral("localhost");

// The folder list: it says when it is about to open, so that the sibling
// folders are searched only when the operator wants to see them.
class FolderList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> opening;

    void showPopup() override
    {
        if (opening)
            opening();
        QComboBox::showPopup();
    }
};

} // namespace

frmLogin::frmLogin(clsNetwork* network, clsVezuvuConfigSystem* config, QWidget* mainForm, QWidget* parent)
    : QDialog(parent),
      m_network(network),
      m_config(config),
      m_mainForm(mainForm),
      m_programFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 4605 x 1545 twips at 15 twips a pixel.
    setFixedSize(307, 103);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(208, 208, 255));
    setPalette(background);
    const QFont font(WindowFont, 12);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(font);
    QPalette navy = m_label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_label1->setPalette(navy);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    // A host name's first letter keeps clear of the box's frame.
    CaptionFit::FitEdit(*m_text1, {});
    m_lblPassword = new QLabel(QStringLiteral("　パスワード（ない大会では空欄）"), this);
    m_lblPassword->setObjectName(QStringLiteral("lblPassword"));
    m_lblPassword->setFont(font);
    m_lblPassword->setPalette(navy);
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    CaptionFit::FitEdit(*m_txtPassword, {});
    m_lblPassword->hide();
    m_txtPassword->hide();
    auto* list = new FolderList(this);
    list->opening = [this] { listOpening(); };
    m_cboDataFolder = list;
    m_cboDataFolder->setObjectName(QStringLiteral("cboDataFolder"));
    m_cboDataFolder->hide();

    m_command1 = new QPushButton(QStringLiteral("接続"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    m_command1->setFont(font);
    m_command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setAutoDefault(false);
    m_command2->setFont(font);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_command1);
    buttons->addWidget(m_command2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(m_label1);
    layout->addWidget(m_text1);
    layout->addWidget(m_lblPassword);
    layout->addWidget(m_txtPassword);
    layout->addWidget(m_cboDataFolder);
    layout->addLayout(buttons);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_cboDataFolder, &QComboBox::activated, this, &frmLogin::listActivated);
    connect(m_command1, &QPushButton::clicked, this, &frmLogin::connectClicked);
    connect(m_command2, &QPushButton::clicked, this, &frmLogin::reject);
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    // Opened from a menu of the main window, the login is what the operator
    // answers next: it takes the keys, or Enter would go to the main window.
    activateWindow();
}

void frmLogin::load()
{
    m_serverMode = m_network && m_network->IsNetworkServer();
    if (m_serverMode)
        loadServer();
    else
        loadClient();
    fitToText();
}

void frmLogin::fitToText()
{
    // The design's size is a floor: a font wider than the one it was drawn
    // for must not cut the label's last characters off.
    layout()->activate();
    const QSize wanted = layout()->totalSizeHint();
    setFixedSize(std::max(width(), wanted.width()), std::max(height(), wanted.height()));
    layout()->activate();
}

void frmLogin::loadClient()
{
    m_label1->setText(QStringLiteral("　サーバが起動しているパソコンの名前\n　またはＩＰアドレスを入力してください"));
    // A value stored before passwords were kept out of the store may still
    // carry one after the host; only the host is shown.
    QString host = m_config ? m_config->Value(NetworkKey, ServerNameItem).section(u',', 0, 0) : QString();
    if (host.isEmpty())
        host = LoopbackHost;
    if (!m_refusedHost.isEmpty())
        host = m_refusedHost;
    m_text1->setText(host);
    m_text1->selectAll();
    m_text1->setFocus();
    m_lblPassword->show();
    m_txtPassword->show();
    m_cboDataFolder->hide();
    if (!m_refusedHost.isEmpty())
        m_txtPassword->setFocus();
}

void frmLogin::askPasswordFor(const QString& host)
{
    m_refusedHost = host;
    if (m_loaded && !m_serverMode)
        loadClient();
}

void frmLogin::loadServer()
{
    showSearching();
    m_cboDataFolder->clear();
    const QString last = lastFolder();
    if (EventFolder::IsDataFolder(last))
        addFolder(-1, last);
    if (m_cboDataFolder->count() == 0)
        m_cboDataFolder->addItem(OtherEntry);
    showChoice(0);
    // The search hid the list, which sent the focus elsewhere.
    m_cboDataFolder->setFocus();
}

void frmLogin::showSearching()
{
    m_label1->setText(QStringLiteral("データフォルダを検索中です\nしばらくお待ち下さい ..."));
    m_text1->hide();
    m_cboDataFolder->hide();
    m_command1->hide();
    m_command2->hide();
    setCursor(Qt::WaitCursor);
    repaint();
}

void frmLogin::showChoice(int selected)
{
    m_cboDataFolder->setCurrentIndex(selected);
    m_cboDataFolder->show();
    m_command1->show();
    m_command2->show();
    m_label1->setText(ChooseText);
    unsetCursor();
}

QString frmLogin::lastFolder() const
{
    if (EventFolder::IsDataFolder(m_servedFolder))
        return CbasGeneral::AddPathDelimiter(m_servedFolder);
    const QString configured = m_config ? m_config->Value(NetworkKey, DataFolderItem) : QString();
    return EventFolder::ConfiguredFolder(configured, m_programFolder);
}

QString frmLogin::parentFolder() const
{
    return EventFolder::SearchFolder(lastFolder(),
                                     CbasGeneral::GetAbsolutePath(QStringLiteral("../Data/"), m_programFolder));
}

void frmLogin::addFolder(int position, const QString& folder)
{
    const QString path = CbasGeneral::AddPathDelimiter(folder);
    if (position < 0)
        m_cboDataFolder->addItem(EventFolder::FolderName(path), path);
    else
        m_cboDataFolder->insertItem(position, EventFolder::FolderName(path), path);
}

void frmLogin::listOpening()
{
    if (!m_serverMode || m_cboDataFolder->count() > 1)
        return;
    showSearching();
    const QString parent = parentFolder();
    const QString last = lastFolder();
    m_cboDataFolder->clear();
    int remembered = 0;
    for (const QString& path : EventFolder::FindEventFolders(parent)) {
        if (path == last)
            remembered = m_cboDataFolder->count();
        addFolder(-1, path);
    }
    m_cboDataFolder->addItem(OtherEntry);
    showChoice(remembered);
}

QString frmLogin::chooseChangeFile()
{
    const QString startFile = parentFolder() + ChangeFile;
    const QString title = ChooseText;
    if (m_chooseFile)
        return m_chooseFile(startFile, title, ChangeFilter);
    QFileDialog dialog(this);
    dialog.setDirectory(CbasGeneral::GetFolderName(startFile));
    dialog.selectFile(startFile);
    const QString chosen = CbasControl::ShowFileDialog(dialog, 2, title, ChangeFilter);
    // The closed file dialog hands the keys to the main window: Enter is to
    // connect the folder just picked, or to ask again.
    activateWindow();
    m_cboDataFolder->setFocus();
    return chosen;
}

void frmLogin::listActivated(int index)
{
    if (!m_serverMode || !m_cboDataFolder->itemData(index).toString().isEmpty())
        return;
    const QString chosen = chooseChangeFile();
    if (chosen.isEmpty())
        return;
    addFolder(0, CbasGeneral::GetFolderName(chosen));
    m_cboDataFolder->setCurrentIndex(0);
}

void frmLogin::connectClicked()
{
    QString value;
    if (m_serverMode) {
        value = m_cboDataFolder->currentData().toString();
        if (value.isEmpty()) {
            const QString chosen = chooseChangeFile();
            if (chosen.isEmpty())
                return;
            value = CbasGeneral::GetFolderName(chosen);
        }
        if (m_config) {
            const QString configured =
                EventFolder::ConfiguredFolder(m_config->Value(NetworkKey, DataFolderItem), m_programFolder);
            if (EventFolder::TakesConfiguredPlace(value, configured))
                m_config->setValue(NetworkKey, DataFolderItem, value);
        }
    } else {
        value = m_text1->text();
        // The password of its own box wins over one typed after the host;
        // either goes to the line only, never to the configuration store.
        if (!m_txtPassword->text().isEmpty())
            value = value.section(u',', 0, 0) + u',' + m_txtPassword->text();
        m_txtPassword->clear();
        if (m_config)
            m_config->setValue(NetworkKey, ServerNameItem, value.section(u',', 0, 0));
    }
    finish();
    emit ServerSelect(value);
    deleteLater();
}

void frmLogin::reject()
{
    finish();
    deleteLater();
}

void frmLogin::finish()
{
    basCommonGeneral::FocusMainForm(m_mainForm);
    hide();
    close();
    // The dialog is gone from the screen before the connection starts; it
    // is deleted only after it has reported the choice.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}
