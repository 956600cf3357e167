#include "clsVezuvuConfigSystem.h"

#include <common/ConfigStore.h>

#include <QMetaMethod>
#include <QtDebug>

#include <utility>

namespace {

const QString OptionKey = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");

} // namespace

clsVezuvuConfigSystem::clsVezuvuConfigSystem(QObject* parent)
    : QObject(parent)
{
    // A store that cannot be prepared shows up at the first write, which is
    // reported; reads then give the defaults.
    ConfigStore::createKey(OptionKey);
}

QString clsVezuvuConfigSystem::valueName(const QString& key, const QString& item)
{
    return (key + QLatin1Char('_') + item).toUpper();
}

QString clsVezuvuConfigSystem::Value(const QString& key, const QString& item) const
{
    return ConfigStore::readValue(OptionKey, valueName(key, item));
}

Status clsVezuvuConfigSystem::setValue(const QString& key, const QString& item, const QString& text)
{
    return setValues(key, {{item, text}});
}

Status clsVezuvuConfigSystem::setValues(const QString& key, const QList<std::pair<QString, QString>>& items)
{
    QList<std::pair<QString, QString>> values;
    for (const auto& [item, text] : items)
        values.append({valueName(key, item), text});
    if (values.isEmpty())
        return ConfigStore::writeValues(OptionKey, values);
    // While the store refuses, a value it holds already is no write that
    // could show the refusal over: it would otherwise end the run of
    // refusals and have the next one told again.
    if (m_refusing && ConfigStore::holds(OptionKey, values))
        return Status::success();
    const Status written = ConfigStore::writeValues(OptionKey, values);
    if (written) {
        m_refusing = false;
        return written;
    }
    // A store that refuses one value refuses the next click's too (a folder
    // made read-only, a full disk): the operator is told once, and again
    // only after a write has gone through.
    if (std::exchange(m_refusing, true))
        return written;
    QString what = QStringLiteral("設定「%1」").arg(values.first().first);
    if (values.size() > 1)
        what += QStringLiteral("ほか%1件").arg(values.size() - 1);
    const QString message = what + QStringLiteral("を保存できませんでした：") + written.error() + u'\n'
                            + QStringLiteral("設定を保存できるようになるまで、ほかの設定を保存できなくてもお知らせしません。");
    if (isSignalConnected(QMetaMethod::fromSignal(&clsVezuvuConfigSystem::valueWriteFailed)))
        emit valueWriteFailed(message);
    else
        qWarning().noquote() << message;
    return written;
}

QString clsVezuvuConfigSystem::Value2(const QString& key, const QString& item, const QString& defaultValue) const
{
    const QString stored = Value(key, item);
    return stored.isEmpty() ? defaultValue : stored;
}
