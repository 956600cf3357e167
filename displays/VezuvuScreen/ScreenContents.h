#pragma once

#include <QString>

#include <optional>

// The contents folder of the screen: its pictures, HTML pages and picture
// definition files. Every name that arrives in a command is resolved here
// and must stay inside the folder.
class ScreenContents {
public:
    // folder: the folder itself; a missing one is created, a failure to do so
    // leaves its files missing.
    explicit ScreenContents(const QString& folder);

    // "ScreenContents" beside the running executable.
    static QString besideExecutable();

    // The folder, ending with "/".
    QString folder() const { return m_folder; }
    // A file of the screen's own ("Logo.gif", "Main.gif", "Login.gif").
    QString file(const QString& name) const { return m_folder + name; }

    // A name taken from a command as a path inside the folder, or nothing
    // when it would reach out of it: "..", absolute paths, drive letters and
    // URL schemes are refused, and the screen treats them as missing files.
    std::optional<QString> resolve(const QString& name) const;

    // The replies to the two list requests: bare names joined with ",", in
    // the order the file system gives them. Names holding "," ";" or "|"
    // are left out: no command could name them, and a "|" would end the
    // reply early.
    QString ContentsList() const;
    QString HtmlList() const;

private:
    QString list(const QString& pattern) const;

    QString m_folder;
};
