#pragma once

#include <function/grids/VezuvuGridTypeConst.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class ConsoleFunction;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QWidget;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsOptionControl;
class clsPrivateEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuEventSystem;

// The controller of the console's four list views: for each the grid type,
// the option value (a class name, "クラス順", ...) and the keys of its rows.
// It builds and refills the views through the function library, keeps the
// active view, the control bar's two combos and the list-view context menu
// in step, and refreshes the views when the data, the line or the operation
// history changes.
class clsMainGridControl : public QObject {
    Q_OBJECT
public:
    static constexpr int ViewCount = 4;

    // The main window's widgets the controller drives; borrowed.
    struct Widgets {
        QWidget* picMain = nullptr;
        std::array<QTableView*, ViewCount> grdMain{};
        std::array<QLabel*, ViewCount> lblGridTitle{};
        std::array<QWidget*, ViewCount> shpGridTitle{};
        QComboBox* cboKeyValue = nullptr;
        QComboBox* cboItemType = nullptr;
        QMenu* mnuMainGridRightClick = nullptr;
        // The option submenu "表示クラス変更" and the separator below it.
        QMenu* mnuMainGridSelect = nullptr;
        QAction* mnuMainGridDummy1 = nullptr;
        QAction* mnuMainGridActiveFix = nullptr;
    };
    // The program's objects; borrowed.
    struct Sources {
        ConsoleFunction* function = nullptr;
        clsVezuvuConfigSystem* config = nullptr;
        clsVezuvuEventSystem* events = nullptr;
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        clsPrivateEventReceiver* privateReceiver = nullptr;
        // Whether the main line is up.
        std::function<bool()> connected;
        QWidget* mainForm = nullptr;
    };

    // Binds to the widgets and the receivers and fills the type combo. The
    // context menu gets one entry per type that the console offers there.
    clsMainGridControl(const Widgets& widgets, const Sources& sources, QObject* parent = nullptr);
    ~clsMainGridControl() override;

    // True while the controller itself sets the combos.
    bool NoEvent = false;

    // The key of grid row r of view v (row 0 is the header): "" without
    // keys, for the header and beyond the last key.
    QString DblClick(int view, int row) const;
    bool MainGridActiveFix() const { return m_activeFix; }
    void setMainGridActiveFix(bool fixed);
    QString MainGridItem(int view) const;
    void setMainGridItem(int view, const QString& value);
    bool MainGridVisible(int view) const;
    void setMainGridVisible(int view, bool visible);
    int MainGridActiveIndex() const { return m_active; }
    // A view outside 0 to 3 is not taken.
    void setMainGridActiveIndex(int view);
    // The type of the active view.
    void setMainGridType(int gridType);
    int MainGridTypeOf(int view) const;
    void InitMainGrid(int view, int gridType);
    void RefreshControlBar();
    void RefreshContextClassMenu();
    void RefreshMainGrid(int view);
    void setOptionControl(clsOptionControl* options) { m_options = options; }

    // The row keys the last build or refill of a view gave; none while not
    // connected.
    const std::optional<QStringList>& rowKeys(int view) const;
    // The option entries of the context menu, entry 0 the placeholder.
    const QList<QAction*>& contextClassItems() const { return m_classItems; }
    // The type entries of the context menu, each with its type as data.
    const QList<QAction*>& contextTypeItems() const { return m_typeItems; }
    // The context menu's option entry n chosen.
    void ContextClassItem(int n);
    // The console's texts and colours of a grid type: the type combo's
    // entry and the title bar's colour (0x00BBGGRR).
    static QString TypeComboText(int gridType);
    static qint32 TitleBarColor(int gridType);

signals:
    // A double click on a view: the key of its row, for the detail window.
    void detailRequested(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitGridTypeList();
    void InitContextTypeMenu();
    void RefreshContextTypeMenu();
    void RefreshGridTitle(int view);
    void SetGridStyle(int view);
    QStringList optionList(int gridType) const;
    void raiseMainFormRefresh(const QString& value);
    bool isConnected() const;
    void writeSetting(const QString& item, const QString& value);

    void itemTypeChanged();
    void keyValueChanged();
    void mainDataRefresh();
    void networkConnect();
    void hideMainArea();
    void dataStatusChange(const QString& item, const QString& value);
    void networkConstructionChange();
    void privateEvent(const QString& key, const QString& value);
    void refreshViewsOfType(int gridType);
    void scrollToLastLine(int view);

    struct View {
        int type = VEZUVU_GRID_CLASS;
        QString item;
        std::optional<QStringList> keys;
        bool visible = false;
    };

    Widgets m_widgets;
    Sources m_sources;
    std::array<View, ViewCount> m_views;
    int m_active = -1;
    bool m_activeFix = false;
    clsOptionControl* m_options = nullptr;
    QList<QAction*> m_classItems;
    QList<QAction*> m_typeItems;
};
