#pragma once

#include "RelayResultFiles.h"
#include "RelayResultWindow.h"

#include <array>

class QCheckBox;
class QPushButton;

// "ファイル出力": writes the ticked relay classes' results in the ticked
// kinds, each file named in a save dialog, then logs the output once.
class frmRelayFile : public RelayResultWindow {
    Q_OBJECT
public:
    explicit frmRelayFile(RelayResultContext context, QWidget* parent = nullptr);
    ~frmRelayFile() override;

    QCheckBox* kindBox(RelayResultFiles::Kind kind) const { return m_kinds.at(kind); }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void cmdOK_Click();
    QString chooseFile(const QString& defaultName, RelayResultFiles::Kind kind);

    std::array<QCheckBox*, RelayResultFiles::KindCount> m_kinds{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QFileDialog* m_dlgOutput = nullptr;
};
