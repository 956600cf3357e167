/*
 * Forwards its calls to the process's one MessageBoard, which holds all the state, so what is set
 * through one instance also serves the others.
 */
#include "clsVezuvuMessageSystem.h"

#include "MessageBoard.h"

#include <QWidget>

clsVezuvuMessageSystem::clsVezuvuMessageSystem(QObject* parent)
    : QObject(parent)
{
    MessageBoard::instance().setCurrent(this);
}

clsVezuvuMessageSystem::~clsVezuvuMessageSystem()
{
    // The borrowed objects may go with this one; nothing may keep them.
    MessageBoard& board = MessageBoard::instance();
    // current() still returns this here, because a QPointer is cleared only later, in the QObject
    // destructor. An older instance that goes while a newer one is current leaves the board alone.
    if (board.current() == this || !board.current())
        board.reset();
}

void clsVezuvuMessageSystem::setNetworkSystemObject(clsVezuvuNetworkSystem* networkSystem)
{
    MessageBoard::instance().setNetworkSystem(networkSystem);
}

void clsVezuvuMessageSystem::setEventSystemObject(clsVezuvuEventSystem* eventSystem)
{
    MessageBoard::instance().setEventSystem(eventSystem);
}

void clsVezuvuMessageSystem::setMainFormObject(QObject* mainForm)
{
    auto* window = qobject_cast<QWidget*>(mainForm);
    // A null pointer, an object that is no widget and a child widget are all turned away, and the
    // form set before stays.
    if (window && window->isWindow())
        MessageBoard::instance().setMainForm(window);
}

void clsVezuvuMessageSystem::ShowMessageWindow()
{
    MessageBoard& board = MessageBoard::instance();
    if (!board.lineConnected())
        return;
    board.openMessageWindow();
}
