#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

class MessageListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
struct clsMessageItem;

// The message window: the messages since the connection began, the chosen
// one in full below the grid, and a line to send a new one to every station
// that takes messages. A message from another station makes a banner blink
// for a few seconds. It deletes itself on closing, gives the main window the
// focus back and announces the closing as the private event "メッセージ".
class frmMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int BlinkIntervalMs = 300;
    static constexpr int BlinkTicks = 12;

    explicit frmMessage(QWidget* mainForm, QWidget* parent = nullptr);
    ~frmMessage() override;

    // What the banner's timer runs at each tick; tests call it directly.
    void timNewMessageTick();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void messageAdded(const clsMessageItem& item);
    void fitRows(int first, int last);
    void moveToRow(int row, bool toTop);
    void currentRowChanged(const QModelIndex& current);
    void showMessage(int row);
    void submitClicked();
    void startBlinking();
    void forget();

    QPointer<QWidget> m_mainForm;
    MessageListModel* m_model = nullptr;
    QTableView* m_grdMessage = nullptr;
    QWidget* m_picNewMessage = nullptr;
    QPlainTextEdit* m_txtName = nullptr;
    QPlainTextEdit* m_txtInfo = nullptr;
    QLineEdit* m_txtMyName = nullptr;
    QLineEdit* m_txtMessage = nullptr;
    QPushButton* m_cmbSubmit = nullptr;
    QLabel* m_lblTo = nullptr;
    QComboBox* m_cboTo = nullptr;
    QTimer m_timNewMessage{this};
    int m_tickCount = 0;
    bool m_moving = false;
    bool m_closed = false;
};
