/*
 * Shows a menu of three tabbed pages and starts programs from it. Mouse events on a start mode's
 * widgets pass through eventFilter to HighlightItem and Execute, which builds a command line and
 * hands it to m_starter; a double click in the program list takes a ready command line from
 * m_programs instead. Modes and buttons that need an event folder go through askFolder, whose
 * windows leave their answer in the shared SelectedItem, so it is cleared before they open. The
 * page builders must run before tabLaunch_Click and MakeProgramList, which use the widgets they
 * create.
 */
#include "frmLaunch.h"

#include "frmClassSetting.h"
#include "frmReadingUnit.h"
#include "frmNewFolder.h"
#include "frmSelectFolder.h"

#include <common/CbasGeneral.h>
#include <common/EventFolder.h>
#include <common/ui/CbasControl.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString LauncherTitle = QStringLiteral("Vezuvu for Windows");
const QString FailedText = QStringLiteral("実行できません");

const QColor NormalFill(192, 192, 255);
const QColor MarkedFill(255, 192, 192);
const QColor MarkedBorder(128, 0, 0);
const QColor MarkedTitle(192, 0, 0);

// The texts are narrow UTF-8 literals and must go through QString::fromUtf8 before display.
struct StartMode {
    const char* title;
    const char* comment;
};

// The position in this table is the index that the rows, HighlightItem and Execute share; changing
// the order means changing the branches in Execute too.
const StartMode StartModes[5] = {
    {"通常モード", "メインウインドウをサーバモードで起動します。"},
    {"安定モード", "サーバプログラム・メインウインドウを別々に起動します。"},
    {"クライアントモード", "メインウインドウをクライアントモードで起動します。"},
    {"サーバプログラム", "サーバプログラムを単体で起動します。"},
    {"実況情報ウインドウ", "実況情報ウインドウを起動します。実況に役に立つ情報を提供します。"},
};

// The file is a bare name that is appended to the program folder. screenName marks a program that
// gets an extra first argument.
struct ListedProgram {
    const char* caption;
    const char* file;
    bool screenName;
};

// The programs of the suite the list offers when they are installed beside
// the launcher, in the order they are listed.
const ListedProgram ListedPrograms[] = {
    {"メインプログラム", "VezuvuMain", false},
    {"サーバプログラム", "VezuvuServer", false},
    {"実況情報ウインドウ", "VezuvuBroadcast", false},
    {"チャットウインドウ", "VezuvuChat", false},
    {"電光速報ウインドウ", "VezuvuScreen", false},
    {"電光速報制御ツール", "VezuvuProducer", true},
    {"Ｅカードリーダー", "VezuvuEcardReader", false},
    {"ＲＴＲ２リーダー", "VezuvuRod2Azo", false},
    {"速報ボード印刷ツール", "VezuvuResultBoard", false},
    {"バックアップエージェント", "VezuvuBackupAgent", false},
    {"カテゴリー別成績集計ツール", "VezuvuCategory", false},
    {"中間情報入力ツール", "VezuvuIntermediate", false},
    {"スコアモニタ", "VezuvuScoreMonitor", false},
    {"リレーモニタ", "VezuvuRelayMonitor", false},
    {"リレー設定ツール", "VezuvuRelayConfig", false},
    {"ネットワークブリッジ", "VezuvuRouter", false},
};

// Blocks until the box is closed, so callers restore their window before calling it.
void showCritical(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, LauncherTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

LaunchIconSquare::LaunchIconSquare(QWidget* parent)
    : QWidget(parent),
      m_fill(NormalFill),
      m_border(palette().color(QPalette::WindowText))
{
    // Room for the 32 pixel icon that makeMainMenu places at 6, 6: 6 + 32 + 6 = 44.
    setFixedSize(44, 44);
}

void LaunchIconSquare::setLook(const QColor& fill, int borderWidth, const QColor& border)
{
    m_fill = fill;
    m_borderWidth = borderWidth;
    m_border = border;
    update();
}

void LaunchIconSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, m_borderWidth));
    painter.setBrush(m_fill);
    // The pen is centred on the outline, so half its width falls outside. A border of 3 gives an
    // inset of 2, which leaves the stroke's outer edge half a pixel inside the widget; a border of
    // 1 gives an inset of 1.
    const qreal inset = m_borderWidth / 2.0 + 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
}

// The folder gets its trailing delimiter here once, so that program names can simply be appended
// to it later. The starter is the real one until setStarter replaces it.
frmLaunch::frmLaunch(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_programFolder(CbasGeneral::AddPathDelimiter(programFolder)),
      m_config(std::make_unique<clsVezuvuConfigSystem>()),
      m_starter(ProgramLaunching::startDetached)
{
    setObjectName(QStringLiteral("frmLaunch"));
    setWindowTitle(QStringLiteral("起動メニュー - Vezuvu for Windows"));
    // Without tracking, moves arrive only while a button is held, and the mark would not clear
    // when the pointer leaves the rows.
    setMouseTracking(true);
    m_dialog = new QFileDialog(this);
    // The file-name box's completion list stays open once a folder is picked
    // and takes the next OK for itself; folders are picked in the dialog's
    // own list, so the box completes nothing and one OK does it.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The box can be found only after the option above has made the dialog build its own widgets,
    // so the order matters.
    if (auto* fileName = m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        fileName->setCompleter(nullptr);

    auto* layout = new QVBoxLayout(this);
    m_tabLaunch = new QTabBar(this);
    m_tabLaunch->setObjectName(QStringLiteral("tabLaunch"));
    m_tabLaunch->addTab(QStringLiteral("メインメニュー"));
    m_tabLaunch->addTab(QStringLiteral("その他のプログラム"));
    m_tabLaunch->addTab(QStringLiteral("データ設定"));
    layout->addWidget(m_tabLaunch);
    m_picTab[0] = makeMainMenu();
    m_picTab[1] = makeProgramPage();
    m_picTab[2] = makeDataPage();
    for (int i = 0; i < 3; ++i) {
        m_picTab[i]->setObjectName(QStringLiteral("picTab%1").arg(i));
        m_picTab[i]->setAutoFillBackground(true);
        // Each page takes a copy of its palette and changes only the window colour; it shows
        // because the page fills its own background.
        QPalette grey = m_picTab[i]->palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        m_picTab[i]->setPalette(grey);
        layout->addWidget(m_picTab[i]);
    }
    m_lblVersion = new QLabel(VersionText(VEZUVU_VERSION_MAJOR, VEZUVU_VERSION_MINOR), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(m_lblVersion, 0, Qt::AlignRight);
    connect(m_tabLaunch, &QTabBar::currentChanged, this, &frmLaunch::tabLaunch_Click);

    // The first addTab already made tab 0 current, before the signal was connected, so the pages
    // are brought into line by hand.
    tabLaunch_Click(0);
    MakeProgramList();
    m_marked = -1;
    // Ties the window to the layout's size hint: it cannot be resized by hand and follows the page
    // being shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window has not been shown yet, so its size must be settled before its centre can be
        // used.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Defined here, where clsVezuvuConfigSystem is complete; the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmLaunch::~frmLaunch() = default;

// Dividing by 100.0 keeps the fraction, and two decimals keep the zero: 7 and 5 give "Ver.7.05", 7
// and 10 give "Ver.7.10".
QString frmLaunch::VersionText(int major, int minor)
{
    return QStringLiteral("Ver.") + QString::number(major + minor / 100.0, 'f', 2);
}

QWidget* frmLaunch::makeMainMenu()
{
    auto* page = new QWidget(this);
    // The page's own background between the rows keeps the mark; only the
    // window's background outside the pages clears it.
    page->setAttribute(Qt::WA_NoMousePropagation);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 5; ++i) {
        Row& row = m_rows[i];
        // The invisible row image covers the whole row, under the others.
        row.button = new QWidget(page);
        row.button->setObjectName(QStringLiteral("imgButton%1").arg(i));
        row.square = new LaunchIconSquare(page);
        row.square->setObjectName(QStringLiteral("shpIcon%1").arg(i));
        row.icon = new QLabel(row.square);
        row.icon->setObjectName(QStringLiteral("imgIcon%1").arg(i));
        // Mode 3, the server program on its own, gets the computer icon, the others the desktop
        // icon.
        row.icon->setPixmap(style()->standardIcon(i == 3 ? QStyle::SP_ComputerIcon : QStyle::SP_DesktopIcon).pixmap(32, 32));
        row.icon->setGeometry(6, 6, 32, 32);
        row.title = new QLabel(QString::fromUtf8(StartModes[i].title), page);
        row.title->setObjectName(QStringLiteral("lblTitle%1").arg(i));
        QFont bold = row.title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        row.title->setFont(bold);
        row.comment = new QLabel(QString::fromUtf8(StartModes[i].comment), page);
        row.comment->setObjectName(QStringLiteral("lblComment%1").arg(i));
        QPalette grey = row.comment->palette();
        grey.setColor(QPalette::WindowText, QColor(96, 96, 96));
        row.comment->setPalette(grey);
        grid->addWidget(row.button, i * 2, 0, 2, 2);
        grid->addWidget(row.square, i * 2, 0, 2, 1);
        grid->addWidget(row.title, i * 2, 1);
        grid->addWidget(row.comment, i * 2 + 1, 1);
        // Mouse tracking is set per widget and not inherited, so each part needs it. The launchRow
        // property tells eventFilter which row a part belongs to. The casts give the list one
        // common element type.
        for (QWidget* part : {static_cast<QWidget*>(row.icon), static_cast<QWidget*>(row.square),
                              static_cast<QWidget*>(row.title), static_cast<QWidget*>(row.comment), row.button}) {
            part->setMouseTracking(true);
            part->setProperty("launchRow", i);
            part->installEventFilter(this);
        }
        row.button->lower();
    }
    return page;
}

QWidget* frmLaunch::makeProgramPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("ダブルクリックするとプログラムを起動します。"), page));
    m_lstProgram = new QListWidget(page);
    m_lstProgram->setObjectName(QStringLiteral("lstProgram"));
    layout->addWidget(m_lstProgram);
    // The clicked item is not passed on; lstProgram_DblClick reads the list's current row instead.
    connect(m_lstProgram, &QListWidget::itemDoubleClicked, this, [this] { lstProgram_DblClick(); });
    return page;
}

QWidget* frmLaunch::makeDataPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    // Adds the button to the row as well as styling it, so the order of the calls below is the
    // order on the page.
    auto makeButton = [&](const QString& name, const QString& caption) {
        auto* button = new QPushButton(caption, page);
        button->setObjectName(name);
        QFont large = button->font();
        large.setPointSizeF(large.pointSizeF() * 1.4);
        button->setFont(large);
        button->setStyleSheet(QStringLiteral("background-color: #ffffc0;"));
        button->setMinimumHeight(64);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* newFolder = makeButton(QStringLiteral("cmdNewFolder"), QStringLiteral("データフォルダ新規作成"));
    QPushButton* openFolder = makeButton(QStringLiteral("cmdOpenFolder"), QStringLiteral("データフォルダを開く"));
    QPushButton* classSetting = makeButton(QStringLiteral("cmdClassSetting"), QStringLiteral("クラス・Ｅカード設定"));
    newFolder->setDefault(true);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("１．「データフォルダ新規作成」をクリックし大会名称を入力する"), page));
    layout->addWidget(
        new QLabel(QStringLiteral("２．「データフォルダを開く」をクリックし、そこにスタートリストファイルを作成する"), page));
    layout->addWidget(new QLabel(QStringLiteral("３．「クラス・Ｅカード設定」をクリックし、コースパターンを設定する"), page));
    connect(newFolder, &QPushButton::clicked, this, &frmLaunch::cmdNewFolder_Click);
    connect(openFolder, &QPushButton::clicked, this, &frmLaunch::cmdOpenFolder_Click);
    connect(classSetting, &QPushButton::clicked, this, &frmLaunch::cmdClassSetting_Click);
    return page;
}

// Shows the page with the tab's number and hides the others; a number outside 0 to 2 hides all
// three.
void frmLaunch::tabLaunch_Click(int tab)
{
    for (int i = 0; i < 3; ++i)
        m_picTab[i]->setVisible(i == tab);
}

// Rebuilds the list and its command lines together. Programs that are not found are skipped, so a
// list index is not an index into ListedPrograms: if the second program is absent, the third is
// listed under key "1".
void frmLaunch::MakeProgramList()
{
    m_programs.clear();
    m_lstProgram->clear();
    for (const ListedProgram& listed : ListedPrograms) {
        const QString file = m_programFolder + QLatin1String(listed.file);
        if (!CbasGeneral::IsFileExist(file))
            continue;
        ProgramLaunch launch;
        launch.program = file;
        launch.password = m_password;
        // The live display tool reads its screen name from the first field:
        // "," asks for none.
        if (listed.screenName)
            launch.arguments << QStringLiteral(",");
        // Must come before addItem: the count at this point is the row the new item is about to
        // get, and lstProgram_DblClick looks the command line up by that row.
        m_programs.add(launch, QString::number(m_lstProgram->count()));
        m_lstProgram->addItem(QString::fromUtf8(listed.caption));
    }
}

// A chooser set from outside replaces the dialog entirely. Otherwise the one m_dialog is reused
// for each request.
QString frmLaunch::ChooseFile(int mode, const QString& startFile, const QString& title, const QString& filter)
{
    if (m_chooseFile)
        return m_chooseFile(mode, startFile, title, filter);
    // The dialog keeps its last selection between uses, so it is emptied when there is no file to
    // preset.
    if (startFile.isEmpty()) {
        m_dialog->selectFile(QString());
    } else {
        m_dialog->setDirectory(CbasGeneral::GetFolderName(startFile));
        m_dialog->selectFile(startFile);
    }
    return CbasControl::ShowFileDialog(*m_dialog, mode, title, filter);
}

// Runs the wizard and judges it by SelectedItem alone. The caller must have cleared that member,
// or handle an old value still in it, as askFolder does with "New".
bool frmLaunch::runNewFolder()
{
    frmNewFolder wizard(this);
    wizard.exec();
    return !SelectedItem.isEmpty();
}

void frmLaunch::StoreDataFolder(const QString& folder)
{
    const QString configured =
        EventFolder::ConfiguredFolder(m_config->Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER")),
                                      m_programFolder);
    // Returning here is not an error: the configured folder keeps its place and nothing is shown.
    if (!EventFolder::TakesConfiguredPlace(folder, configured))
        return;
    const Status stored = m_config->setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), folder);
    if (!stored)
        showCritical(this, stored.error());
}

// Asks for a folder and returns it as an absolute path, or empty on cancel. With hideWhileAsking
// the launcher is still hidden on return, and the caller decides whether to show it again.
QString frmLaunch::askFolder(bool hideWhileAsking, bool storeChoice, bool* made)
{
    // An answer left from an earlier choice would otherwise pass for this one if the window is
    // cancelled without setting it.
    SelectedItem.clear();
    {
        // The block destroys the selection window before the wizard opens.
        frmSelectFolder choice(this);
        choice.setStoresChoice(storeChoice);
        if (hideWhileAsking)
            hide();
        choice.exec();
    }
    if (SelectedItem == QLatin1String(frmSelectFolder::NewAnswer)) {
        const bool madeNew = runNewFolder();
        if (made)
            *made = madeNew;
    }
    // If the wizard leaves "New" in place, no folder was made. runNewFolder then still reports
    // true, because the text is not empty, so callers must look at the returned folder before they
    // rely on made.
    if (SelectedItem == QLatin1String(frmSelectFolder::NewAnswer))
        SelectedItem.clear();
    if (SelectedItem.isEmpty())
        return QString();
    return CbasGeneral::GetAbsolutePath(SelectedItem, m_programFolder);
}

// Modes 0 and 1 ask for an event folder and pass it as the last argument; modes 2 to 4 start
// without asking. On success the launcher closes, on failure it comes back with a message.
void frmLaunch::Execute(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    ProgramLaunch launch;
    if (Index <= 1) {
        const QString folder = askFolder(true);
        // askFolder hid the launcher, so a cancelled choice has to bring it back.
        if (folder.isEmpty()) {
            show();
            return;
        }
        if (Index == 0) {
            launch.program = QStringLiteral("VezuvuMain");
            launch.arguments = {QStringLiteral("-s"), folder};
        } else {
            // "-a" makes the server start itself minimised; a started
            // program's first window state cannot be forced from here.
            launch.program = QStringLiteral("VezuvuServer");
            launch.arguments = {QStringLiteral("-a"), QStringLiteral("-m"), folder};
            launch.windowStyle = 6;
        }
    } else if (Index == 2) {
        launch.program = QStringLiteral("VezuvuMain");
        launch.arguments = {QStringLiteral("-c")};
    } else if (Index == 3) {
        launch.program = QStringLiteral("VezuvuServer");
    } else {
        launch.program = QStringLiteral("VezuvuBroadcast");
    }
    // The branches above set bare names; the folder is put in front once for all of them.
    launch.program = m_programFolder + launch.program;
    launch.password = m_password;

    // Pending events are processed so that the hiding takes effect before the starter runs.
    hide();
    QApplication::processEvents();
    const Status started = m_starter(launch);
    if (started) {
        // The signal follows the close, so listeners find the window already closed.
        close();
        emit closedAfterStart();
        return;
    }
    // Shown first, so that the message box appears over a visible parent.
    show();
    showFailure(FailedText);
}

void frmLaunch::showFailure(const QString& text)
{
    showCritical(this, text);
}

// Restores the old row, then marks the new one.
void frmLaunch::HighlightItem(int Index)
{
    // Mouse moves arrive in quick succession over the same row; leaving early saves a repaint for
    // each.
    if (Index == m_marked)
        return;
    if (m_marked >= 0) {
        Row& row = m_rows[m_marked];
        row.square->setLook(NormalFill, 1, palette().color(QPalette::WindowText));
        QPalette normal = row.title->palette();
        normal.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        row.title->setPalette(normal);
    }
    // Stored before the range check so that -1 is remembered as no mark, and the next call has
    // nothing to restore.
    m_marked = Index;
    if (Index < 0 || Index > 4)
        return;
    Row& row = m_rows[Index];
    row.square->setLook(MarkedFill, 3, MarkedBorder);
    QPalette marked = row.title->palette();
    marked.setColor(QPalette::WindowText, MarkedTitle);
    row.title->setPalette(marked);
}

void frmLaunch::mouseMoveEvent(QMouseEvent* event)
{
    HighlightItem(-1);
    QWidget::mouseMoveEvent(event);
}

// Handles the widgets that carry launchRow and leaves others to the base class. Moves mark the
// row; a left press and release start it, while other buttons pass through.
bool frmLaunch::eventFilter(QObject* watched, QEvent* event)
{
    const QVariant row = watched->property("launchRow");
    if (row.isValid()) {
        if (event->type() == QEvent::MouseMove) {
            HighlightItem(row.toInt());
            return true;
        }
        // Taking the press makes the part the one that gets the release.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return true;
        // The part that took the press receives the release wherever the pointer is by then, so
        // the row started is the one pressed.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Execute(row.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Starts the current row's program. Unlike Execute, it leaves the launcher open and stays silent
// on success.
void frmLaunch::lstProgram_DblClick()
{
    const int index = m_lstProgram->currentRow();
    const QString key = QString::number(index);
    if (index < 0 || !m_programs.contains(key))
        return;
    const Status started = m_starter(m_programs.item(key));
    if (!started)
        showFailure(FailedText);
}

void frmLaunch::cmdNewFolder_Click()
{
    // runNewFolder expects this to be empty. Its result is not needed, as nothing follows the
    // wizard here.
    SelectedItem.clear();
    runNewFolder();
}

void frmLaunch::cmdOpenFolder_Click()
{
    const QString folder = askFolder(false);
    if (folder.isEmpty())
        return;
    // A result other than 0 counts as a failure to open. By default m_openFolder is empty;
    // setFolderOpener can put a replacement in.
    if (CbasWinAPI::ShellOpen(this, folder, QString(), m_openFolder) != 0) {
        QMessageBox box(QMessageBox::NoIcon, LauncherTitle, QStringLiteral("開けませんでした"), QMessageBox::Ok, this);
        box.exec();
    }
}

void frmLaunch::cmdClassSetting_Click()
{
    bool made = false;
    // Storing is switched off for the choice itself, because whether the folder is kept depends on
    // how the window below loads it.
    const QString folder = askFolder(false, false, &made);
    if (folder.isEmpty())
        return;
    // Not a child of the launcher: it stays open when the launcher closes
    // after a start, and the program ends with the last window.
    auto* window = new frmClassSetting;
    // Held through a QPointer, since nothing here owns the window and the entry turns null when it
    // is deleted.
    m_classSettings << window;
    window->DataSet(folder);
    // A folder whose lists the window refused did not open: the event
    // stored stays the one the next start offers. The wizard stored its new
    // folder in its own form already.
    if (!made && window->folder().mUnreadFiles.isEmpty())
        StoreDataFolder(folder);
}

// Entries are not removed from m_classSettings when their windows go, so the null ones are skipped
// here.
QList<frmClassSetting*> frmLaunch::classSettingWindows() const
{
    QList<frmClassSetting*> open;
    for (const QPointer<frmClassSetting>& window : m_classSettings)
        if (window)
            open << window.data();
    return open;
}
