#pragma once

#include <QObject>

#include <functional>
#include <memory>

// One service that a switch of the facade turns on and off: on makes its
// object, off releases it, and asking for the state it is already in does
// nothing, so a second "on" never makes a second server or printer.
class ServiceHolder {
public:
    // Makes the service's object, started; null when it cannot start.
    using Factory = std::function<std::unique_ptr<QObject>()>;

    ServiceHolder() = default;
    ~ServiceHolder();
    ServiceHolder(const ServiceHolder&) = delete;
    ServiceHolder& operator=(const ServiceHolder&) = delete;

    // Without a factory switching on leaves the service off.
    void setFactory(Factory factory) { m_factory = std::move(factory); }

    void set(bool on);
    bool isOn() const { return m_object != nullptr; }
    QObject* object() const { return m_object.get(); }

private:
    Factory m_factory;
    std::unique_ptr<QObject> m_object;
};
