#pragma once

#include <QString>

#include <QtGlobal>

#include <memory>

namespace Vantrel2 {

class clsVantrel2;
class _clsVantrel2Ui;

// The state every object of the library shares: the current data set (the
// root made last), the comment of the last failed file operation and the
// record serial counter. The library runs on its caller's one thread.
class VantrelContext {
public:
    static VantrelContext& instance();

    // Null once the current root has been released: objects that reach the
    // classes through it then find none.
    std::shared_ptr<clsVantrel2> currentRoot() const { return m_currentRoot.lock(); }
    void setCurrentRoot(const std::shared_ptr<clsVantrel2>& root) { m_currentRoot = root; }

    QString errorComment() const { return m_errorComment; }
    void setErrorComment(const QString& text) { m_errorComment = text; }

    // The windows of the library: the host's when it gave one, else the
    // library's own (made on first use).
    std::shared_ptr<_clsVantrel2Ui> ui();
    void setUi(std::shared_ptr<_clsVantrel2Ui> ui) { m_ui = std::move(ui); }
    bool hasHostUi() const { return m_ui != nullptr; }

    // The next record number; a 32-bit count that wraps as the stored
    // numbers always did.
    qint32 nextSerialNum()
    {
        m_serialCounter = quint32(m_serialCounter) + 1u;
        return m_serialCounter;
    }
    void resetSerialCounter() { m_serialCounter = 0; }

private:
    std::weak_ptr<clsVantrel2> m_currentRoot;
    QString m_errorComment;
    std::shared_ptr<_clsVantrel2Ui> m_ui;
    std::shared_ptr<_clsVantrel2Ui> m_ownUi;
    qint32 m_serialCounter = 0;
};

} // namespace Vantrel2
