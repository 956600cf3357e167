// A program started the way every program of the suite starts, that shows
// what the routine gave it: the texts Qt's own buttons carry and the
// arguments left to the program, one per line.
#include <common/ui/ProgramStart.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, ProgramUsage::mainLineClient(QStringLiteral("試験用")),
                             [](QApplication&, const QStringList& arguments) {
                                 QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                                                 QMessageBox::Yes | QMessageBox::No);
                                 QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
                                 QTextStream out(stdout);
                                 out << box.button(QMessageBox::Yes)->text() << '\n'
                                     << buttons.button(QDialogButtonBox::Cancel)->text() << '\n'
                                     << arguments.join(u'|') << '\n';
                                 return 0;
                             });
}
