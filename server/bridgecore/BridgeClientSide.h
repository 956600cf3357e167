#pragma once

#include "BridgeEnd.h"

class clsNetwork;

// The client-side bridge: a main-line client of the target server that
// writes the source records it receives into the target server as its own
// changes, and follows, by the sync-tag records that come back through the
// target server, how far the target journal has got.
class BridgeClientSide : public BridgeEnd {
    Q_OBJECT
public:
    static const QString MalformedBatchText;
    static QString gapText(qint32 expected, qint32 first);

    explicit BridgeClientSide(QObject* parent = nullptr);

    // The main line to the target server (borrowed); batches go there.
    void setNetwork(clsNetwork* network) { m_network = network; }

    // A change record of the target data that the data model does not know;
    // only sync tags are looked at.
    void ExtraChangeDataArrival(const QString& keyword, const QString& value);
    void NetworkDisconnect() override;

    qint32 SyncTag() const { return m_syncTag; }
    bool CatchingUp() const { return m_catchingUp; }
    // The last tag this end has handed to the target server since the main
    // line connected; the target may not have journaled it yet.
    qint32 writtenTag() const { return m_writtenTag; }

protected:
    void dispatchOwn(const QString& command, const QString& body) override;
    void resetOwn() override;

private:
    void requestAfterSyncTag();
    void writeBatch(const QString& body);

    clsNetwork* m_network = nullptr;
    qint32 m_syncTag = 0;      // SyncTag
    bool m_catchingUp = false; // CatchingUp
    qint32 m_writtenTag = 0;
};
