/*
 * Builds a fixed-size window around a grid and its model, and ties the refills to the time the
 * window is open. The first show event subscribes to the receiver, fills the grid and centres the
 * window; the close event ends the subscription. In between, a change of the network refills the
 * grid and a disconnect closes the window. The subscribed flag marks one such opening.
 */
#include "frmNetworkInfo.h"

#include "NetworkInfoModel.h"

#include <common/ui/basCommonGeneral.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

const QString WindowFont = QStringLiteral("Noto Sans CJK JP");

} // namespace

frmNetworkInfo::frmNetworkInfo(clsNetwork* network, clsNetworkEventReceiver* receiver, QWidget* parent)
    : QWidget(parent), m_network(network), m_receiver(receiver)
{
    setObjectName(QStringLiteral("frmNetworkInfo"));
    setWindowTitle(QStringLiteral("ネットワーク情報"));
    // A fixed dialog frame with a title only: closed by its own button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Sizes are given in twips. The panel's 4695 by 3255 plus 60 on each side makes exactly 4815
    // by 3375, and the button is centred at 1800 + 1215 + 1800.
    setFixedSize(px(4815), px(3375));

    auto* shape1 = new QFrame(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(px(60), px(60), px(4695), px(3255));
    // Without this the palette colour set below would not be painted. The panel is created first,
    // so the grid and the button stack above it.
    shape1->setAutoFillBackground(true);
    QPalette grey = shape1->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    shape1->setPalette(grey);

    m_model = new NetworkInfoModel(network, this);
    m_grdNetwork = new QTableView(this);
    m_grdNetwork->setObjectName(QStringLiteral("grdNetwork"));
    m_grdNetwork->setGeometry(px(180), px(180), px(4455), px(2355));
    m_grdNetwork->setModel(m_model);
    m_grdNetwork->verticalHeader()->hide();
    m_grdNetwork->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdNetwork->setSelectionMode(QAbstractItemView::NoSelection);

    m_command1 = new QPushButton(QStringLiteral("閉じる"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(px(1800), px(2640), px(1215), px(555));
    m_command1->setFont(QFont(WindowFont, 12));
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmNetworkInfo::showEvent(QShowEvent* event)
{
    // A show event can also arrive while the window is already open, for instance on restoring it
    // from minimised. The flag then prevents a second pair of connections and leaves the window
    // where the user moved it.
    if (!m_subscribed) {
        subscribe();
        FillClientGrid();
        if (QWidget* owner = parentWidget())
            move(owner->frameGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

void frmNetworkInfo::closeEvent(QCloseEvent* event)
{
    unsubscribe();
    QWidget::closeEvent(event);
}

void frmNetworkInfo::subscribe()
{
    // Set even without a receiver, so that filling and centring still happen once per opening.
    m_subscribed = true;
    if (!m_receiver)
        return;
    connect(m_receiver, &clsNetworkEventReceiver::NetworkConstructionChange, this, &frmNetworkInfo::FillClientGrid);
    connect(m_receiver, &clsNetworkEventReceiver::NetworkDisconnect, this, &QWidget::close);
}

void frmNetworkInfo::unsubscribe()
{
    m_subscribed = false;
    // Drops both connections at once. If the receiver was destroyed earlier, the guarded pointer
    // is null and Qt has already removed them.
    if (m_receiver)
        disconnect(m_receiver, nullptr, this, nullptr);
}

void frmNetworkInfo::FillClientGrid()
{
    m_model->FillClientGrid();
    // The widths add up to 4200 twips against a grid of 4455, so 255 are left before the columns
    // outgrow it.
    static constexpr int Widths[NetworkInfoModel::ColumnCount] = {600, 1050, 1350, 1200};
    for (int column = 0; column < NetworkInfoModel::ColumnCount; ++column)
        m_grdNetwork->setColumnWidth(column, px(Widths[column]));
}
