#pragma once

// Library-internal: the write side of the relay class.

#include "clsRelayClassData.h"

class clsRelayDataPrivate;
class clsRelayTeamDataPrivate;

// The relay class as the relay model makes it; the section loaders and the
// restart record change classes through these.
class clsRelayClassDataPrivate final : public clsRelayClassData {
public:
    explicit clsRelayClassDataPrivate(const QString& relayClassName) : clsRelayClassData(relayClassName) {}

    // Only for a class the library made (all of them are).
    static clsRelayClassDataPrivate& get(clsRelayClassData& relayClass)
    {
        return static_cast<clsRelayClassDataPrivate&>(relayClass);
    }

    // The caller keeps it within 0 to 20.
    void setRunnerCount(qint32 count) { m_runnerCount = count; }
    void setStartTime(TimeValue time) { m_startTime = time; }
    // Leg 0 to 20; another throws std::out_of_range and changes nothing.
    void setUmStartStartTime(int index, TimeValue time);
    void setUmStartLimitTime(int index, TimeValue time);
    Collection<QString>& optionData() { return m_optionData; }

    // Makes the team this class's, adds it to the class's teams unless its
    // code is there already (silently: the model reports a taken code), and
    // registers it with the model.
    void AddTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team, clsRelayDataPrivate& model);
};
