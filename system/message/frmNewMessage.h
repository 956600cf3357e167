#pragma once

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
struct clsMessageItem;

// The pop-up that tells the operator a message has come: the newest one,
// with buttons to the message window and to close. At most one is open; it
// deletes itself on closing and gives the main window the focus back.
class frmNewMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmNewMessage(QWidget* mainForm, QWidget* parent = nullptr);
    ~frmNewMessage() override;

    // "【 From: station  sender 】" and the text on the next line.
    static QString headedText(const clsMessageItem& item);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void messageAdded(const clsMessageItem& item);
    void fitToText();
    void historyClicked();
    void forget();

    QPointer<QWidget> m_mainForm;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_close = nullptr;
    bool m_closed = false;
};
