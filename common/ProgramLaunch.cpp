#include "ProgramLaunch.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace ProgramLaunching {

Status startDetached(const ProgramLaunch& launch)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Always set, so that a password this program was handed cannot reach a
    // program of an event that has none.
    environment.insert(QString::fromLatin1(PasswordVariable), launch.password);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(launch.program).absolutePath());
    if (process.startDetached())
        return Status::success();
    return Status::failure(process.errorString());
}

} // namespace ProgramLaunching
