/*
 * Builds the caution window and turns clicks into network messages. The constructor creates two
 * table models, puts each into a grid and ends with a first refresh; later ones come through
 * MainDataRefresh or RefreshData, and both lead to RefreshGrids. The click handlers take what they
 * need from the models' cell texts and the main data, then hand key and value pairs to a
 * clsNetworkSend. The handlers alter nothing on screen after sending, so a new state shows at a
 * later refresh, once the main data holds it. Giving a spare card a user starts in
 * grdYobi_DblClick, which settles the ID, and ends in SendSpareCardUser, which builds the
 * messages.
 */
#include "frmEcardCaution.h"

#include "EcardCautionModels.h"
#include "clsEcardControl.h"
#include "clsEcardPenacheck.h"
#include "frmRegnlyData.h"

#include <common/NumberText.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

namespace {

using basCommonGeneral::TwipsRect;

QFont buttonFont()
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    return font;
}

// The parent owns the view, so nothing has to delete it. Edit triggers are off because a
// double-click is handled by the window's own slots and must not open a cell editor.
QTableView* grid(QWidget* parent, const QString& name, const QRect& place)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setGeometry(place);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(basCommonGeneral::TwipsToPixels(255));
    return view;
}

// Each pair is a column and its width in twips, not pixels. The model must be set on the view
// first, since a view without columns has nothing to size.
void setWidths(QTableView* view, std::initializer_list<std::pair<int, int>> widths)
{
    for (const auto& [column, width] : widths)
        view->setColumnWidth(column, basCommonGeneral::TwipsToPixels(width));
}

} // namespace

// The main data and the e-card control must exist before this window is made, because the models
// are built from references to them. The data event receiver and the facade may be missing and are
// tested before use.
frmEcardCaution::frmEcardCaution(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmEcardCaution"));
    setWindowTitle(QStringLiteral("Ｅカード注意情報"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(TwipsRect(0, 0, 9915, 6555).size());
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(background);

    auto* label1 = new QLabel(QStringLiteral("遅刻情報"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(TwipsRect(240, 240, 1155, 195));
    QFont bold = label1->font();
    bold.setPointSize(9);
    bold.setBold(true);
    label1->setFont(bold);
    auto* label2 = new QLabel(QStringLiteral("予備Ｅカード情報"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(TwipsRect(240, 3420, 1455, 195));
    label2->setFont(bold);
    label2->hide();

    // Both models get this window as parent and live as long as it does, so the raw pointers stay
    // usable in each handler.
    m_lateness = new EcardLatenessModel(*refs.mainData, this);
    // The spare-card grid sits below the lateness grid rather than over its
    // lower rows, so that every lateness row can be scrolled to.
    m_grdChikoku = grid(this, QStringLiteral("grdChikoku"), TwipsRect(480, 480, 9075, 3120));
    m_grdChikoku->setModel(m_lateness);
    setWidths(m_grdChikoku, {{EcardLatenessModel::ColEcard, 720}, {EcardLatenessModel::ColId, 720},
                             {EcardLatenessModel::ColClass, 900}, {EcardLatenessModel::ColName, 1050},
                             {EcardLatenessModel::ColModify, 900}, {EcardLatenessModel::ColIrregular, 1050},
                             {EcardLatenessModel::ColConfirm, 720}});
    m_spare = new SpareCardModel(*refs.mainData, *refs.ecardControl, this);
    m_grdYobi = grid(this, QStringLiteral("grdYobi"), TwipsRect(480, 3720, 9075, 1395));
    m_grdYobi->setModel(m_spare);
    setWidths(m_grdYobi, {{SpareCardModel::ColEcard, 720}, {SpareCardModel::ColName, 1050},
                          {SpareCardModel::ColRefer, 1050}, {SpareCardModel::ColLog, 2340}});
    // Kept hidden until RefreshGrids has filled the model and shows it.
    m_grdYobi->hide();

    auto* label3 = new QLabel(QStringLiteral(
                                  "ゴールでＭＴＲ等を用いてＥカードを読み込んだ後、計センで再びＥカードを読みとった場合、記録一覧画面に"
                                  "遅刻の可能性を表す？マークが表示されることがあります。その場合、「？マークを表示しない」ボタンをクリックしてください。"),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(TwipsRect(480, 5280, 9075, 435));
    label3->setWordWrap(true);
    QPalette teal = label3->palette();
    teal.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x80));
    label3->setPalette(teal);

    // Captures this so that each button becomes a child of the window; the caller keeps a pointer
    // just to connect, fit or relabel it.
    auto button = [this](const QString& name, const QString& caption, const QRect& place) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(name);
        made->setGeometry(place);
        made->setFont(buttonFont());
        return made;
    };
    auto* command2 = button(QStringLiteral("Command2"), QStringLiteral("全て確認済にする"), TwipsRect(600, 5820, 2595, 555));
    m_command3 = button(QStringLiteral("Command3"), QStringLiteral("遅刻情報を無視する"), TwipsRect(3480, 5820, 2775, 555));
    auto* command1 = button(QStringLiteral("Command1"), QStringLiteral("閉じる"), TwipsRect(7920, 5820, 1515, 555));
    command1->setDefault(true);
    // The form's sizes were made for another platform's fonts: the title,
    // the note and the captions show whole in the font in use, what lies
    // below moving down and the window growing as it must.
    for (QWidget* text : std::initializer_list<QWidget*>{label1, label3, command2, m_command3, command1})
        CaptionFit::Fit(*text);

    connect(command1, &QPushButton::clicked, this, &QWidget::close);
    connect(command2, &QPushButton::clicked, this, &frmEcardCaution::Command2_Click);
    connect(m_command3, &QPushButton::clicked, this, &frmEcardCaution::Command3_Click);
    connect(m_grdChikoku, &QTableView::doubleClicked, this, &frmEcardCaution::grdChikoku_DblClick);
    connect(m_grdYobi, &QTableView::doubleClicked, this, &frmEcardCaution::grdYobi_DblClick);
    // Without a receiver the window still fills once below, and afterwards follows the data just
    // when RefreshData is called.
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh, this, &frmEcardCaution::RefreshGrids);
    // Has to come last: RefreshGrids uses both models, both grids and m_command3, which are null
    // until the lines above have run.
    RefreshGrids();
}

void frmEcardCaution::RefreshData()
{
    RefreshGrids();
}

// Rebuilds both grids and the caption of m_command3 from the current main data. It runs at the end
// of construction and again at each data refresh, possibly while a prompt of this window is open,
// so a handler must not rely on a row number across a prompt.
void frmEcardCaution::RefreshGrids()
{
    // Each grid frozen while it is rebuilt, so that it repaints once.
    m_grdChikoku->setUpdatesEnabled(false);
    m_lateness->refresh();
    m_grdChikoku->setUpdatesEnabled(true);
    m_grdYobi->setUpdatesEnabled(false);
    m_spare->refresh();
    m_grdYobi->setUpdatesEnabled(true);
    // The cursor goes back to the first row at each refresh, so a row the operator had selected is
    // not kept. An empty model has no row 0 to select, hence the count test.
    if (m_lateness->rowCount() > 0)
        m_grdChikoku->setCurrentIndex(m_lateness->index(0, EcardLatenessModel::ColId));
    if (m_spare->rowCount() > 0)
        m_grdYobi->setCurrentIndex(m_spare->index(0, SpareCardModel::ColUsed));
    m_grdYobi->show();
    // Every column as wide as its title and what it now holds.
    ColumnWidth::WidenToContents(*m_grdChikoku);
    ColumnWidth::WidenToContents(*m_grdYobi);
    // The caption names what a click will do, not the present state: while the marks are ignored
    // it offers to show them. Command3_Click tests the same flag, so the two must change together.
    m_command3->setText(m_refs.mainData->IgnoreEcardCautionMark() ? QStringLiteral("？マークを表示する")
                                                                 : QStringLiteral("？マークを表示しない"));
    // The two captions differ in length, so the button is fitted again after each change of text.
    CaptionFit::Fit(*m_command3);
}

// Walks the lateness rows and queues one confirmation for each whose confirm cell reads as
// unconfirmed. With ID 12 unconfirmed and ID 15 confirmed, the single entry is "12,True". The test
// compares the text the model displays, so a change of that wording in the model has to be made
// here as well.
void frmEcardCaution::Command2_Click()
{
    clsNetworkSend send(m_refs.network);
    for (int row = 0; row < m_lateness->rowCount(); ++row)
        if (m_lateness->text(row, EcardLatenessModel::ColConfirm) == u"未確認")
            send.AddKeyData(QStringLiteral("異常データ確認"),
                            m_lateness->text(row, EcardLatenessModel::ColId) + QStringLiteral(",True"));
    // One call after the loop sends the queued entries together rather than one message for each
    // runner.
    send.SendStock();
}

// Sends the opposite of the present flag: "False" while the marks are ignored, "True" while they
// are shown. The flag itself is not touched here, so the caption keeps its text until RefreshGrids
// reads a changed value.
void frmEcardCaution::Command3_Click()
{
    clsNetworkSend send(m_refs.network);
    send.SendKeyData(QStringLiteral("Ｅカード異常情報無視"),
                     m_refs.mainData->IgnoreEcardCautionMark() ? QStringLiteral("False") : QStringLiteral("True"));
}

// Opens the runner of the clicked row. A row whose card cell is empty is passed over before its ID
// is read.
void frmEcardCaution::grdChikoku_DblClick(const QModelIndex& index)
{
    if (!index.isValid() || m_lateness->text(index.row(), EcardLatenessModel::ColEcard).isEmpty())
        return;
    const qint32 id = m_lateness->idAt(index.row());
    if (m_refs.facade)
        m_refs.facade->ShowRunnerInfomation(id);
}

QString frmEcardCaution::askUser(const QString& defaultText, bool* accepted)
{
    return QInputDialog::getText(this, QStringLiteral("予備Ｅカード設定"), QStringLiteral("使用者のＩＤを入力してください"),
                                 QLineEdit::Normal, defaultText, accepted);
}

// What a double-click does depends on the column and on whether the card has a user. The log
// column opens the stored read. With a user, the ID column edits the assignment and the other
// columns open that runner; without one, they ask for an ID. An ID of 0 stands for "no user" from
// here through SendSpareCardUser.
void frmEcardCaution::grdYobi_DblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The row's values are taken now: a refresh while a prompt is open
    // rebuilds the grid under it.
    const int column = index.column();
    const qint32 card = m_spare->cardAt(index.row());
    const QString user = m_spare->text(index.row(), SpareCardModel::ColUserId);
    const QString log = m_spare->text(index.row(), SpareCardModel::ColLog);
    if (m_spare->text(index.row(), SpareCardModel::ColEcard).isEmpty())
        return;

    qint32 id = 0;
    if (!user.isEmpty() && column != SpareCardModel::ColLog) {
        if (column != SpareCardModel::ColUserId) {
            // The ID cell is text, so the number is taken from it again; the runner may be gone
            // from the main data by now, hence the IsIDExist test.
            const qint32 shown = NumberText::leadingWholeNumber(user);
            if (m_refs.mainData->IsIDExist(shown) && m_refs.facade)
                m_refs.facade->ShowRunnerInfomation(shown);
            return;
        }
        bool accepted = false;
        QString answer = askUser(user, &accepted);
        // Cancelling the input box and emptying it are handled alike: both lead to the question
        // whether the assignment is to be removed. No is the default button there, so a stray
        // Enter keeps the user.
        if (!accepted)
            answer.clear();
        if (answer.isEmpty()) {
            const auto sure = QMessageBox::question(this, windowTitle(),
                                                    QStringLiteral("使用者ＩＤ設定を取り消しますがよろしいですか？"),
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (sure != QMessageBox::Yes)
                answer = user;
        }
        // After a No the answer is the old user again, so the comparison below ends the handler
        // without sending. With user "12", typing 12 again ends the same way, while 15 goes on to
        // the existence test.
        id = NumberText::leadingWholeNumber(answer);
        if (QString::number(id) == user)
            return;
        // 0 passes without a lookup because it removes the user; another number has to belong to a
        // known runner.
        if (id != 0 && !m_refs.mainData->IsIDExist(id))
            return;
    } else {
        if (column == SpareCardModel::ColLog) {
            if (!log.isEmpty()) {
                // The window gets this one as its parent and is passed the text copied before, not
                // the grid's cell.
                auto* window = new frmRegnlyData(m_refs, this);
                window->Value(log);
            }
            return;
        }
        bool accepted = false;
        const QString answer = askUser(QString(), &accepted);
        // Here there is no user to remove, so 0 means that nothing usable was entered, and the
        // handler ends instead of sending it.
        id = accepted ? NumberText::leadingWholeNumber(answer) : 0;
        if (id == 0 || !m_refs.mainData->IsIDExist(id))
            return;
    }
    SendSpareCardUser(card, id);
}

// Queues the assignment first and, where the stored read can be scored for the runner, adds the
// log, finish and leg records. A card without a read, a removed user or a failed check still sends
// the assignment alone.
void frmEcardCaution::SendSpareCardUser(qint32 card, qint32 id)
{
    clsNetworkSend send(m_refs.network);
    send.AddKeyData(QStringLiteral("Ｅカード予備使用者"), QString::number(card) + u',' + QString::number(id));
    // The read comes from the e-card control at this moment, not from the grid, so one that
    // arrived while the prompt was open is used.
    const QString log = m_refs.ecardControl->SpareCardLog(card);
    // The read is re-scored for the user, as if made with the user's own
    // card: the user's class and start, the user's records. Cancelling the
    // user, or a user without a card of their own, leaves nobody to score
    // it for.
    if (!log.isEmpty() && id != 0 && m_refs.mainData->IsIDExist(id)) {
        const qint32 ownCard = m_refs.mainData->RunnerData(id)->EcardNum();
        if (ownCard != 0) {
            QString copy = log;
            // The brackets are part of the search so that a card number is not matched inside a
            // longer one. With spare card 250 and own card 1234, "(250)" becomes "(1234)", while
            // "(1250)" stays as it is.
            copy.replace(u'(' + QString::number(card) + u')', u'(' + QString::number(ownCard) + u')');
            clsEcardPenacheck check(*m_refs.mainData, *m_refs.ecardControl);
            // The check has to run before AbnormalData and the field texts are read, since they
            // describe its outcome. A read found abnormal adds no records.
            check.CheckForRunner(copy, id);
            if (!check.AbnormalData) {
                send.AddKeyData(QStringLiteral("Ｅカードログ"), check.EcardLogFields(id));
                send.AddKeyData(QStringLiteral("自動計時データ"), check.AutoTimingFields(id));
                send.AddKeyData(QStringLiteral("ラップ"), check.LapFields());
            }
        }
    }
    // Sent once at the end, so the assignment and the records that follow from it leave in one go.
    send.SendStock();
}
