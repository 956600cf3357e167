#include <server/bridgecore/basBridgeEnd.h>

#include <common/ui/ProgramStart.h>

#include <QApplication>

// The command line is the connection value of the main line ("host" or
// "host,password"); without one the login dialog asks for the server.
int main(int argc, char** argv)
{
    constexpr BridgeEnd::Role role = BridgeEnd::ServerSideRole;
    return ProgramStart::Run(argc, argv, basBridgeEnd::Usage(role), [](QApplication&, const QStringList& arguments) {
        return basBridgeEnd::Main(role, arguments);
    });
}
