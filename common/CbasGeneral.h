#pragma once

#include "Collection.h"
#include "Result.h"
#include "TimeValue.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QIODevice;

// The general helpers every deliverable uses: files and paths, fields,
// fixed-width column text, typed time texts, reading event-folder text files,
// small collection operations and character width conversion.
namespace CbasGeneral {

// Files and folders ------------------------------------------------------

// True when the path names a file, readable or not (a locked or protected
// file still exists); false for a folder, a missing file or a bad name.
bool IsFileExist(const QString& path);
// True when something (a folder or a file) exists at the path; one trailing
// separator is ignored.
bool IsFolderExist(const QString& path);

// Both "/" and "\" separate path components: names typed on Windows stations
// travel in the event data, while this system's own separator is "/".
QString AddPathDelimiter(const QString& path);
QString RemovePathDelimiter(const QString& path);
// The part after the last separator; empty when the path ends with one.
QString GetFileName(const QString& path);
// The extension of the file-name part, lower-cased, without its dot: empty
// for an existing folder, for a name without a dot, and when a separator
// ("\", "/" or ":") comes before any dot ("C:\My.dir\file" gives "").
// Enclosing double quotes are dropped first.
QString GetFileExtension(const QString& path);
// The path without the dot and extension of its file-name part; unchanged
// when that part has none.
QString RemoveExtension(const QString& path);
// The part up to and including the last separator; empty when there is none.
QString GetFolderName(const QString& path);
// One file name built from event data (a class name, a title, a key),
// cleaned of path separators, "..", leading dots, wildcards, the characters
// : | < > ' " and control characters, so that it names a file inside
// whatever folder it is joined to. Never give it a folder the operator chose:
// that is kept as chosen (see FileInFolder).
QString MakeValidFileName(const QString& name);
// The file names of a set of data-built names that share one folder (the
// classes of a page run), in the order given: each cleaned as
// MakeValidFileName cleans it, and where names would meet (alike once
// cleaned, or apart only in letter case or character width, which file
// systems and browsers may fold), the second and later get "_2", "_3", ...
// behind, so every name keeps a file of its own. The same names in the same
// order always give the same file names. A name that cleaning leaves empty
// (".") is "_", and a long one is cut to 200 bytes of UTF-8 at a whole
// character, so the file system takes every file of it. When each name is the stem of
// several files (a class's ".htm" and "_c.htm"), endings lists what follows
// the stem in each, and no file of one stem meets a file of another.
QStringList MakeValidFileNames(const QStringList& names, const QStringList& endings = {});
// The data-built name, cleaned, inside the folder as the operator chose it;
// empty when nothing of the name is left.
QString FileInFolder(const QString& folder, const QString& name);

// The lines of an event-folder text file, UTF-16LE with its mark or code
// page 932. Nothing (no list at all) for a missing file; a failure for a file
// that exists but cannot be read. Lines end as TextLineEnds decides for the
// file: at CR LF, when the first line ends with CR LF, an LF or CR alone
// between two CR LF staying in its line and every LF behind the last CR LF
// ending one; at every LF when it ends with an LF alone; at every CR when it
// ends with a CR alone and no LF follows anywhere. A file
// ending in a line end gives an empty last line; an empty file gives an
// empty list.
Result<std::optional<QStringList>> ReadTextLines(const QString& path, bool removeQuotes);
// The bytes of the file at the path, as ReadTextLines reads them; none where
// there is no such file.
Result<std::optional<QByteArray>> ReadFileBytes(const QString& path);
// The lines of an event file's bytes as ReadTextLines reads them; the
// bytes are let go before the lines are cut.
QStringList TextLines(QByteArray bytes, bool removeQuotes);
// The rows of a list's bytes (Class.dat, Startlist.dat, ...): its lines as
// TextLines reads them, a line end left inside a line ending a row where it
// parts two whole rows (TextLineEnds::rows), as ListEncoding cuts the list.
QStringList TextRows(QByteArray bytes, bool removeQuotes);
// Writes the text and CR LF as UTF-16LE at the end of an open file (or any
// device open for writing), the way lines are added to the event files that
// begin with the UTF-16LE mark. The device stays open; a short or failed
// write is a failure.
Status AppendUnicodeLine(QIODevice& file, const QString& text);
// A folder path, ending with a separator, for path read against baseFolder:
// ".." climbs one folder, "." goes back to baseFolder itself. A path that is
// absolute already (it begins with a separator, names a drive or holds a
// doubled separator) comes back unchanged apart from its trailing separator,
// as does any path against a network base (one with a doubled separator).
// Climbing above the base's first segment leaves the relative rest. Both
// separators are read; the folders worked out here are joined with "/".
QString GetAbsolutePath(const QString& path, const QString& baseFolder);
// The folder path as written relative to baseFolder, the way the configured
// event folder is kept: "./" when both are the same folder, "../" for each
// folder of the base left behind, then the rest of the path, each folder
// with "/" behind it. Components compare exactly, since letter case tells
// folders apart here. A path or base with a doubled separator (a network
// path), or one sharing no component with the base, comes back unchanged
// apart from its trailing separator.
QString GetRelativePath(const QString& path, const QString& baseFolder);

// Texts and fields -------------------------------------------------------

// Leading and trailing plain blanks removed; a full-width blank is kept, as
// it may belong to a name.
QString Trim(const QString& text);
QString RemoveSpaces(const QString& text);
// Non-overlapping occurrences scanned from the left; 0 for an empty find text.
int CountString(const QString& text, const QString& find);
// The fieldNo-th piece (from 1) of text split at delimiter, untrimmed.
QString GetField(const QString& text, int fieldNo, const QString& delimiter);
QString CutTail(const QString& text, int length, const QString& tail = QString());
QString CutHead(const QString& text, int length, const QString& head = QString());
QString UpperCaseAscii(const QString& text);
// "A" to "Z" become small letters; full-width letters and the rest stay.
QString LowerCaseAscii(const QString& text);
// A record as an error or note text quotes it: at most its first
// RecordQuoteLength characters, then "…". A window laying out a record of
// megabytes would freeze the program that shows it.
inline constexpr int RecordQuoteLength = 200;
QString QuoteRecord(const QString& record);

// Values that go into a change record, a message or an event file have no
// escaping, so their separators are replaced with their full-width forms
// ("," ";" "|" become "，" "；" "｜") and control characters with a blank.
QString CleanFieldValue(const QString& text);

// Cuts text at the first occurrence of find: before and after it, each
// trimmed of blanks; without one (or with an empty find) before is the whole
// text and after is empty. trimBoth trims both outputs in every case.
void SplitAtFirst(const QString& text, const QString& find, QString& before, QString& after,
                  bool trimBoth = false);

// The text without its first and last character when it is at least two
// characters long and both are double quotes; otherwise unchanged.
QString RemoveQuotes(const QString& text);

// Column text ------------------------------------------------------------

// Bytes of the text in code page 932.
int ByteLength(const QString& text);
// The part of the text from column start (from 1) that is length columns
// wide; a two-column character cut by the window becomes one blank.
QString MidByteWidth(const QString& text, int start, int length);
// The text cut or padded with blanks to width bytes of code page 932, as a
// print layout's columns take it. A text that is too long keeps its start;
// a two-byte character cut in half becomes a blank at the end.
QString AlignByteWidth(const QString& text, int width, bool alignRight, bool trimFirst);

// Width and kana ---------------------------------------------------------

QString ToHalfWidth(const QString& text, bool letters = true, bool digits = true, bool space = true,
                    bool symbols = true, bool toUpper = false, bool toLower = false);
// ASCII, the blank and half-width katakana to their full-width forms (a
// half-width kana followed by its voiced mark becomes one character).
QString ToFullWidth(const QString& text);
// Full-width katakana and kana punctuation to half-width katakana (a voiced
// kana becomes its base and a mark); other characters are kept.
QString HalfWidthKana(const QString& text);
QString KatakanaToHiragana(const QString& text);
QString HiraganaToKatakana(const QString& text);

// Text order of lists and rankings: the Japanese locale's order, ignoring
// letter case, character width and the difference of hiragana and katakana.
// Negative, 0 or positive.
int CompareText(const QString& a, const QString& b);

// Times ------------------------------------------------------------------

// Renders a value with a date and time pattern: "h"/"hh" hour, "n"/"nn"
// minute, "s"/"ss" second, "yyyy" (or "yy") year, "m"/"mm" month, "d"/"dd"
// day, "\" makes the next character literal ("yyyy/mm/dd hh:nn:ss",
// "yyyy年mm月dd日"). The value is rounded to the second first. The time
// tokens show the time of day, a negative value the time of day of its
// magnitude; the date tokens show the calendar date of the day count.
QString FormatTime(TimeValue value, const QString& pattern);
// The pattern most windows and lists show a time in: hours, minutes and
// seconds, two digits each.
inline const QString HmsPattern = QStringLiteral("hh:nn:ss");
// Normalises a typed time (a race time when isRecord, else a time of day)
// and renders it with the pattern; a text that reads as no time comes back
// as it stood.
QString ParseTimeText(const QString& text, bool isRecord, const QString& formatText);
int TimeToSeconds(TimeValue value);
int TimeToMinutes(TimeValue value);
// A span as total minutes, the separator and two-digit seconds ("62:03"):
// whole days dropped, a negative span shown by its magnitude.
QString FormatMinuteSecond(TimeValue value, const QString& separator);
// The text made half-width and read as a date and/or time ("9:30",
// "9:30:15", "2026/5/3", "2026-05-03 9:30"); fallback when it is none.
TimeValue TextToDate(const QString& text, TimeValue fallback);
// The same reading, without a fallback.
std::optional<TimeValue> ReadDateTime(const QString& text);
// A text of ASCII digits and colons only ("h:mm", "h:mm:ss", the form the
// journal and the lists write every time in), read without the general
// reading: the outer value is empty for a text of any other character, else
// it holds what ReadDateTime gives for it. A replay reads millions of them.
std::optional<std::optional<TimeValue>> ReadPlainTime(QStringView text);

// Collections ------------------------------------------------------------

template<typename T>
void AddToCollection(Collection<T>& collection, T item)
{
    collection.add(std::move(item));
}

// Appends under a key; a key already present throws and nothing is added.
template<typename T>
void AddToCollectionWithKey(Collection<T>& collection, T item, const QString& key)
{
    collection.add(std::move(item), key);
}

// Replaces the item under a key by a new one at the end; never fails.
template<typename T>
void SetCollectionItem(Collection<T>& collection, T item, const QString& key)
{
    if (collection.contains(key))
        collection.remove(key);
    collection.add(std::move(item), key);
}

template<typename T>
T GetCollectionItem(const QString& key, const Collection<T>& collection, const T& fallback)
{
    const T* found = collection.find(key);
    return found ? *found : fallback;
}

inline QString collectionItemText(const QString& item) { return item; }
inline QString collectionItemText(const QVariant& item) { return item.toString(); }

// True when some item, taken as text, equals text with ASCII letters compared
// without case.
template<typename T>
bool IsInCollection(const QString& text, const Collection<T>& collection)
{
    const QString wanted = UpperCaseAscii(text);
    for (const T& item : collection)
        if (UpperCaseAscii(collectionItemText(item)) == wanted)
            return true;
    return false;
}

} // namespace CbasGeneral
