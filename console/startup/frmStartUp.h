#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class QLabel;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsPrivateEventReceiver;

// The start-up window: shows the program and its version and, line by line,
// how far the loading has got, in front of the main window until the lists
// are first filled or the connection fails. Other programs show it as a
// plain splash and close it themselves.
class frmStartUp : public QDialog {
    Q_OBJECT
public:
    // What the window listens to and shows; each may be missing.
    struct Sources {
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsPrivateEventReceiver* privateReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        // "Server" or "Client", shown as the program type.
        QString programName;
        int versionMajor = 0;
        int versionMinor = 0;
        // Gets the focus when the window closes.
        QWidget* mainForm = nullptr;
    };

    explicit frmStartUp(const Sources& sources, QWidget* parent = nullptr);
    ~frmStartUp() override;

    // The progress line, shown at once: the start-up runs without returning
    // to the event loop.
    void setInfo(const QString& text);
    QString info() const;
    // Close when the line connects / when the main window's first refresh
    // ends.
    bool CloseByConnected = false;
    bool CloseByMainFormInit = false;

    // Hides the two program-type labels (a plain splash).
    void setProgramTypeVisible(bool visible);
    // Hides the version text and its shadow, before the window is shown.
    void setVersionVisible(bool visible);
    // "Ver." and the version as major + minor / 100 with two decimals.
    static QString VersionText(int major, int minor);

    // Hides the window, gives the main window the focus and lets pending
    // window events run.
    void closeStartUp();

private:
    // Places the labels and sizes the window to show every text whole.
    void fitToTexts();
    void dataStatusChange(const QString& item, const QString& value);
    void networkStatusChange(const QString& item, const QString& value);
    void privateEvent(const QString& key, const QString& value);

    Sources m_sources;
    std::array<QLabel*, 2> m_programType{};
    std::array<QLabel*, 2> m_version{};
    QLabel* m_info = nullptr;
    qint64 m_lastDots = 0;
};
