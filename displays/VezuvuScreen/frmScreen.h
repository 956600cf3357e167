#pragma once

#include "ScreenCommand.h"
#include "ScreenContents.h"
#include "ScreenDisplay.h"
#include "ScreenSurface.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class ScreenCanvas;
class ScreenCaptions;
class ScreenPageSteps;
class ScreenRotation;
class ScreenTimer;
class basCommonClient;
class clsSubLineEventReceiver;
class clsVezuvuSubLineSystem;

// What the screen takes from its surroundings; each empty one means the
// real thing.
struct ScreenEnvironment {
    // The contents folder: "ScreenContents" beside the program.
    QString contentsFolder;
    // The page, caption and clock timers: QTimers.
    std::function<std::unique_ptr<ScreenTimer>()> makeTimer;
    // The time of day of the clock and the captions: the computer's, with
    // the difference a clock synchronisation kept for it.
    std::function<QDateTime()> now;
    // The page kinds' steps: the start lists, results and pictures of the
    // event the client holds.
    std::shared_ptr<ScreenPageSteps> pages;
};

// The live display screen's one window: an 800 x 600 composition of a page
// area and a caption band shown scaled, an HTML page over it when one is
// shown, and the login overlay in which the operator names the server. It
// applies the controllers' commands from the sub-line.
class frmScreen : public QMainWindow, public ScreenDisplay {
    Q_OBJECT
public:
    explicit frmScreen(basCommonClient& client, ScreenEnvironment environment = {}, QWidget* parent = nullptr);
    ~frmScreen() override;

    // Binds the sub-line's commands, resets the screen and, with a
    // connection value, connects; without one, asks for the server.
    void Form_Load(clsVezuvuSubLineSystem* subLine, const QString& connectionValue);

    bool FullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);
    bool CursorVisible() const { return m_cursorVisible; }
    void setCursorVisible(bool visible);
    bool LoginMode() const { return m_loginMode; }
    void setLoginMode(bool on);

    // ScreenDisplay
    void ShowPage(const QString& path) override;
    bool htmlShown() const override { return m_htmlShown; }
    void present(const QRect& area) override;

    // For the half result page: the browser beside the rows.
    void NavigateBrowser(const QString& path) override;
    void PlaceBrowser(const QRect& area) override;
    QRect browserArea() const { return m_browserArea; }
    QString lastUrl() const { return m_lastUrl; }

    // Applies one command of a controller (index: its slot, for replies).
    void applyCommand(qint32 index, const QString& key, const QString& value);

    ScreenSurface& surface() { return m_surface; }
    ScreenCaptions& captions() { return *m_captions; }
    ScreenRotation& rotation() { return *m_rotation; }
    const ScreenContents& contents() const { return m_contents; }
    ScreenTimer& pageTimer() { return *m_timData; }
    ScreenTimer& telopTimer() { return *m_timTelop; }
    ScreenTimer& clockTimer() { return *m_timClock; }
    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* serverBox() const { return m_txtServer; }
    QPushButton* loginButton() const { return m_cmbLogin; }
    // The picture file last shown as the background or page.
    QString shownPage() const { return m_shownPage; }

signals:
    // The window has closed: the program ends.
    void unloaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmbLogin_Click();
    void mDataEvent_NetworkConnect();
    void mDataEvent_NetworkDisconnect();
    void mSubLineEvent_DataArrival(qint32 index, const QString& key, const QString& value);
    void addPages(const QList<ScreenPageItem>& items);
    void windowedAppearance();
    void layoutChildren();
    void parkBrowser();

    basCommonClient& m_client;
    ScreenEnvironment m_environment;
    ScreenContents m_contents;
    ScreenSurface m_surface;
    std::unique_ptr<ScreenTimer> m_timData;
    std::unique_ptr<ScreenTimer> m_timTelop;
    std::unique_ptr<ScreenTimer> m_timClock;
    std::unique_ptr<ScreenCaptions> m_captions;
    std::unique_ptr<ScreenRotation> m_rotation;

    QPointer<clsVezuvuSubLineSystem> m_subLine;
    std::shared_ptr<clsSubLineEventReceiver> mSubLineEvent;

    ScreenCanvas* m_canvas = nullptr;
    QTextBrowser* m_browser = nullptr;
    QLabel* m_lblTitle[2] = {nullptr, nullptr};
    QLineEdit* m_txtServer = nullptr;
    QPushButton* m_cmbLogin = nullptr;
    QAction* m_mnuEnd = nullptr;
    QAction* m_mnuFullScreen = nullptr;

    bool m_fullScreen = false;
    bool m_cursorVisible = true;
    bool m_loginMode = false;
    bool m_htmlShown = false;
    bool m_unloaded = false;
    QString m_lastUrl;
    QString m_shownPage;
    QRect m_browserArea;
    qreal m_browserPoints = 12;
};
