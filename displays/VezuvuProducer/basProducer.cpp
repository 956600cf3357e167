#include "basProducer.h"

#include <common/CbasGeneral.h>
#include <function/publishing/screencontrol/frmProducer.h>

#include <QApplication>
#include <QLineEdit>

namespace basProducer {

QString ScreenName(const QStringList& arguments)
{
    return CbasGeneral::Trim(CbasGeneral::GetField(arguments.join(u' '), 1, QStringLiteral(",")));
}

frmProducer* Main(const QStringList& arguments, const std::function<void(frmProducer&)>& prepare)
{
    auto* window = new frmProducer;
    QObject::connect(window, &QObject::destroyed, qApp, [] { QApplication::closeAllWindows(); });
    if (prepare)
        prepare(*window);
    const QString name = ScreenName(arguments);
    // Started without a screen, the tool offers an empty box rather than the
    // screen last used: the launcher's entry names none on purpose.
    if (name.isEmpty()) {
        if (auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtLogin")))
            box->clear();
    }
    window->DataSet(name, nullptr);
    return window;
}

} // namespace basProducer
