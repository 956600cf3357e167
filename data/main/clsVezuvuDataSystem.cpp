#include "clsVezuvuDataSystem.h"
#include "clsVezuvuDataSystem_p.h"

#include "clsGoalEvent_p.h"
#include "clsMainDataEventReceiver_p.h"
#include "clsMainData_p.h"
#include "clsOpenDatabase_p.h"

#include <algorithm>
#include <vector>

namespace {

// Data system objects alive in the process, oldest first.
std::vector<clsVezuvuDataSystemPrivate*>& liveDataSystems()
{
    static std::vector<clsVezuvuDataSystemPrivate*> systems;
    return systems;
}

} // namespace

clsVezuvuDataSystemPrivate::clsVezuvuDataSystemPrivate()
    : m_mainData(std::make_unique<clsMainDataPrivate>(this)),
      m_openDatabase(std::make_unique<clsOpenDatabasePrivate>()),
      m_goalEvent(std::make_unique<clsGoalEvent>(*this))
{
    liveDataSystems().push_back(this);
    m_ownReceiver = newReceiver(QString::fromLatin1(LibraryName));
}

clsVezuvuDataSystemPrivate::~clsVezuvuDataSystemPrivate()
{
    auto& systems = liveDataSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

clsVezuvuDataSystemPrivate* clsVezuvuDataSystemPrivate::current()
{
    const auto& systems = liveDataSystems();
    return systems.empty() ? nullptr : systems.back();
}

std::shared_ptr<clsMainDataEventReceiver> clsVezuvuDataSystemPrivate::newReceiver(const QString& hostName)
{
    clsVezuvuDataSystemPrivate* system = current();
    if (!system)
        return nullptr;
    auto receiver = std::make_shared<clsMainDataEventReceiverPrivate>();
    system->m_receivers.add(receiver, hostName);
    return receiver;
}

void clsVezuvuDataSystemPrivate::RaiseMainDataStatusChange(const QString& item, const QString& value) const
{
    raise([&](clsMainDataEventReceiverPrivate& r) { r.RaiseMainDataStatusChange(item, value); });
}

void clsVezuvuDataSystemPrivate::RaiseExtraChangeDataArrival(const QString& keyword, const QString& value) const
{
    raise([&](clsMainDataEventReceiverPrivate& r) { r.RaiseExtraChangeDataArrival(keyword, value); });
}

clsVezuvuDataSystem::clsVezuvuDataSystem(QObject* parent)
    : QObject(parent), m_private(std::make_unique<clsVezuvuDataSystemPrivate>())
{
}

clsVezuvuDataSystem::~clsVezuvuDataSystem() = default;

std::shared_ptr<clsMainDataEventReceiver> clsVezuvuDataSystem::NewReceiver(const QString& hostName)
{
    return clsVezuvuDataSystemPrivate::newReceiver(hostName);
}

clsMainData& clsVezuvuDataSystem::MainDataObject() const
{
    return m_private->mainData();
}

clsOpenDatabase& clsVezuvuDataSystem::OpenDataObject() const
{
    return m_private->openDatabase();
}
