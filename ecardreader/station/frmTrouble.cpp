/*
 * Notes a trouble with a card and sends it to the server as a single text of time, reason and
 * memo. The time label is filled once on opening and read back by record, so it serves as the
 * storage of that time. Enter in the memo field records the note, because eventFilter makes the
 * button the default while that field has the focus. Recording closes the dialog, which deletes
 * it.
 */
#include "frmTrouble.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <system/send/clsNetworkSend.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmTrouble::frmTrouble(clsNetwork* network, QWidget* parent)
    : QDialog(parent)
    , m_network(network)
{
    setWindowTitle(QStringLiteral("トラブル発生時刻記録"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // The trouble time is the moment the dialog opened, not the moment the
    // note is sent.
    lblTime = new QLabel(ProgramClock::now().toString(QStringLiteral("HH:mm:ss")), this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    layout->addWidget(lblTime);
    lstTrouble = new QListWidget(this);
    lstTrouble->setObjectName(QStringLiteral("lstTrouble"));
    lstTrouble->addItems({QString(), QStringLiteral("Ｅカード紛失"), QStringLiteral("Ｅカード読取不能"),
                          QStringLiteral("ゴールレーン間違い")});
    // The first row is blank, so a memo can be sent without one of the set reasons.
    lstTrouble->setCurrentRow(0);
    layout->addWidget(lstTrouble);
    layout->addWidget(new QLabel(QStringLiteral("備考欄にはＥカード番号やＩＤを入力してください。"), this));
    txtMemo = new QLineEdit(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    basCommonGeneral::installKeyFilter(txtMemo);
    txtMemo->installEventFilter(this);
    layout->addWidget(txtMemo);
    auto* buttons = new QHBoxLayout;
    cmdRecord = new QPushButton(QStringLiteral("記録"), this);
    cmdRecord->setObjectName(QStringLiteral("cmdRecord"));
    // Otherwise Qt would let Enter press this button from other fields of the dialog too.
    cmdRecord->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdRecord);
    layout->addLayout(buttons);

    connect(lstTrouble, &QListWidget::itemClicked, this, [this] { basCommonGeneral::SafeSetFocus(txtMemo); });
    connect(cmdRecord, &QPushButton::clicked, this, &frmTrouble::record);
}

void frmTrouble::SetMemoText(const QString& text)
{
    txtMemo->setText(text);
}

bool frmTrouble::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMemo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        cmdRecord->setDefault(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

void frmTrouble::record()
{
    const QListWidgetItem* row = lstTrouble->currentItem();
    // The trim removes the joining blank when one side is empty: no reason and the memo "500" give
    // "500", and nothing at all gives an empty reason, which is sent as well.
    const QString reason = ((row ? row->text() : QString()) + u' ' + txtMemo->text()).trimmed();
    // The note is one field: a "," of the memo must not split it.
    const QString note = CbasGeneral::CleanFieldValue(QStringLiteral("Ｅカードトラブル情報を記録しました。[時刻]")
                                                      + lblTime->text() + QStringLiteral(" [理由]") + reason);
    clsNetworkSend(m_network).SendKeyData(QStringLiteral("システム注意情報"), note);
    close();
}
