#pragma once

#include "Result.h"
#include "TextLineEnds.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// Adds lines at the end of a text file in the file's own encoding (UTF-16LE
// when it starts with FF FE, else code page 932) and with its own line ends
// (TextLineEnds), after ending the lines that stand unended at its end. The
// lines reach the file in one positioned write on an unbuffered descriptor,
// only at commit(): a failed or short write (a full disk) leaves no bytes
// waiting in a buffer that could land later, and the file is put back as it
// was, so the next line starts on a line of its own.
class LineAppender {
public:
    // How a missing or empty file is started.
    enum class NewFile { Cp932, Utf16 };
    // Writes bytes at an offset as pwrite does; a test stands a full disk in.
    using Writer = std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)>;

    LineAppender() = default;
    explicit LineAppender(Writer writer) : m_writer(std::move(writer)) {}
    LineAppender(const LineAppender&) = delete;
    LineAppender& operator=(const LineAppender&) = delete;
    ~LineAppender();

    // What a commit does with a last line that nothing ends. End gives it
    // the file's line end, as for a line a script left unended. KeepLast
    // writes the new lines before it and leaves it last and unended: a
    // write cut short must never be read as a line, and its bytes stay
    // where they are until they can be set aside. Chosen before open().
    enum class Unfinished { End, KeepLast };
    void setUnfinished(Unfinished how) { m_unfinishedHow = how; }

    // Opens the file, making it when missing; the file is closed at commit.
    Status open(const QString& path, NewFile newFile);
    // The same on a descriptor that the caller keeps open; created: the
    // caller made the file for these lines, so that commit syncs its name
    // and a failed one removes it, as for a file open() made.
    Status attach(int fd, const QString& path, NewFile newFile, bool created = false);

    // open() made the file, or the caller that attached it did.
    bool created() const { return m_created; }
    // The file held nothing: a caller adds its header line first.
    bool empty() const { return m_startSize == 0; }
    bool unicode() const { return m_unicode; }
    const TextLineEnds& ends() const { return m_ends; }
    qint64 size() const { return m_startSize; }
    // Where the file's last line starts when nothing ends it (a write cut
    // short), in bytes; size() when its last line is ended.
    qint64 unfinishedLineAt() const { return m_unfinishedAt; }
    // The lines at the file's end that the next commit ends first.
    bool needsFinish() const { return !m_finish.add.isEmpty(); }
    bool finishesLfLines() const { return m_finish.cut > 0; }

    void add(const QString& line);
    // Ends the unended lines (an unfinished last one as setUnfinished says)
    // and writes the lines added, then, when durable, waits until they are
    // on disk, and the name of a file open() made with them. On a failure the file is put back as it
    // was (a file open() made is removed again); damaged tells that even that
    // failed, so the file's end is no longer known.
    Status commit(bool durable, bool* damaged = nullptr);

    // Why the last open or commit failed, in the operator's words, without
    // the path.
    const QString& failureReason() const { return m_reason; }

    // Sets the attached or opened file's unfinished last line aside (a write
    // cut short by a kill, a power cut or a full disk, so never acknowledged
    // to anyone): its bytes go to a file of their own beside it, path +
    // ".cut1" (the next free number), on disk before the file loses them, and
    // the file keeps its whole lines; a file left with its byte-order mark
    // alone is emptied, to be started anew. The value: the new file's path,
    // or nothing when the last line is ended. A failure says what could not
    // be done and why, and leaves the file as it was. The file is opened or
    // attached again before lines are added to it.
    struct SetAside {
        QString path;
        qint64 bytes = 0;
    };
    Result<std::optional<SetAside>> setAsideUnfinishedLine();

    // Writes all of the bytes at the offset, through the writer when one is
    // given; false with errno set when the disk took them only in part.
    static bool writeAt(int fd, const QByteArray& bytes, qint64 offset, const Writer& writer = {});

    // The reason of a failed system call, in the operator's words.
    static QString systemErrorText(int error);
    // "ファイルに書き込めませんでした。", the path and the reason.
    static Status writeFailure(const QString& path, const QString& reason);

private:
    Status inspect(NewFile newFile);
    Status fail(const QString& reason);
    void closeOwned();

    Writer m_writer;
    Unfinished m_unfinishedHow = Unfinished::End;
    QString m_path;
    int m_fd = -1;
    bool m_owned = false;
    bool m_created = false;
    bool m_unicode = false;
    TextLineEnds m_ends = TextLineEnds::of(QString());
    qint64 m_startSize = 0;
    qint64 m_unfinishedAt = 0;
    TextLineEnds::Finish m_finish;
    qint64 m_writeAt = 0;       // where the finish and the lines are written
    QByteArray m_overwritten;   // the bytes from m_writeAt on, to put back on a failure
    QByteArray m_pending;
    QByteArray m_keptLast;      // the unfinished last line, written again behind the lines
    QString m_reason;
    struct stat m_info {};      // the file as inspect() found it
};
