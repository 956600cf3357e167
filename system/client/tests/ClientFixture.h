#pragma once

#include <system/client/clsVezuvuClientSystem.h>
#include <system/client/frmLogin.h>
#include <system/client/frmWait.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace ClientTest {

// Lets closed windows go.
inline void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The open wait windows, wherever they are.
inline QList<frmWait*> waitWindows()
{
    QList<frmWait*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* wait = qobject_cast<frmWait*>(widget); wait && wait->isVisible())
            found << wait;
    return found;
}

inline frmLogin* loginWindow()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* login = qobject_cast<frmLogin*>(widget); login && login->isVisible())
            return login;
    return nullptr;
}

inline QString labelText(QWidget* window, const char* name)
{
    auto* label = window ? window->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

inline void click(QWidget* window, const char* name)
{
    auto* button = window ? window->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace ClientTest

// A client system on a fake line, in a fresh configuration store, with a
// main window. Error windows are recorded by their text as they are put on
// screen and then shown modeless, so no test waits for an operator.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_client = std::make_unique<clsVezuvuClientSystem>(FakeMainLine::factory(&m_line));
        m_main.show();
        m_client->setMainFormObject(&m_main);
        m_client->ErrorSystemObject()->setWindowPresenter([this](QWidget* window, bool, QWidget* owner) {
            m_errorWindows << window;
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
            window->setParent(owner, window->windowFlags());
            window->show();
        });
    }
    void TearDown() override
    {
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        for (frmWait* wait : ClientTest::waitWindows())
            delete wait;
        m_client.reset();
        ClientTest::settle();
    }

    ConfigDirScope m_config;
    FakeMainLine* m_line = nullptr;
    QWidget m_main;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    QStringList m_errors; // the text of each error window shown
    QList<QPointer<QWidget>> m_errorWindows;
};
