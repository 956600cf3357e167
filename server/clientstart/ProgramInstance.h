#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// Whether another copy of this program runs on the machine: a lock file in
// the user's runtime folder, held for as long as the object lives.
class ProgramInstance {
public:
    // An empty folder means the user's runtime folder.
    explicit ProgramInstance(const QString& programName, const QString& lockFolder = QString());
    ~ProgramInstance();
    ProgramInstance(const ProgramInstance&) = delete;
    ProgramInstance& operator=(const ProgramInstance&) = delete;

    // Takes the lock; false when another running copy holds it. A lock left
    // by a copy that died is taken over. Where no lock can be made at all,
    // nothing is known of other copies and the program may run.
    bool takeLock();

    // The lock's file.
    QString lockFile() const { return m_file; }
    // What a refused start tells the operator beneath the program's own
    // text: which lock stopped it, and how the same command starts beside
    // the running copy (a runtime folder of its own, as a second login on
    // the computer would have, and the settings folder this copy reads, so
    // the line works from any terminal), for a second station on one
    // computer. The event password after the host is left out.
    QString refusal(const QString& text, const QStringList& arguments) const;

private:
    QString m_programName;
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
};
