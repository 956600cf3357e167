/*
 * Keeps name and value pairs in a vector searched from the front by exact name, so the writing
 * order survives, and passes change notices on as a signal without looking at the stored values.
 */
#include "PropertyBag.h"

#include <algorithm>

PropertyBag::PropertyBag(QObject* parent) : QObject(parent) {}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&name](const auto& entry) { return entry.first == name; });
    return it == m_values.end() ? defaultValue : it->second;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&name](const auto& entry) { return entry.first == name; });
    if (value == defaultValue) {
        // Going back to the default must also drop an entry stored earlier; erase on end() would
        // be undefined, so a name never written just returns.
        if (it != m_values.end())
            m_values.erase(it);
        return;
    }
    if (it != m_values.end())
        it->second = value;
    else
        m_values.emplace_back(name, value);
}

void PropertyBag::PropertyChanged(const QString& name)
{
    emit propertyChanged(name);
}

bool PropertyBag::contains(const QString& name) const
{
    return std::any_of(m_values.begin(), m_values.end(),
                       [&name](const auto& entry) { return entry.first == name; });
}

QStringList PropertyBag::names() const
{
    QStringList result;
    for (const auto& entry : m_values)
        result << entry.first;
    return result;
}

void PropertyBag::clear()
{
    m_values.clear();
}
