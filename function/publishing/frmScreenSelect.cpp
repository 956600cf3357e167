/*
 * Offers the connected clients whose program type marks them as screens, and opens the controller
 * for the chosen one. Form_Load takes a snapshot of the client names at each showWindow, so
 * clients that come or go while the window is open do not change the list. The connect button and
 * a double-click share Command1_Click, which passes on only the name and then closes the window.
 */
#include "frmScreenSelect.h"

#include <common/ui/basCommonGeneral.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/network/clsNetwork.h>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmScreenSelect::frmScreenSelect(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmScreenSelect"));
    setWindowTitle(QStringLiteral("スクリーン端末"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    lstScreen = new QListWidget(this);
    lstScreen->setObjectName(QStringLiteral("lstScreen"));
    auto* connectButton = new QPushButton(QStringLiteral("接続"), this);
    connectButton->setObjectName(QStringLiteral("Command1"));
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("Command2"));
    connect(connectButton, &QPushButton::clicked, this, &frmScreenSelect::Command1_Click);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A double-click also makes its row current, so the slot can read currentItem and ignore the
    // item the signal carries.
    connect(lstScreen, &QListWidget::itemDoubleClicked, this, &frmScreenSelect::Command1_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connectButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstScreen, 1);
    layout->addLayout(buttons);
    setFixedSize(basCommonGeneral::TwipsToPixels(3525), basCommonGeneral::TwipsToPixels(2670));
}

void frmScreenSelect::showWindow()
{
    Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmScreenSelect::Form_Load()
{
    lstScreen->clear();
    // Without a network the list stays empty, and the connect button then only closes the window.
    if (!m_refs.network)
        return;
    // The server (index -1) is not offered: a screen runs on a station.
    const qint32 count = m_refs.network->WinSockCount();
    for (qint32 index = 1; index <= count; ++index) {
        const QString name = m_refs.network->ClientName(index);
        // The tag may stand anywhere in the program type, and an entry with an empty name is
        // skipped.
        if (!name.isEmpty() && m_refs.network->ClientProgramType(index).contains(QStringLiteral("<SCREEN>")))
            lstScreen->addItem(name);
    }
    if (lstScreen->count() > 0)
        lstScreen->setCurrentRow(0);
}

void frmScreenSelect::Command1_Click()
{
    // The facade call could destroy this window, for instance by letting events run, so the
    // guarded pointer is tested before close() touches it.
    const QPointer<frmScreenSelect> self(this);
    if (QListWidgetItem* chosen = lstScreen->currentItem(); chosen && m_refs.facade)
        m_refs.facade->ShowScreenController(chosen->text());
    if (self)
        close();
}
