#include "frmRelayIntermediate.h"

#include <relay/relaylive/clsRelayIntermediData.h>

#include <common/ui/basCommonGeneral.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>

#include <QComboBox>
#include <QPushButton>

namespace {

using basCommonGeneral::TwipsToPixels;

const QString GoalPoint = QStringLiteral("ゴール");

} // namespace

frmRelayIntermediate::frmRelayIntermediate(RelayMonitorObjects objects, QWidget* parent)
    : RelayViewWindow(std::move(objects), QStringLiteral("frmRelayIntermediate"), QStringLiteral("中間情報"),
                      {450, 990, 720, 2100, 510, 1200}, parent)
{
    m_cboOrder = new QComboBox(this);
    m_cboOrder->setObjectName(QStringLiteral("cboOrder"));
    m_cboPoint = new QComboBox(this);
    m_cboPoint->setObjectName(QStringLiteral("cboPoint"));
    m_cboOrder->move(TwipsToPixels(1560), TwipsToPixels(60));
    m_cboOrder->resize(TwipsToPixels(960), m_cboOrder->sizeHint().height());
    m_cboPoint->move(TwipsToPixels(2580), TwipsToPixels(60));
    m_cboPoint->resize(TwipsToPixels(1380), m_cboPoint->sizeHint().height());
    m_cboClass->resize(TwipsToPixels(1440), m_cboClass->height());
    m_cmdSave->setGeometry(TwipsToPixels(4020), TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(330));
    m_cmdPrint->setGeometry(TwipsToPixels(4500), TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(330));

    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmRelayIntermediate::cboClass_Click);
    connect(m_cboOrder, &QComboBox::currentIndexChanged, this, &frmRelayIntermediate::RefreshData);
    connect(m_cboPoint, &QComboBox::currentIndexChanged, this, &frmRelayIntermediate::RefreshData);

    // Load.
    resize(TwipsToPixels(6600), TwipsToPixels(4800));
    MakeClassList();
}

frmRelayIntermediate::~frmRelayIntermediate() = default;

void frmRelayIntermediate::MakeClassList()
{
    {
        const QSignalBlocker quietOrder(m_cboOrder);
        const QSignalBlocker quietPoint(m_cboPoint);
        m_cboOrder->clear();
        m_cboPoint->clear();
    }
    RelayViewWindow::MakeClassList();
}

void frmRelayIntermediate::cboClass_Click()
{
    const QString className = selectedClass();
    if (className.isEmpty())
        return;
    {
        const QSignalBlocker quietOrder(m_cboOrder);
        const QSignalBlocker quietPoint(m_cboPoint);
        m_cboOrder->clear();
        m_cboPoint->clear();
        if (m_objects.intermediModel)
            m_cboPoint->addItems(m_objects.intermediModel->IntermediatePointList(className));
        m_cboPoint->addItem(GoalPoint);
        // A class the relay configuration removed meanwhile has no legs.
        const clsRelayData* relay = m_objects.relayData.get();
        if (relay && relay->IsRelayClassExists(className)) {
            const int legs = relay->RelayClass(className)->RunnerCount();
            for (int leg = 1; leg <= legs; ++leg)
                m_cboOrder->addItem(QString::number(leg) + QStringLiteral("走"));
        }
        m_cboOrder->setCurrentIndex(-1);
        m_cboPoint->setCurrentIndex(-1);
    }
    RefreshData();
}

void frmRelayIntermediate::Timer_Timer()
{
    if (m_objects.connected && m_objects.connected())
        RefreshData();
}

void frmRelayIntermediate::RefreshData()
{
    const QString className = selectedClass();
    if (className.isEmpty() || m_cboOrder->currentIndex() < 0 || m_cboPoint->currentIndex() < 0)
        return;
    const TimeValue now = Now();
    setWindowTitle(className + QStringLiteral(" - ") + m_cboOrder->currentText() + QStringLiteral(" - ") +
                   m_cboPoint->currentText() + QStringLiteral(" - 中間情報"));
    const int leg = m_cboOrder->currentIndex() + 1;
    const int point = m_cboPoint->currentIndex() + 1;

    // A class the relay configuration removed since it was chosen shows an
    // empty table.
    const clsRelayData* relay = m_objects.relayData.get();
    const auto relayClass = relay && relay->IsRelayClassExists(className) ? relay->RelayClass(className) : nullptr;
    RelayIntermediList list;
    if (relayClass) {
        if (point == m_cboPoint->count())
            list = RelayViewText::GoalList(*relayClass, leg);
        else if (m_objects.intermediModel)
            list = m_objects.intermediModel->IntermediateItemList(className, leg, point);
    }
    showTable(RelayViewText::IntermediateTable(list, relayClass ? relayClass->StartTime() : TimeValue(), now));
}

QString frmRelayIntermediate::PrintBlock() const
{
    return RelayViewText::IntermediatePrintBlock(windowTitle(), m_table);
}
