/*
 * Checks how the host's objects reach the facade: first the order of the setters, on a fake that
 * records them, then the result on the real facade, including that a second initialisation keeps
 * the same one.
 */
#include "basCommonFunction.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records the setters in the order they come, with what each was given.
class FunctionStartFakeFacade {
public:
    void MainFormObject(const QVariant& form) { calls << (form.value<QObject*>() == expectedForm ? "MainForm" : "MainForm?"); }
    void ConfigSystemObject(clsVezuvuConfigSystem* o) { calls << name("Config", o); }
    void DataSystemObject(clsVezuvuDataSystem* o) { calls << name("Data", o); }
    void ErrorSystemObject(clsVezuvuErrorSystem* o) { calls << name("Error", o); }
    void EventSystemObject(clsVezuvuEventSystem* o) { calls << name("Event", o); }
    void NetworkSystemObject(clsVezuvuNetworkSystem* o) { calls << name("Network", o); }
    // SetHostObjects does not call this; if it did, the extra "Name" entry would break the
    // comparison of the list.
    void NameSystemObject(void*) { calls << "Name"; }

    QObject* expectedForm = nullptr;
    QStringList calls;

private:
    // A null object is recorded with a question mark, such as "Network?", so one comparison
    // catches a missing object as well as a wrong order.
    static QString name(const char* what, const void* given) { return QString::fromLatin1(what) + (given ? "" : "?"); }
};

class FunctionStartTest : public ::testing::Test {
protected:
    // Filled by hand, because ClientHost calls accessors such as ConfigSystem(), while the client
    // system used here names them ConfigSystemObject() and so on.
    StandardFunctionHost host()
    {
        StandardFunctionHost made;
        made.mainForm = &mainForm;
        made.config = client.ConfigSystemObject();
        made.data = client.DataSystemObject();
        made.errors = client.ErrorSystemObject();
        made.events = client.EventSystemObject();
        made.network = client.NetworkSystemObject();
        return made;
    }

    // Declared before the client, so that the configuration folder is set up before the client is
    // constructed and lasts until it is destroyed.
    ConfigDirScope config;
    QWidget mainForm;
    clsVezuvuClientSystem client;
};

TEST_F(FunctionStartTest, TheObjectsGoToTheFacadeWithTheNetworkLast)
{
    FunctionStartFakeFacade fake;
    fake.expectedForm = &mainForm;
    basCommonFunction::SetHostObjects(fake, host());
    EXPECT_EQ(fake.calls, (QStringList{"MainForm", "Config", "Data", "Error", "Event", "Network"}));
}

TEST_F(FunctionStartTest, TheFacadeIsMadeOnceAndInitialisedByTheLastSetter)
{
    // A local object, so its facade is gone before the fixture's window and client, which it only
    // borrows.
    basCommonFunction start(host());
    EXPECT_EQ(start.StandardFunction(), nullptr);
    start.InitStandardFunction();
    clsVezuvuStandardFunction* facade = start.StandardFunction();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->SetMask(), clsVezuvuStandardFunction::AllSystemFlags | clsVezuvuStandardFunction::MainFormFlag)
        << "no name database handed over";
    EXPECT_EQ(facade->references().mainForm, &mainForm);
    EXPECT_NE(facade->references().ecardControl, nullptr) << "the initialiser ran";
    start.InitStandardFunction();
    EXPECT_EQ(start.StandardFunction(), facade);
}

} // namespace
