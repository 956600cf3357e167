#include "frmRelayFile.h"

#include <common/ui/CbasControl.h>
#include <data/main/clsMainData.h>
#include <data/relay/clsRelayClassData.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString OutputTag = QStringLiteral("【リレーファイル出力】 ");

} // namespace

frmRelayFile::frmRelayFile(RelayResultContext context, QWidget* parent)
    : RelayResultWindow(std::move(context),
                        {QStringLiteral("FILE_"),
                         QStringLiteral("出力"),
                         {QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True"),
                          QStringLiteral("True"), QStringLiteral("True")},
                         QStringLiteral("Pattern")},
                        parent)
{
    setObjectName(QStringLiteral("frmRelayFile"));
    setWindowTitle(QStringLiteral("ファイル出力"));

    auto* lblKind = new QLabel(QStringLiteral("出力形式"), this);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    leftColumn()->addWidget(lblKind);
    for (int k = 0; k < RelayResultFiles::KindCount; ++k) {
        const auto& info = RelayResultFiles::info(RelayResultFiles::Kind(k));
        auto* box = new QCheckBox(QString::fromUtf8(info.label), this);
        box->setObjectName(QString::fromLatin1(info.checkBox));
        box->setChecked(k == RelayResultFiles::TeamHtml);
        leftColumn()->addWidget(box);
        m_kinds[k] = box;
    }

    m_cmdOK = bottomButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), "#C0FFC0");
    m_cmdOK->setDefault(true);
    m_cmdCancel = bottomButton(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"), nullptr);
    bottomRow()->addWidget(m_cmdOK);
    bottomRow()->addWidget(m_cmdCancel);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmRelayFile::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_dlgOutput = new QFileDialog(this);
    m_dlgOutput->setObjectName(QStringLiteral("dlgOutput"));
    m_dlgOutput->setOption(QFileDialog::DontUseNativeDialog, true);
}

frmRelayFile::~frmRelayFile() = default;

QString frmRelayFile::chooseFile(const QString& defaultName, RelayResultFiles::Kind kind)
{
    const auto& info = RelayResultFiles::info(kind);
    m_dlgOutput->selectFile(defaultName);
    const QString title = QString::fromUtf8(info.title);
    const QString filter = QString::fromUtf8(info.filter);
    if (context().chooseFile)
        return context().chooseFile(*m_dlgOutput, 2, title, filter);
    return CbasControl::ShowFileDialog(*m_dlgOutput, 2, title, filter);
}

void frmRelayFile::cmdOK_Click()
{
    const RelayResultOptions chosen = options();
    if (context().mainData) {
        // Proposed over every class, ticked or not, so a class's name stays
        // the same from one output to the next.
        QStringList names;
        for (const auto& relayClass : classes())
            names << relayClass->RelayClassName();
        const QStringList stems = RelayResultFiles::DefaultFileStems(names);
        for (const auto& relayClass : tickedClasses()) {
            const QString stem = stems.value(classes().indexOf(relayClass));
            for (int k = 0; k < RelayResultFiles::KindCount; ++k) {
                const auto kind = RelayResultFiles::Kind(k);
                if (!m_kinds[k]->isChecked() || !RelayResultFiles::HasTeams(*relayClass, kind))
                    continue;
                const QString path =
                    chooseFile(stem + QString::fromUtf8(RelayResultFiles::info(kind).suffix), kind);
                if (path.isEmpty())
                    continue;
                // The file is made right after its dialog, from the data as
                // it stands then; one that fails leaves nothing behind and
                // the others still go out.
                const Status written = RelayResultFiles::WriteFile(
                    path, RelayResultFiles::FileText(kind, *context().mainData, *relayClass, chosen));
                if (!written)
                    raiseError(written.error());
            }
        }
    }
    sendOperationLog(OutputTag);
    accept();
}
