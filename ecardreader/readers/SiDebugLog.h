#pragma once

#include <QString>

// SiDebug.log, the SPORTident link's plain trace of frames and card reads:
// code page 932 lines without time stamps, each appended and flushed on its
// own (the file opened and closed a line), so a crash loses no line. It lies
// in the program's folder unless a folder is given (tests give their own).
class SiDebugLog {
public:
    static constexpr auto FileName = "SiDebug.log";

    SiDebugLog() = default;
    explicit SiDebugLog(QString folder) : m_folder(std::move(folder)) {}

    QString folder() const;
    QString path() const;
    // A trace line that cannot be written is dropped: the trace must never
    // stop a card read.
    void write(const QString& line) const;

private:
    QString m_folder;
};
