#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class basStandardFunction;
class clsScreenControl;

// Announces finishes and confirmed results as running captions on every live
// display screen of the event: it keeps one screen control for each screen
// client of the main line, follows the line's clients, and sends each caption
// to every screen that is connected. Made and released by the facade's
// TelopService switch.
class clsTelopServer : public QObject {
    Q_OBJECT
public:
    // Slot 0 stands for the main line's server (client index -1), slot i
    // for client index i.
    static constexpr int SlotCount = 101;

    explicit clsTelopServer(basStandardFunction& refs, QObject* parent = nullptr);
    ~clsTelopServer() override;

    // The control of a slot, or null; for tests and the facade's windows.
    clsScreenControl* control(int slot) const;

private:
    static qint32 clientIndex(int slot) { return slot == 0 ? -1 : slot; }
    bool isScreen(qint32 clientIndex) const;
    void connectSlot(int slot, const QString& clientName);
    void screensFound();
    void screensLost();
    void constructionChanged();
    void privateEvent(const QString& key, const QString& value);
    void statusChange(const QString& item, const QString& value);

    basStandardFunction& m_refs;
    std::array<std::unique_ptr<clsScreenControl>, SlotCount> m_slots;
};
