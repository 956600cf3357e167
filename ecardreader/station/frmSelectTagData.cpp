/*
 * Shows the differing texts of one card in a list and keeps a copy of the highlighted one in
 * m_selected. SelectTagData fills the list and picks row 0, which runs rowChanged, so a choice
 * stands before the operator touches anything. ＯＫ only accepts, while cancel empties the choice
 * first, so the text alone tells a caller the outcome.
 */
#include "frmSelectTagData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectTagData::frmSelectTagData(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("データ選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("このＥカードのデータは以前読み込んだ際のデータと異なっています。"), this));
    layout->addWidget(new QLabel(QStringLiteral("採用するデータを選択してください。"), this));
    lstTagData = new QListWidget(this);
    lstTagData->setObjectName(QStringLiteral("lstTagData"));
    layout->addWidget(lstTagData);
    lblTagData = new QLabel(this);
    lblTagData->setObjectName(QStringLiteral("lblTagData"));
    lblTagData->setWordWrap(true);
    layout->addWidget(lblTagData);
    layout->addWidget(new QLabel(QStringLiteral("※通常は一番上の行を選択して下さい。"), this));
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(lstTagData, &QListWidget::currentRowChanged, this, &frmSelectTagData::rowChanged);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectTagData::cancel);
}

void frmSelectTagData::SelectTagData(const QStringList& texts)
{
    m_selected.clear();
    lstTagData->clear();
    lstTagData->addItems(texts);
    if (!texts.isEmpty())
        lstTagData->setCurrentRow(0);
}

void frmSelectTagData::rowChanged(int row)
{
    // Clearing the list can report row -1, for which item() gives null.
    if (row < 0)
        return;
    m_selected = lstTagData->item(row)->text();
    lblTagData->setText(m_selected);
}

void frmSelectTagData::cancel()
{
    // Emptied before reject(), so a slot run by the dialog's closing signals already finds no
    // choice.
    m_selected.clear();
    reject();
}
