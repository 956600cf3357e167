#pragma once

#include <data/ecard/clsEcardTagData.h>
#include <platform/sound/SoundPlayer.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

class clsEcardDataListener;
class clsEcardIDSelector;
class clsEcardRegister;
class clsEntryCodeList;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsRunnerData;
class clsSportIdentTipData;

// What the operator chose on the station's window for the reads to come.
struct CardReadChoices {
    bool notSend = false;    // show reads without registering them
    bool disq = false;       // every penalty shown and sent as "DISQ"
    bool inputId = false;    // the runner's ID is typed for each read
    bool inputEntry = false; // with the ID, the entry is looked up by card
    SoundKind ecardBeep = SoundKind::Beep; // for a runner with a management value
};

// The colours of the outcome box.
enum class CardReadColour {
    Good, // light yellow
    Bad,  // pink
};

// The face a read is shown on: the station's window, or a test's recorder.
class CardReadView {
public:
    virtual ~CardReadView() = default;

    virtual CardReadChoices choices() const = 0;
    // The REGNLY text (or card number) of the latest read.
    virtual void showLatestTag(const QString& text) = 0;
    virtual void showInfo(const QString& text, CardReadColour colour) = 0;
    // One line appended to the history, which scrolls to it.
    virtual void addHistory(const QString& line) = 0;
    // The runner's e-card management value; empty hides it.
    virtual void showEcardInfo(const QString& value) = 0;
    virtual void hideUnknownPanel() = 0;
    // The card of no runner; the panel only shows with showPanel.
    virtual void showUnknownCard(qint32 cardNumber, bool showPanel) = 0;
    virtual void playSound(SoundKind kind) = 0;
    // The choice among differing reads of one card; empty when cancelled.
    virtual QString chooseRead(const QStringList& texts) = 0;
    // "このＥカードに関連するデータが既にあります。上書きしますか？"; true for OK.
    virtual bool confirmOverwrite() = 0;
    virtual void message(const QString& text) = 0;
    // The ID box of the ID-entry mode: whether "入力" has locked it, its
    // text, asking for an ID (focus, light cyan) and letting it go (empty,
    // unlocked, the window's colour).
    virtual bool idLocked() const = 0;
    virtual QString typedId() const = 0;
    virtual void askForId() = 0;
    virtual void releaseId() = 0;
};

// The road of one card read at the station: the tag log and re-read test,
// the runner choice (or the typed ID), the course check, the outcome shown
// and the records sent. Its two waits, for a typed ID and for the relay of
// a card given with "登録", are states rather than nested event loops;
// reads arriving during a wait are kept in order and each is processed on
// its own afterwards, with its own ID.
class ProcessCardRead : public QObject {
    Q_OBJECT
public:
    // All borrowed from the station and kept for its run.
    struct Sources {
        clsMainData* mainData = nullptr;
        clsEcardDataListener* listener = nullptr;
        const clsEcardIDSelector* selector = nullptr;
        const clsEcardRegister* registrar = nullptr;
        const clsEntryCodeList* entryCodes = nullptr;
        clsNetwork* network = nullptr;
        // Ends the waits when the line drops and sees the relay of "登録".
        clsMainDataEventReceiver* dataEvents = nullptr;
    };
    enum class State { Idle, WaitingForId, WaitingForRegistration };

    ProcessCardRead(const Sources& sources, CardReadView& view, QObject* parent = nullptr);
    ~ProcessCardRead() override;

    // A read of the Emit reader, by its REGNLY text.
    void EmitCardRead(const QString& regnlyText);
    // A read by its card record; sourceText names a record that is not
    // valid.
    void CardRead(const clsEcardTagData& tagData, const QString& sourceText);
    void SportIdentRead(const std::shared_ptr<const clsSportIdentTipData>& tipData);

    // "入力" has locked the ID box: the waiting read goes on.
    void IdLocked();
    // "登録": the latest card of no runner given to the runner of the text.
    void RegisterUnknown(const QString& idText);
    // Both waits end; the reads kept are named in the history and dropped.
    void NetworkDisconnected();

    State state() const { return m_state; }
    qsizetype queuedReads() const { return qsizetype(m_queue.size()); }
    const clsEcardTagData& UnregisteredTagData() const { return m_unregistered; }

private:
    // One read kept in the queue: an Emit (or recalled) card record, or a
    // SPORTident card still to be translated for its runner.
    struct Pending {
        clsEcardTagData tagData;
        QString sourceText;
        std::shared_ptr<const clsSportIdentTipData> tip;
        // The runner "登録" gave the card to.
        std::optional<qint32> forcedId;
    };
    struct Read;

    void enqueue(Pending pending);
    void drain();
    void process(const Pending& pending);
    void processTag(const clsEcardTagData& tagData, const QString& sourceText, std::optional<qint32> forcedId);
    void processTip(const clsSportIdentTipData& tip);
    void takeTypedId();
    void finish(Read& read, std::shared_ptr<clsRunnerData> runner);
    void noRunner(Read& read);
    void cancel(Read& read);
    void checkRegistration();
    void refuse(const QString& text);

    Sources m_sources;
    CardReadView& m_view;
    State m_state = State::Idle;
    // Set while a read is on its road: a read arriving from a dialog's event
    // loop then waits its turn.
    bool m_busy = false;
    std::deque<Pending> m_queue;
    std::unique_ptr<Read> m_waiting;
    clsEcardTagData m_unregistered;
    qint32 m_registrationId = 0;
    qint32 m_registrationCard = 0;
};
