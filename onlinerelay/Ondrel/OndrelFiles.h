#pragma once

#include <common/LineAppender.h>
#include <common/Result.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The relay server's files beside the program: the day file of reads
// ("yyyymmdd.dat") and the log ("yyyymmdd.log"), in code page 932 with
// CR LF. Each line is opened, appended and closed at once, so every line is
// on disk as soon as it is made. A line goes in whole or not at all, behind
// a last line ended first (LineAppender), and the day file is read with the
// line ends it has (TextLineEnds).
class OndrelFiles {
public:
    explicit OndrelFiles(QString folder) : m_folder(std::move(folder)) {}

    QString folder() const { return m_folder; }
    QString dayFilePath(const QDate& date) const;
    QString logFilePath(const QDate& date) const;

    // A failure's text is the reason alone, in the operator's words; the
    // caller names the file.
    // Appends the record to the day file of the moment's date. A last line
    // that no line end finishes (one whose set-aside failed at the start,
    // or a write that could not be taken back) is set aside first; when it
    // still cannot be, the record goes in before it, and it stays the
    // file's unended last line: it is never closed into a read.
    struct ReadAppend {
        Status written;
        std::optional<LineAppender::SetAside> setAside; // set aside now
        QString notSetAside;                            // why it could not be
    };
    ReadAppend appendRead(const QDateTime& at, const QString& record) const;
    // Appends "yyyy/MM/dd HH:mm:ss," and the text to the log of the
    // moment's date.
    Status appendLog(const QDateTime& at, const QString& text) const;
    // The day file's records, trimmed, empty ones left out; nullopt when
    // there is no day file for the date, or when it cannot be read (then
    // error says why). A last line that no line end finishes is never one
    // of them: its write was cut short, so no client ever had it.
    std::optional<QStringList> loadDay(const QDate& date, QString* error = nullptr) const;
    // Sets the day file's unfinished last line aside, as the start of a run
    // finds it after a power cut or a kill in the middle of a write (a
    // fragment such as "10:02:0" or "10:02:00,2" would be served as a read
    // of a card never read): its bytes go to the day file's name + ".cut1"
    // (the next free number), and the file keeps its whole lines, so the
    // next read is appended as a line of its own. Nothing when there is no
    // day file or its last line is ended.
    Result<std::optional<LineAppender::SetAside>> setAsideUnfinishedRead(const QDate& date) const;

    // A test stands a full disk in for the writes.
    void setWriter(LineAppender::Writer writer) { m_writer = std::move(writer); }

private:
    Status appendLine(const QString& path, const QString& line, bool durable) const;

    QString m_folder;
    LineAppender::Writer m_writer;
};
