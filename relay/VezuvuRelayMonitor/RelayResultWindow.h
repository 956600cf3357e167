#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PrintDevice;
class QCheckBox;
class QPushButton;
class QGroupBox;
class QListWidget;
class QRadioButton;
class QHBoxLayout;
class QVBoxLayout;
class clsMainData;
class clsNetwork;
class clsRelayClassData;
class clsRelayData;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;

// What the relay result file and print windows need of the program: the
// main data and relay model, the configuration store for their options,
// the network for the operation log, the error object, and two stand-ins
// that tests replace (the save dialog and the printer).
struct RelayResultContext {
    const clsMainData* mainData = nullptr;
    std::shared_ptr<clsRelayData> relayData;
    clsVezuvuConfigSystem* config = nullptr;
    clsNetwork* network = nullptr;
    clsVezuvuErrorSystem* errors = nullptr;
    // Shows the save dialog as CbasControl::ShowFileDialog does; empty means
    // that one.
    std::function<QString(QFileDialog& dialog, int mode, const QString& title, const QString& filter)> chooseFile;
    // The device printed on; the program's current printer when null.
    PrintDevice* printDevice = nullptr;
};

// The display options of a relay result output, as the option controls of
// the file and print windows keep them.
struct RelayResultOptions {
    enum Rank { RankUnset, RankNone, RankOrder, RankPattern };

    bool coursePattern = false;
    bool sex = false;
    bool age = false;
    bool qualification = false;
    bool memo = false;
    bool teamCode = false;
    // RankUnset when the stored word is none of the three.
    Rank rank = RankUnset;

    // The choice the outputs follow: an unknown stored word shows no rank.
    Rank outputRank() const { return rank == RankUnset ? RankNone : rank; }
};

// The twin part of the relay result file and print windows: the class list
// at the right and the option controls, stored under "RELAY" with the
// window's item prefix ("FILE_" or "PRINT_") the moment they change.
class RelayResultWindow : public QDialog {
    Q_OBJECT
public:
    // The option items' defaults of one window, in the order of the check
    // boxes, then the rank word.
    struct Defaults {
        QString prefix;
        // "出力" or "印刷", the verb of the option labels.
        QString verb;
        QStringList checks;
        QString rank;
    };

    RelayResultWindow(RelayResultContext context, Defaults defaults, QWidget* parent);
    ~RelayResultWindow() override;

    // Ticks the class of that name only; a name not in the list clears
    // every entry.
    void setClassName(const QString& className);

    // The options as the controls show them.
    RelayResultOptions options() const;
    // The ticked classes in list order.
    QList<std::shared_ptr<clsRelayClassData>> tickedClasses() const;
    // Every class of the list, in its order.
    const QList<std::shared_ptr<clsRelayClassData>>& classes() const { return m_classes; }

    QListWidget* lstClass() const { return m_lstClass; }

protected:
    // The controls of the window's own left column go in here, above the
    // options.
    QVBoxLayout* leftColumn() const { return m_left; }
    QHBoxLayout* bottomRow() const { return m_bottom; }
    // A button of the bottom row in the windows' shared face, filled with
    // colour when one is given.
    QPushButton* bottomButton(const QString& name, const QString& text, const char* colour);
    const RelayResultContext& context() const { return m_context; }
    // Sends the operation-log line of an output with this tag.
    void sendOperationLog(const QString& tag) const;
    void raiseError(const QString& text) const;

private:
    void loadOptions();
    void storeCheck(const QString& item, bool checked);
    void storeRank();

    RelayResultContext m_context;
    Defaults m_defaults;
    QList<std::shared_ptr<clsRelayClassData>> m_classes;
    QListWidget* m_lstClass = nullptr;
    QList<QCheckBox*> m_checks;
    QGroupBox* m_fraRank = nullptr;
    QRadioButton* m_optRankOrder = nullptr;
    QRadioButton* m_optRankPattern = nullptr;
    QRadioButton* m_optRankNone = nullptr;
    QVBoxLayout* m_left = nullptr;
    QHBoxLayout* m_bottom = nullptr;
    bool m_loading = false;
};
