#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// The stored design-time properties of a hosted control: values by name, in
// the order they were written. A value equal to its default is never stored,
// so a saved control holds only what its designer changed; reading a name
// that is not stored gives the default. A control tells its host through
// PropertyChanged which property it should save again.
class PropertyBag : public QObject {
    Q_OBJECT
public:
    explicit PropertyBag(QObject* parent = nullptr);

    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const;
    // Stores the value, or forgets the name when the value is its default.
    // A name written before keeps its place.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);
    void PropertyChanged(const QString& name);

    bool contains(const QString& name) const;
    // The stored names in writing order.
    QStringList names() const;
    void clear();

signals:
    void propertyChanged(const QString& name);

private:
    std::vector<std::pair<QString, QVariant>> m_values;
};
