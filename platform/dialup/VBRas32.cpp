#include "VBRas32.h"

VBRas32::VBRas32(QObject* parent) : QObject(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(HangUpPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &VBRas32::PauseOver);
}

int VBRas32::RefreshEntries()
{
    QStringList names;
    const int result = listEntries(names);
    m_entryNames = result == 0 ? names : QStringList();
    return result;
}

int VBRas32::Dialup()
{
    quintptr handle = 0;
    const int result = dial(m_entry, m_userId, m_password, m_domain, handle);
    if (result != 0) {
        emit ConnectError(result);
        return result;
    }
    m_connection = handle;
    return 0;
}

int VBRas32::HangUp()
{
    const int result = hangUp(m_connection);
    m_connection = 0;
    m_pause.start();
    return result;
}

bool VBRas32::SeekEnumConns(const QString& entry, bool setProp)
{
    for (const ActiveConnection& connection : activeConnections()) {
        if (connection.entry != entry)
            continue;
        if (setProp) {
            m_entry = connection.entry;
            m_connection = connection.handle;
        }
        return true;
    }
    return false;
}

SystemDialup::SystemDialup(QObject* parent) : VBRas32(parent)
{
    RefreshEntries();
}

QString SystemDialup::ErrMsg(int rasErr) const
{
    if (rasErr == NotAvailable)
        return QStringLiteral("このコンピュータではダイアルアップ接続を使用できません");
    if (rasErr == InvalidHandle)
        return QStringLiteral("ダイアルアップ接続がありません");
    return QStringLiteral("ダイアルアップエラー %1").arg(rasErr);
}

int SystemDialup::listEntries(QStringList& names)
{
    names.clear();
    return 0;
}

int SystemDialup::dial(const QString&, const QString&, const QString&, const QString&, quintptr&)
{
    return NotAvailable;
}

int SystemDialup::hangUp(quintptr)
{
    return InvalidHandle;
}

QList<VBRas32::ActiveConnection> SystemDialup::activeConnections()
{
    return {};
}

FakeDialup::FakeDialup(QStringList entries, QObject* parent) : VBRas32(parent), m_entries(std::move(entries))
{
    RefreshEntries();
}

QString FakeDialup::ErrMsg(int rasErr) const
{
    return QStringLiteral("エラー %1").arg(rasErr);
}

int FakeDialup::listEntries(QStringList& names)
{
    names = m_entries;
    return 0;
}

int FakeDialup::dial(const QString& entry, const QString& userId, const QString& password, const QString& domain,
                     quintptr& handle)
{
    dials.append({entry, userId, password, domain});
    if (m_dialResult != 0)
        return m_dialResult;
    handle = m_nextHandle++;
    return 0;
}

int FakeDialup::hangUp(quintptr handle)
{
    hangUps.append(handle);
    return handle == 0 ? InvalidHandle : 0;
}
