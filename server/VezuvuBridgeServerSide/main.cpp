#include <server/bridgecore/basBridgeEnd.h>

#include <common/ui/QtTranslation.h>

#include <QApplication>

// The command line is the connection value of the main line ("host" or
// "host,password"); without one the login dialog asks for the server.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    return basBridgeEnd::Main(BridgeEnd::ServerSideRole, QApplication::arguments().mid(1));
}
