#pragma once

#include <QColor>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsScreenControl;
class clsVezuvuConfigSystem;

// The screen controller: connects to one live display screen through its own
// screen control and offers a button for every screen command. The function
// library and the stand-alone control tool show the same window.
class frmProducer : public QWidget {
    Q_OBJECT
public:
    // The operator's colour choice: the colour picked, or the start colour
    // when the dialog was cancelled. Tests answer it instead.
    using ColorChooser = std::function<QColor(QWidget* owner, const QColor& start)>;
    using MessageBoxFunction = std::function<void(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                                                  const QString& text)>;

    explicit frmProducer(QWidget* parent = nullptr);
    ~frmProducer() override;

    // Puts a name into the host box and connects; an empty name keeps the
    // host last used and does not connect. Then shows the window modeless,
    // owned by the main form when there is one.
    void DataSet(const QString& ScreenName, QWidget* mainForm = nullptr);

    void setColorChooser(ColorChooser chooser) { m_colorChooser = std::move(chooser); }
    void setMessageBox(MessageBoxFunction messageBox) { m_messageBox = std::move(messageBox); }
    // The swatch colour as the screens read colours (0x00BBGGRR).
    qint32 telopColor() const;
    clsScreenControl& screenControl() { return *mScreenControl; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLogin();
    QWidget* buildLogout();
    QWidget* buildMain();
    QPushButton* button(const QString& name, const QString& caption, void (frmProducer::*handler)());
    // The button Return presses while the box has the focus.
    void defaultOnFocus(QWidget* box, QPushButton* target);

    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdTelop_Click();
    void cmdSubInfo_Click();
    void cmdCustom_Click();
    void cmdStartList_Click();
    void cmdResult_Click();
    void cmdResultWithHtml_Click();
    void cmdResultPic_Click();
    void shpTelopColor_Click();
    void returnPressed();

    void mScreenControl_Connect();
    void mScreenControl_DisConnect();
    void mScreenControl_CannnotConnect();

    std::unique_ptr<clsVezuvuConfigSystem> m_config;
    std::unique_ptr<clsScreenControl> mScreenControl;
    ColorChooser m_colorChooser;
    MessageBoxFunction m_messageBox;
    QColor m_telopColor = Qt::white;
    QHash<QObject*, QPushButton*> m_defaultFor;
    QPointer<QPushButton> m_default;

    QWidget* picLogin = nullptr;
    QLineEdit* txtLogin = nullptr;
    QWidget* picLogout = nullptr;
    QLabel* lblServer = nullptr;
    QWidget* picMain = nullptr;
    QLineEdit* txtTelop = nullptr;
    QPushButton* shpTelopColor = nullptr;
    QLineEdit* txtTelopTime[2] = {};
    QCheckBox* chkTelop[3] = {};
    QLineEdit* txtSubInfo = nullptr;
    QComboBox* cboCommand[4] = {};
    QLineEdit* txtOption[4] = {};
    QLineEdit* txtStartList = nullptr;
    QLineEdit* txtResult = nullptr;
    QLineEdit* txtResultHtmlClass = nullptr;
    QComboBox* txtResultHtmlSource = nullptr;
    QComboBox* txtPicture = nullptr;
};
