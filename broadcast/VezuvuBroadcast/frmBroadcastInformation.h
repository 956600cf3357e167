#pragma once

#include "frmBroadcastView.h"

class QCheckBox;
class QListWidget;

// The overall report: a running text log of finishes and radio passings as
// they arrive, one line each, never rebuilt. Two boxes switch each kind of
// line on or off.
class frmBroadcastInformation : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastInformation(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastInformation"); }

    QStringList Lines() const;
    // The height of one line of the list, in pixels.
    int LineHeight() const { return m_lineHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);
    void mPrivateEvent_PrivateEvent(const QString& key, const QString& value);
    void addLine(const QString& line);
    int measureLineHeight();

    BroadcastViewContext m_context;
    QCheckBox* m_chkIntermediate = nullptr;
    QCheckBox* m_chkFinish = nullptr;
    QListWidget* m_lstBroadcast = nullptr;
    int m_lineHeight = 1;
    // Where the list starts: under the boxes, however tall they are.
    int m_listTop = 0;
    // Set while the window height is being snapped, so the resize this
    // causes is not handled again.
    bool m_resizing = false;
};
