/*
 * Lets an operator log in to one display screen and then send it captions, clock text, single
 * pages, a menu of up to four items and rotation commands. The button handlers read the input
 * boxes and call the screen control, which does the formatting and sending. Its events come back
 * to decide which panels show: the login panel while there is no connection, the server label and
 * main panel while there is one. The same events fill the two file lists. Return in a registered
 * box presses the button that the box's focus made the default.
 */
#include "frmProducer.h"

#include "clsScreenControl.h"

#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ScreenKey = QStringLiteral("SCREEN");
const QString ServerNameItem = QStringLiteral("SERVER_NAME");
// Packed in the same layout as telopColor(): 255 in each of the three bytes, 255 + 65280 +
// 16711680 = 16777215.
const qint32 White = 16777215;

// The custom rows' choices, by list position; position 0 adds nothing.
enum CustomKind { KindNone = 0, KindStartList = 1, KindResult = 2, KindPicture = 3 };

QStringList listOf(const QString& answer)
{
    // Splitting an empty string would give a list with one empty entry, and the combo box would
    // then show a blank line for a screen that has no files.
    return answer.isEmpty() ? QStringList() : answer.split(u',');
}

qint32 seconds(const QLineEdit* box)
{
    return NumberText::leadingWholeNumber(box->text());
}

} // namespace

frmProducer::frmProducer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_config(std::make_unique<clsVezuvuConfigSystem>())
    , mScreenControl(std::make_unique<clsScreenControl>(m_config.get()))
    , m_colorChooser([](QWidget* owner, const QColor& start) {
        // A cancelled colour dialog returns an invalid colour; handing back the starting one means
        // that cancelling leaves the caption colour as it was.
        const QColor chosen = QColorDialog::getColor(start, owner);
        return chosen.isValid() ? chosen : start;
    })
    , m_messageBox([](QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
        box.exec();
    })
{
    setObjectName(QStringLiteral("frmProducer"));
    // Closing the window also deletes it, so it must be created with new, and code that runs a
    // dialog on its behalf has to check afterwards that it still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("電光速報制御ツール - Vezuvu for Windows"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* top = new QHBoxLayout;
    picLogin = buildLogin();
    picLogout = buildLogout();
    top->addWidget(picLogin, 1);
    top->addWidget(picLogout, 1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("cmbClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(close);

    picMain = buildMain();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picMain, 1);
    // The design's size, or what the panels need in the font in use: a
    // larger screen font needs taller rows. Measured while every panel
    // counts, so the window holds the controlled screen's panels too.
    setFixedSize(QSize(basCommonGeneral::TwipsToPixels(11550), basCommonGeneral::TwipsToPixels(6150))
                     .expandedTo(layout->sizeHint()));

    picLogout->hide();
    picMain->hide();

    clsScreenControlEvents& events = mScreenControl->events();
    connect(&events, &clsScreenControlEvents::Connect, this, &frmProducer::mScreenControl_Connect);
    connect(&events, &clsScreenControlEvents::DisConnect, this, &frmProducer::mScreenControl_DisConnect);
    connect(&events, &clsScreenControlEvents::CannnotConnect, this, &frmProducer::mScreenControl_CannnotConnect);
    // Each list replaces the former entries as a whole. An empty list leaves no entries, but as
    // the box is editable a file name can still be typed.
    connect(&events, &clsScreenControlEvents::ContentsListReceived, this, [this](const QString& list) {
        txtPicture->clear();
        txtPicture->addItems(listOf(list));
    });
    connect(&events, &clsScreenControlEvents::HtmlListReceived, this, [this](const QString& list) {
        txtResultHtmlSource->clear();
        txtResultHtmlSource->addItems(listOf(list));
    });

    // Offers the host that cmdConnect_Click stored last, so that reconnecting to the same screen
    // needs no typing.
    if (txtLogin->text().isEmpty())
        txtLogin->setText(m_config->Value(ScreenKey, ServerNameItem));
}

frmProducer::~frmProducer()
{
    // The control's last events must not reach the widgets going with us.
    mScreenControl->events().disconnect(this);
}

// Makes a button without a parent; it gets one when the caller puts it into a panel's layout, so a
// button that is never laid out would be owned by nobody. Auto-default is off because
// defaultOnFocus alone decides which button Return presses.
QPushButton* frmProducer::button(const QString& name, const QString& caption, void (frmProducer::*handler)())
{
    auto* made = new QPushButton(caption);
    made->setObjectName(name);
    made->setAutoDefault(false);
    connect(made, &QPushButton::clicked, this, handler);
    return made;
}

QWidget* frmProducer::buildLogin()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picLogin"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    txtLogin = new QLineEdit(panel);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    QPushButton* connectButton = button(QStringLiteral("cmdConnect"), QStringLiteral("接続"),
                                        &frmProducer::cmdConnect_Click);
    row->addWidget(txtLogin, 1);
    row->addWidget(connectButton);
    defaultOnFocus(txtLogin, connectButton);
    return panel;
}

QWidget* frmProducer::buildLogout()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picLogout"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    lblServer = new QLabel(panel);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setStyleSheet(QStringLiteral("color: #008000; background-color: #C0FFC0; padding: 2px;"));
    row->addWidget(lblServer, 1);
    row->addWidget(button(QStringLiteral("cmdDisconnect"), QStringLiteral("切断"), &frmProducer::cmdDisconnect_Click));
    return panel;
}

// Lays the panel out on two columns: captions and clock text span both in rows 0 and 1, the custom
// menu fills rows 2 and 3 on the left, and on the right the single pages stand above the rotation
// buttons. A new group has to fit into this grid.
QWidget* frmProducer::buildMain()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picMain"));
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    panel->setPalette(grey);
    auto* grid = new QGridLayout(panel);

    // Captions.
    auto* fraTelop = new QGroupBox(QStringLiteral("テロップ"), panel);
    fraTelop->setObjectName(QStringLiteral("fraTelop"));
    auto* telop = new QGridLayout(fraTelop);
    txtTelop = new QLineEdit(fraTelop);
    txtTelop->setObjectName(QStringLiteral("txtTelop"));
    QPushButton* cmdTelop = button(QStringLiteral("cmdTelop"), QStringLiteral("送信"), &frmProducer::cmdTelop_Click);
    telop->addWidget(new QLabel(QStringLiteral("内容")), 0, 0);
    telop->addWidget(txtTelop, 0, 1, 1, 5);
    telop->addWidget(cmdTelop, 0, 6);
    shpTelopColor = button(QStringLiteral("shpTelopColor"), QString(), &frmProducer::shpTelopColor_Click);
    shpTelopColor->setFlat(true);
    shpTelopColor->setAutoFillBackground(true);
    // The button's background only shows the colour; what is sent comes from m_telopColor. The two
    // must change together, as they do in shpTelopColor_Click.
    shpTelopColor->setStyleSheet(QStringLiteral("background-color: #FFFFFF; border: 1px solid black;"));
    telop->addWidget(new QLabel(QStringLiteral("表示色")), 1, 0);
    telop->addWidget(shpTelopColor, 1, 1);
    telop->addWidget(new QLabel(QStringLiteral("表示時間")), 1, 2);
    // Box 0 is the least and box 1 the greatest display time in seconds. cmdTelop_Click picks them
    // by these positions, so the order of the texts must not change.
    const QString timeTexts[2] = {QStringLiteral("5"), QStringLiteral("15")};
    const QString timeLabels[2] = {QStringLiteral("秒以上"), QStringLiteral("秒以下")};
    auto* times = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtTelopTime[i] = new QLineEdit(timeTexts[i], fraTelop);
        txtTelopTime[i]->setObjectName(QStringLiteral("txtTelopTime%1").arg(i));
        txtTelopTime[i]->setMaximumWidth(basCommonGeneral::TwipsToPixels(600));
        times->addWidget(txtTelopTime[i]);
        times->addWidget(new QLabel(timeLabels[i]));
    }
    telop->addLayout(times, 1, 3);
    // The positions carry meaning for cmdTelop_Click: 0 is blinking, 1 the running text and 2 the
    // raised priority.
    const QString checks[3] = {QStringLiteral("点滅"), QStringLiteral("マーキー"), QStringLiteral("優先表示")};
    for (int i = 0; i < 3; ++i) {
        chkTelop[i] = new QCheckBox(checks[i], fraTelop);
        chkTelop[i]->setObjectName(QStringLiteral("chkTelop%1").arg(i));
        telop->addWidget(chkTelop[i], 1, 4 + i);
    }
    defaultOnFocus(txtTelop, cmdTelop);
    grid->addWidget(fraTelop, 0, 0, 1, 2);

    // The text beside the clock.
    auto* fraSubInfo = new QGroupBox(QStringLiteral("サブウインドウ"), panel);
    fraSubInfo->setObjectName(QStringLiteral("fraSubInfo"));
    auto* subInfo = new QHBoxLayout(fraSubInfo);
    txtSubInfo = new QLineEdit(fraSubInfo);
    txtSubInfo->setObjectName(QStringLiteral("txtSubInfo"));
    QPushButton* cmdSubInfo =
        button(QStringLiteral("cmdSubInfo"), QStringLiteral("送信"), &frmProducer::cmdSubInfo_Click);
    subInfo->addWidget(new QLabel(QStringLiteral("内容")));
    subInfo->addWidget(txtSubInfo, 1);
    subInfo->addWidget(cmdSubInfo);
    defaultOnFocus(txtSubInfo, cmdSubInfo);
    grid->addWidget(fraSubInfo, 1, 0, 1, 2);

    // The custom menu.
    auto* fraCuston = new QGroupBox(QStringLiteral("カスタム"), panel);
    fraCuston->setObjectName(QStringLiteral("fraCuston"));
    auto* custom = new QGridLayout(fraCuston);
    QPushButton* cmdCustom = button(QStringLiteral("cmdCustom"), QStringLiteral("送信"), &frmProducer::cmdCustom_Click);
    // The order has to follow CustomKind, since cmdCustom_Click tells the choices apart by list
    // position and not by caption.
    const QStringList kinds{QStringLiteral("なし"), QStringLiteral("スタートリスト"), QStringLiteral("成績"),
                            QStringLiteral("他のコンテンツ")};
    for (int i = 0; i < 4; ++i) {
        cboCommand[i] = new QComboBox(fraCuston);
        cboCommand[i]->setObjectName(QStringLiteral("cboCommand%1").arg(i));
        cboCommand[i]->addItems(kinds);
        cboCommand[i]->setCurrentIndex(KindNone);
        txtOption[i] = new QLineEdit(fraCuston);
        txtOption[i]->setObjectName(QStringLiteral("txtOption%1").arg(i));
        custom->addWidget(new QLabel(QStringLiteral("%1)").arg(i + 1)), i, 0);
        custom->addWidget(cboCommand[i], i, 1);
        custom->addWidget(txtOption[i], i, 2);
        defaultOnFocus(cboCommand[i], cmdCustom);
        defaultOnFocus(txtOption[i], cmdCustom);
    }
    custom->addWidget(cmdCustom, 4, 2, Qt::AlignRight);
    grid->addWidget(fraCuston, 2, 0, 2, 1);

    // Pages at once, and the rotation.
    auto* pages = new QGridLayout;
    txtStartList = new QLineEdit(panel);
    txtStartList->setObjectName(QStringLiteral("txtStartList"));
    pages->addWidget(txtStartList, 0, 0);
    pages->addWidget(button(QStringLiteral("cmdStartList"), QStringLiteral("スタートリストを表示"),
                            &frmProducer::cmdStartList_Click),
                     0, 1);
    txtResult = new QLineEdit(panel);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    pages->addWidget(txtResult, 1, 0);
    pages->addWidget(
        button(QStringLiteral("cmdResult"), QStringLiteral("成績速報を表示"), &frmProducer::cmdResult_Click), 1, 1);
    auto* withHtml = new QHBoxLayout;
    txtResultHtmlClass = new QLineEdit(panel);
    txtResultHtmlClass->setObjectName(QStringLiteral("txtResultHtmlClass"));
    txtResultHtmlSource = new QComboBox(panel);
    txtResultHtmlSource->setObjectName(QStringLiteral("txtResultHtmlSource"));
    txtResultHtmlSource->setEditable(true);
    withHtml->addWidget(txtResultHtmlClass);
    withHtml->addWidget(txtResultHtmlSource);
    pages->addLayout(withHtml, 2, 0);
    pages->addWidget(button(QStringLiteral("cmdResultWithHtml"), QStringLiteral("成績速報を半分表示"),
                            &frmProducer::cmdResultWithHtml_Click),
                     2, 1);
    txtPicture = new QComboBox(panel);
    txtPicture->setObjectName(QStringLiteral("txtPicture"));
    txtPicture->setEditable(true);
    pages->addWidget(txtPicture, 3, 0);
    pages->addWidget(button(QStringLiteral("cmdResultPic"), QStringLiteral("他のコンテンツを表示"),
                            &frmProducer::cmdResultPic_Click),
                     3, 1);
    grid->addLayout(pages, 2, 1);

    auto* rotation = new QHBoxLayout;
    // These buttons need no input, so a table of control methods replaces separate handlers. Note
    // that cmdStop calls SuspendScreen, which sends "Suspend" and not the "Stop" of StopScreen.
    const struct {
        const char* name;
        QString caption;
        void (clsScreenControl::*command)();
    } commands[] = {
        {"cmdSkip", QStringLiteral("次画面"), &clsScreenControl::SkipScreen},
        {"cmdNext", QStringLiteral("次内容"), &clsScreenControl::ChangeScreen},
        {"cmdStart", QStringLiteral("スタート"), &clsScreenControl::StartScreen},
        {"cmdStop", QStringLiteral("ストップ"), &clsScreenControl::SuspendScreen},
        {"cmdEnd", QStringLiteral("終了指示"), &clsScreenControl::EndScreen},
    };
    for (const auto& command : commands) {
        auto* made = new QPushButton(command.caption, panel);
        made->setObjectName(QLatin1String(command.name));
        made->setAutoDefault(false);
        // The method pointer is copied into the lambda because the table is local to this function
        // and gone by the time a button is clicked.
        connect(made, &QPushButton::clicked, this,
                [this, call = command.command] { (mScreenControl.get()->*call)(); });
        rotation->addWidget(made);
    }
    grid->addLayout(rotation, 3, 1);
    return panel;
}

// Registers the button that Return should press while the box has the focus. The event filter does
// the choosing when focus arrives; the key itself is wired up for line edits only, so for a combo
// box just the default button changes. A box that was not registered leaves the former choice in
// place.
void frmProducer::defaultOnFocus(QWidget* box, QPushButton* target)
{
    m_defaultFor.insert(box, target);
    box->installEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        connect(line, &QLineEdit::returnPressed, this, &frmProducer::returnPressed);
}

bool frmProducer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (QPushButton* target = m_defaultFor.value(watched)) {
            // The old default is cleared before the new one is set, so that no more than one
            // button is marked at a time.
            if (m_default)
                m_default->setDefault(false);
            m_default = target;
            target->setDefault(true);
            // With the whole host name selected, typing replaces it at once.
            if (watched == txtLogin)
                txtLogin->selectAll();
        }
    }
    // The event is passed on even when it was used here, as the box itself must still take the
    // focus.
    return QWidget::eventFilter(watched, event);
}

void frmProducer::returnPressed()
{
    // A plain window has no default button of its own: Return in a box
    // presses the one its focus chose.
    if (m_default)
        m_default->click();
}

void frmProducer::DataSet(const QString& ScreenName, QWidget* mainForm)
{
    // An empty name leaves the host the window loaded with, the one last used.
    if (!ScreenName.isEmpty()) {
        txtLogin->setText(ScreenName);
        // Takes the same path as the button, so the given name is also stored as the last host
        // used, and the connection attempt starts before the window is shown.
        cmdConnect_Click();
    }
    basCommonGeneral::ShowForm(this, 0, mainForm);
}

// Packs the colour with red in the lowest byte and blue in the third, the reverse of the usual
// #RRGGBB reading. Orange with red 255, green 128 and blue 0 gives 255 + 128 * 256 = 33023.
qint32 frmProducer::telopColor() const
{
    return qint32(m_telopColor.red() | (m_telopColor.green() << 8) | (m_telopColor.blue() << 16));
}

void frmProducer::cmdConnect_Click()
{
    m_config->setValue(ScreenKey, ServerNameItem, txtLogin->text());
    // The login panel goes before the attempt starts, which also prevents a second click
    // meanwhile. Hidden after the call instead, it would vanish for good if a failure were
    // announced during Connect, because the DisConnect event is what brings it back.
    picLogin->hide();
    mScreenControl->Connect(txtLogin->text(), QString(), false);
}

void frmProducer::cmdDisconnect_Click()
{
    // The panels are left alone here; they change when the control reports the end of the
    // connection.
    mScreenControl->DisConnect();
}

void frmProducer::cmdTelop_Click()
{
    if (txtTelop->text().isEmpty())
        return;
    // The longer time comes first in AddTelop, so box 1 is passed before box 0: the preset texts
    // give 15, then 5. The last argument is fixed, so this window sends no emergency captions.
    mScreenControl->AddTelop(txtTelop->text(), telopColor(), chkTelop[0]->isChecked(), chkTelop[1]->isChecked(),
                             seconds(txtTelopTime[1]), seconds(txtTelopTime[0]), chkTelop[2]->isChecked(), false);
}

void frmProducer::cmdSubInfo_Click()
{
    // Unlike a caption, an empty text is not held back here. The colour is fixed too; the colour
    // button applies to captions only.
    mScreenControl->SetClockTelop(txtSubInfo->text(), White);
}

void frmProducer::cmdCustom_Click()
{
    // MenuSend keeps the menu while disconnected, so without this reset a second click would add
    // the four rows to those left over. A result for M21, an unused row and a picture list "p.txt"
    // make "Result,Normal,Repeat,,M21;Picture,Normal,Repeat,,p.txt;".
    mScreenControl->MenuInit();
    for (int i = 0; i < 4; ++i) {
        switch (cboCommand[i]->currentIndex()) {
        case KindStartList:
            mScreenControl->MenuAddStartList(txtOption[i]->text(), false);
            break;
        case KindResult:
            mScreenControl->MenuAddResult(txtOption[i]->text());
            break;
        case KindPicture:
            mScreenControl->MenuAddPicture(txtOption[i]->text());
            break;
        default:
            break;
        }
    }
    mScreenControl->MenuSend();
}

void frmProducer::cmdStartList_Click()
{
    // The false has no effect, as ShowStartList asks for class-wise pages in either case; in the
    // custom menu the same argument does count.
    mScreenControl->ShowStartList(txtStartList->text(), false);
}

void frmProducer::cmdResult_Click()
{
    mScreenControl->ShowResult(txtResult->text());
}

void frmProducer::cmdResultWithHtml_Click()
{
    mScreenControl->ShowResultWithHtml(txtResultHtmlClass->text(), txtResultHtmlSource->currentText());
}

void frmProducer::cmdResultPic_Click()
{
    mScreenControl->ShowPicture(txtPicture->currentText());
}

void frmProducer::shpTelopColor_Click()
{
    const QPointer<frmProducer> self(this);
    const QColor chosen = m_colorChooser(this, m_telopColor);
    // The window can be closed, and thereby deleted, while the chooser is open, so no member may
    // be touched before this check.
    if (!self || !chosen.isValid())
        return;
    m_telopColor = chosen;
    shpTelopColor->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                     .arg(m_telopColor.name()));
}

void frmProducer::mScreenControl_Connect()
{
    picLogin->hide();
    picLogout->show();
    picMain->show();
    // The name is taken from the line and not from the login box, whose text need not be the host
    // in use.
    lblServer->setText(mScreenControl->HostValue() + QStringLiteral(" を制御中です"));
}

void frmProducer::mScreenControl_DisConnect()
{
    // Runs after a failed attempt as well as after a lost or ended connection, so the login panel
    // hidden by cmdConnect_Click returns in each case, with the host name still in its box.
    picLogin->show();
    picLogout->hide();
    picMain->hide();
}

void frmProducer::mScreenControl_CannnotConnect()
{
    // Only tells the operator; the panels are put right by the DisConnect event that follows a
    // failed attempt.
    m_messageBox(this, QMessageBox::Critical, windowTitle(), QStringLiteral("接続できません"));
}
