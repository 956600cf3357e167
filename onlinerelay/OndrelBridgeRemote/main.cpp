#include "frmBridgeRemote.h"

#include <QApplication>

// The remote bridge of a reading point: no arguments; its log and
// Password.txt lie beside the program.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    frmBridgeRemote window(QCoreApplication::applicationDirPath());
    window.show();
    window.Form_Load();
    return app.exec();
}
