/*
 * Loads Qt's Japanese message catalogue and installs it on the application, which as the
 * translator's parent deletes it at its own end.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace QtTranslation {

bool InstallJapanese(QCoreApplication& application)
{
    // installTranslator keeps a pointer and takes no ownership, so the translator is allocated
    // with a parent to outlive this call.
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_ja" gathers the translations of every Qt module the programs use.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                          folder)) {
        qWarning().noquote() << "Qt's Japanese translation is not installed in" << folder;
        delete translator;
        return false;
    }
    application.installTranslator(translator);
    return true;
}

} // namespace QtTranslation
