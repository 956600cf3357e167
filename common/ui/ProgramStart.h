#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QApplication;
class QTextStream;

// How a program of the suite is called: what its answer to "--help" shows,
// and which switches it takes.
struct ProgramUsage {
    struct Line {
        // A switch with its other spellings ("-p, /p"), an argument or a setting.
        QString name;
        QString text;
    };

    // What follows the program's name, e.g. "[ホスト[,パスワード]]".
    QString synopsis;
    // One line on what the program is.
    QString summary;
    QList<Line> arguments;
    QList<Line> switches;
    // Settings of Vezuvu.ini's [Option] that matter for starting it.
    QList<Line> settings;
    // Further notes, one per line.
    QStringList notes;
    // How the program's own parser compares its switches: a program that
    // takes "-a" alone must see "-A" refused, never started as a value.
    Qt::CaseSensitivity switchCase = Qt::CaseInsensitive;

    // The usage of a program that joins the main line with the server's host
    // and the event password as "host,password".
    static ProgramUsage mainLineClient(const QString& summary);

    // Whether the argument is one of the program's switches, in the letter
    // case the program compares them in.
    bool knows(const QString& argument) const;
    // The whole answer to "--help" for the program of that name.
    QString text(const QString& program) const;
};

// The start every program of the suite runs through, so none misses a step:
// the command line is answered first (usage, or refusal of an unknown
// switch: no window, no display needed), then the application is made with
// Qt's own texts in Japanese, then the program runs.
namespace ProgramStart {

// What the command line asks before the program may start: nullopt when it
// is to run; otherwise the usage or the refusal has been written (to out or
// err) and this is the program's exit code. "--help" asks for the usage
// anywhere; so does "-h", unless the program takes "-h" itself and another
// of its switches stands beside it. Any other argument starting with "-"
// that is not a switch of the program is refused, never taken as a value.
std::optional<int> AnswerCommandLine(const QString& program, const QStringList& arguments, const ProgramUsage& usage,
                                     QTextStream& out, QTextStream& err);

// The arguments without Qt's own options ("-platform offscreen", "-style
// fusion", ...), which the application takes for itself.
QStringList WithoutQtOptions(const QStringList& arguments);

// The routine every main() calls: answers the command line, makes the
// application, installs Qt's Japanese translation, and runs the program
// with its arguments (without the program's name and Qt's own options).
int Run(int& argc, char** argv, const ProgramUsage& usage,
        const std::function<int(QApplication& application, const QStringList& arguments)>& program);

} // namespace ProgramStart
