#include "basLaunch.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    basLaunch launcher({QCoreApplication::applicationDirPath(), QString(), {}});
    if (!launcher.Main())
        return 1;
    return app.exec();
}
