/*
 * Gives the print tests two ways to check a printout: from the calls that draw it and from the
 * finished PDF. The recording devices note each text with its place, font, colour and sheet before
 * passing it on to the class they extend. readPdf looks up the file's objects by plain text
 * search, runs the page contents through interpret and returns marks in millimetres from the top
 * left of the page. The other readers run pdftotext and gs as separate processes, so a fault in
 * the parser here cannot hide one in the file. readBackFaults joins both tools' findings with a
 * check of the cross-reference table, and an empty list means nothing was found.
 */
#include <tests/support/PrintTestSupport.h>

#include <QFile>
#include <QHash>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace PrintTest {

// The margins are in millimetres and stand for the edge a real printer cannot reach, so a test can
// choose that edge while printing to a file.
TestPrinter::TestPrinter(const QString& pdfPath, const QMarginsF& unprintable)
{
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(pdfPath);
    printer().setPageMargins(unprintable, QPageLayout::Millimeter);
}

// Set fakeMetrics before the code under test asks for metrics, and it lays out for that paper;
// otherwise the PDF printer's own figures apply.
DeviceMetrics TestPrinter::metrics() const
{
    return fakeMetrics ? *fakeMetrics : PrintDevice::metrics();
}

Status TestPrinter::NewPage()
{
    // Calls are counted from 1, failed ones included: failingNewPage = 2 lets the first call
    // through and fails the second before the base class sees it.
    ++newPageCalls;
    if (failingNewPage == newPageCalls)
        return Status::failure(QStringLiteral("test: the sheet feed failed"));
    // The sheet number moves on only after a feed that worked, so text painted after a failed one
    // is still recorded on the old sheet.
    Status s = PrintDevice::NewPage();
    if (s)
        ++m_sheet;
    return s;
}

Status TestPrinter::EndDoc()
{
    // Texts of a following document count from sheet 1 again; newPageCalls and the recorded texts
    // run on across documents.
    m_sheet = 1;
    return PrintDevice::EndDoc();
}

void TestPrinter::KillDoc()
{
    // An abandoned document resets the sheet as a finished one does, so a retry records the same
    // sheet numbers.
    m_sheet = 1;
    PrintDevice::KillDoc();
}

void TestPrinter::paintText(const QPointF& topLeft, const QString& text)
{
    // Recorded before painting, with the font and colour in force at this call, as later drawing
    // may change them.
    texts.append({text, topLeft, Font(), ForeColor(), m_sheet});
    PrintDevice::paintText(topLeft, text);
}

void RecordingPicture::paintText(const QPointF& topLeft, const QString& text)
{
    // A picture has no sheets to count, so 0 marks its texts apart from those of a printer, which
    // start at 1.
    texts.append({text, topLeft, Font(), ForeColor(), 0});
    PreviewPicture::paintText(topLeft, text);
}

DeviceMetrics exactMetrics(double paperWidth, double paperHeight, double offsetX, double offsetY,
                           double printableWidth, double printableHeight)
{
    // 14400 dots per inch are 566.93 to the millimetre, rounded to 567 here: a width of 210 mm
    // becomes 119070 pixels. So fine a grid keeps rounding to whole pixels out of the layout
    // figures.
    auto px = [](double mm) { return int(std::lround(mm * 567)); };
    DeviceMetrics m;
    m.physicalWidth = px(paperWidth);
    m.physicalHeight = px(paperHeight);
    m.offsetX = px(offsetX);
    m.offsetY = px(offsetY);
    m.printableWidth = px(printableWidth);
    m.printableHeight = px(printableHeight);
    m.dpiX = 14400;
    m.dpiY = 14400;
    m.valid = true;
    return m;
}

QList<PdfMark> PdfPage::texts() const
{
    QList<PdfMark> out;
    for (const PdfMark& m : marks)
        if (m.kind == PdfMark::Text)
            out.append(m);
    return out;
}

// Rebuilds lines from scattered pieces: the outer map sorts by height and the inner one by left
// edge, so the result reads top to bottom and left to right whatever order the pieces were drawn
// in.
QStringList PdfPage::textLines() const
{
    // Baselines a tenth of a millimetre apart are one line.
    QMap<int, QMap<double, QString>> lines;
    // The key is the height in rounded tenths: 19.96 mm and 20.04 mm both give 200 and share a
    // line. Pieces starting at the very same spot are joined in drawing order.
    for (const PdfMark& m : marks)
        if (m.kind == PdfMark::Text)
            lines[int(std::lround(m.box.top() * 10))][m.box.left()] += m.text;
    QStringList out;
    for (const QMap<double, QString>& line : std::as_const(lines)) {
        QString text;
        for (const QString& piece : line)
            text += piece;
        out << text;
    }
    return out;
}

QList<PdfMark> PdfPage::paths() const
{
    QList<PdfMark> out;
    for (const PdfMark& m : marks)
        if (m.kind == PdfMark::Path)
            out.append(m);
    return out;
}

namespace {

// Returns the object from its number up to "endobj", or nothing when it is not found. Objects are
// looked up with generation 0.
QByteArray objectBody(const QByteArray& pdf, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    qsizetype at = 0;
    while ((at = pdf.indexOf(head, at)) >= 0) {
        // The number must start a line, or a search for object 2 would stop at "12 0 obj".
        if (at == 0 || pdf.at(at - 1) == '\n' || pdf.at(at - 1) == '\r')
            break;
        at += head.size();
    }
    if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at);
    return pdf.mid(at, end - at);
}

QByteArray inflate(const QByteArray& object)
{
    qsizetype start = object.indexOf("stream");
    if (start < 0)
        return {};
    // Skips the six letters of "stream" and the line end after them, which may be CR LF or a
    // single character and is not part of the data.
    start += 6;
    if (object.at(start) == '\r')
        ++start;
    if (object.at(start) == '\n')
        ++start;
    // The search runs from the back because compressed bytes could happen to spell the word
    // earlier.
    const qsizetype end = object.lastIndexOf("endstream");
    const QByteArray data = object.mid(start, end - start);
    if (!object.contains("/FlateDecode"))
        return data;
    // qUncompress takes the zlib stream after a 4-byte size hint.
    QByteArray framed;
    // The hint goes in front with its highest byte first. It is a guess at the unpacked size, and
    // qUncompress enlarges its buffer if more is needed: 100 bytes give 1824, written as 00 00 07
    // 20.
    const quint32 hint = quint32(data.size()) * 8 + 1024;
    framed.append(char(hint >> 24)).append(char(hint >> 16)).append(char(hint >> 8)).append(char(hint));
    return qUncompress(framed + data);
}

// A font's codes to the text they show, from its ToUnicode map.
using CodeMap = QHash<uint, QString>;

QString utf16Hex(const QString& hex)
{
    QString out;
    // Four hex digits make one UTF-16 unit, so a character beyond the basic plane takes eight and
    // comes out as a pair. Leftover digits at the end are dropped.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    // A writer maps a glyph back to whichever character found it first: a
    // blank's to a tab, an ideograph's to the Kangxi radical of the same
    // shape; those stand for the characters the text holds.
    out.replace(u'\t', u' ');
    // Compatibility normalisation turns U+2F00 into U+4E00, for example. Each radical yields a
    // single unit, so the first one is enough.
    for (QChar& c : out)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).front();
    return out;
}

// Reads both kinds of section: bfchar holds pairs of code and text, bfrange holds triples of first
// code, last code and text. A range from 3 to 5 starting at "A" maps 3, 4 and 5 to A, B and C. A
// code mapped twice keeps the later text.
CodeMap codeMap(const QByteArray& cmap)
{
    CodeMap map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression section(QStringLiteral(R"(begin(bfchar|bfrange)(.*?)end\1)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral(R"(<([0-9A-Fa-f]*)>|\[|\])"));
    auto sections = section.globalMatch(text);
    while (sections.hasNext()) {
        const auto s = sections.next();
        const bool range = s.captured(1) == u"bfrange";
        QStringList tokens;
        auto it = hex.globalMatch(s.captured(2));
        while (it.hasNext()) {
            const auto t = it.next();
            // Hex strings lose their angle brackets while square brackets stay as tokens, so the
            // loop below can tell a list from a plain start value.
            tokens << (t.captured(0).startsWith(u'<') ? t.captured(1) : t.captured(0));
        }
        for (qsizetype i = 0; i < tokens.size();) {
            if (!range) {
                if (i + 1 < tokens.size())
                    map.insert(tokens[i].toUInt(nullptr, 16), utf16Hex(tokens[i + 1]));
                i += 2;
                continue;
            }
            // A triple cut short ends the section instead of reading past the tokens.
            if (i + 2 >= tokens.size())
                break;
            const uint first = tokens[i].toUInt(nullptr, 16);
            const uint last = tokens[i + 1].toUInt(nullptr, 16);
            if (tokens[i + 2] == u"[") {
                qsizetype j = i + 3;
                // In the list form each code has its own text, so the list's length sets how many
                // codes are mapped, not the last code.
                for (uint code = first; j < tokens.size() && tokens[j] != u"]"; ++code, ++j)
                    map.insert(code, utf16Hex(tokens[j]));
                i = j + 1;
            } else {
                const QString start = utf16Hex(tokens[i + 2]);
                for (uint code = first; code <= last && !start.isEmpty(); ++code) {
                    QString shown = start;
                    // Counting up changes the last unit alone; for a surrogate pair that is the
                    // low half, and the high half stays as it was.
                    shown[shown.size() - 1] = QChar(char16_t(start.back().unicode() + (code - first)));
                    map.insert(code, shown);
                }
                i += 3;
            }
        }
    }
    return map;
}

// Runs the drawing operators of a content stream that place things: the
// graphics state stack, paths and text positions; fonts maps a font's
// resource name to its codes.
QList<PdfMark> interpret(const QByteArray& content, double pageHeight, const QHash<QString, CodeMap>& fonts = {})
{
    QList<PdfMark> marks;
    QList<QTransform> stack;
    QTransform ctm;
    QTransform textLine;
    QTransform textMatrix;
    QRectF pathBox;
    bool hasPath = false;
    QList<double> operands;
    // Names and hex strings are not numbers and cannot wait in operands; the latest of each is
    // kept here until Tf or Tj asks for it.
    QString lastName;
    QString lastHex;
    CodeMap noCodes;
    const CodeMap* codes = &noCodes;

    // PDF measures upwards from the bottom edge, the marks downwards from the top: on a page 842
    // points high, y = 742 lies 100 points down.
    auto toMillimetres = [pageHeight](const QPointF& p) {
        return QPointF(pointsToMillimetres(p.x()), pointsToMillimetres(pageHeight - p.y()));
    };
    // Each point goes through the matrix in force when it is added, so a later cm does not move a
    // path already begun. The first point opens the box and the rest stretch it.
    auto addPoint = [&](double x, double y) {
        const QPointF p = toMillimetres(ctm.map(QPointF(x, y)));
        if (!hasPath) {
            pathBox = QRectF(p, p);
            hasPath = true;
            return;
        }
        pathBox.setLeft(std::min(pathBox.left(), p.x()));
        pathBox.setRight(std::max(pathBox.right(), p.x()));
        pathBox.setTop(std::min(pathBox.top(), p.y()));
        pathBox.setBottom(std::max(pathBox.bottom(), p.y()));
    };
    auto matrix = [&](qsizetype from) {
        return QTransform(operands[from], operands[from + 1], operands[from + 2], operands[from + 3],
                          operands[from + 4], operands[from + 5]);
    };

    // Strings in parentheses are matched whole, or the words inside them would run as operators.
    static const QRegularExpression token(
        QStringLiteral(R"(<[0-9A-Fa-f\s]*>|\((?:\\.|[^\\)])*\)|/[^\s/\[\]<>()]+|\[|\]|[-+]?\d*\.?\d+|[A-Za-z'"*]+)"));
    const QString text = QString::fromLatin1(content);
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QString t = it.next().captured();
        const QChar c = t.at(0);
        if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
            operands.append(t.toDouble());
            continue;
        }
        if (c == u'/')
            lastName = t.mid(1);
        if (c == u'<')
            lastHex = t.mid(1, t.size() - 2).simplified().remove(u' ');
        // These belong to an operator still to come, so they must skip the clearing of operands at
        // the foot of the loop.
        if (c == u'/' || c == u'<' || c == u'(' || c == u'[' || c == u']')
            continue;
        const qsizetype n = operands.size();
        if (t == u"q") {
            stack.append(ctm);
        } else if (t == u"Q") {
            // A Q without its q leaves the matrix alone.
            if (!stack.isEmpty())
                ctm = stack.takeLast();
        } else if (t == u"cm" && n >= 6) {
            // The new matrix works first and the old one after it: under a scale of 0.5, a move by
            // 10 shifts the drawing by 5 points.
            ctm = matrix(n - 6) * ctm;
        } else if ((t == u"m" || t == u"l") && n >= 2) {
            addPoint(operands[n - 2], operands[n - 1]);
        } else if (t == u"c" && n >= 6) {
            // A curve stays within the hull of its end and control points, so the box surely holds
            // it but may be larger.
            addPoint(operands[n - 6], operands[n - 5]);
            addPoint(operands[n - 4], operands[n - 3]);
            addPoint(operands[n - 2], operands[n - 1]);
        } else if (t == u"re" && n >= 4) {
            // The operands are x, y, width and height: "10 20 30 40 re" adds the corners (10, 20)
            // and (40, 60).
            addPoint(operands[n - 4], operands[n - 3]);
            addPoint(operands[n - 4] + operands[n - 2], operands[n - 3] + operands[n - 1]);
        } else if (t == u"f" || t == u"f*" || t == u"F" || t == u"S" || t == u"s" || t == u"B" || t == u"B*"
                   || t == u"b" || t == u"b*") {
            // A painting operator closes everything gathered since the last one into a single
            // mark, however many shapes it holds.
            if (hasPath)
                marks.append({PdfMark::Path, pathBox});
            hasPath = false;
        } else if (t == u"n") {
            // The path ends unpainted, as after setting a clip, and must not count as ink or run
            // into the next path.
            hasPath = false;
        } else if (t == u"BT") {
            textLine = QTransform();
            textMatrix = QTransform();
        } else if (t == u"Tm" && n >= 6) {
            textLine = textMatrix = matrix(n - 6);
        } else if (t == u"Td" && n >= 2) {
            // Td counts from the start of the current line, not from the end of the text shown
            // last, so both matrices restart there.
            textLine = QTransform::fromTranslate(operands[n - 2], operands[n - 1]) * textLine;
            textMatrix = textLine;
        } else if (t == u"Tf") {
            const auto font = fonts.constFind(lastName);
            // A font without a map gets the empty one; keeping the previous font's codes would
            // produce wrong text.
            codes = font != fonts.constEnd() ? &font.value() : &noCodes;
        } else if (t == u"Tj" || t == u"TJ" || t == u"'" || t == u"\"") {
            const QPointF origin = toMillimetres((textMatrix * ctm).map(QPointF(0, 0)));
            QString shown;
            // Only Tj has its text decoded, four hex digits a code; the other operators leave a
            // mark with a place but no text. With 3 mapped to A and 4 to B, "00030004" reads "AB",
            // and an unmapped code adds nothing.
            for (qsizetype i = 0; t == u"Tj" && i + 4 <= lastHex.size(); i += 4)
                shown += codes->value(lastHex.mid(i, 4).toUInt(nullptr, 16));
            // The box has no size: its corner is the start of the baseline, which textLines sorts
            // by.
            marks.append({PdfMark::Text, QRectF(origin, QSizeF(0, 0)), shown});
        }
        operands.clear();
    }
    return marks;
}

// Takes the object numbers after a key, from one reference or a list: "5 0 R" gives 5, "[3 0 R 4 0
// R]" gives 3 and 4. A missing key gives an empty list.
QList<int> references(const QByteArray& body, const QByteArray& key)
{
    QList<int> out;
    const qsizetype at = body.indexOf(key);
    if (at < 0)
        return out;
    qsizetype from = at + key.size();
    while (from < body.size() && (body.at(from) == ' ' || body.at(from) == '\n'))
        ++from;
    QByteArray rest = body.mid(from);
    if (rest.startsWith('[')) {
        rest = rest.mid(1, rest.indexOf(']') - 1);
    } else {
        const qsizetype r = rest.indexOf('R');
        // The R itself is kept because the pattern below needs it to accept the reference.
        rest = rest.left(r + 1);
    }
    static const QRegularExpression ref(QStringLiteral(R"((\d+)\s+0\s+R)"));
    auto it = ref.globalMatch(QString::fromLatin1(rest));
    while (it.hasNext())
        out.append(it.next().captured(1).toInt());
    return out;
}

} // namespace

// Expects objects written out as plain text with /Type /Pages leading the page tree's dictionary.
// An unreadable file or one without such a tree gives no pages, so a test should check the page
// count first.
QList<PdfPage> readPdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    // The page tree's kids give the order of the pages.
    static const QRegularExpression pagesObject(QStringLiteral(R"((\d+) 0 obj\s*<<\s*/Type /Pages)"));
    const auto match = pagesObject.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return {};
    const QByteArray tree = objectBody(pdf, match.captured(1).toInt());
    QList<PdfPage> pages;
    for (int kid : references(tree, "/Kids")) {
        const QByteArray body = objectBody(pdf, kid);
        if (!body.contains("/Type /Page"))
            continue;
        PdfPage page;
        static const QRegularExpression media(QStringLiteral(R"(/MediaBox\s*\[\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*\])"));
        const auto box = media.match(QString::fromLatin1(body));
        // Must come before the contents are run, as interpret needs the height to turn the page
        // over. The numbers are two corners, so the size is their difference.
        if (box.hasMatch())
            page.mediaBox = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                                   box.captured(4).toDouble() - box.captured(2).toDouble());
        // The page's fonts by resource name, each with its map to Unicode.
        QHash<QString, CodeMap> fonts;
        // The fonts are gathered before the contents because Tf looks them up by name while the
        // stream runs.
        for (int resources : references(body, "/Resources")) {
            const QByteArray dictionary = objectBody(pdf, resources);
            const qsizetype at = dictionary.indexOf("/Font");
            if (at < 0)
                continue;
            const QByteArray fontList = dictionary.mid(at, dictionary.indexOf(">>", at) - at);
            static const QRegularExpression entry(QStringLiteral(R"(/(\S+)\s+(\d+)\s+0\s+R)"));
            auto it = entry.globalMatch(QString::fromLatin1(fontList));
            while (it.hasNext()) {
                const auto e = it.next();
                const QList<int> map = references(objectBody(pdf, e.captured(2).toInt()), "/ToUnicode");
                // A font without a ToUnicode map is left out; its texts still leave marks, but
                // empty ones.
                if (!map.isEmpty())
                    fonts.insert(e.captured(1), codeMap(inflate(objectBody(pdf, map.first()))));
            }
        }
        for (int content : references(body, "/Contents"))
            page.marks += interpret(inflate(objectBody(pdf, content)), page.mediaBox.height(), fonts);
        pages.append(page);
    }
    return pages;
}

// Finds the smallest box around the dark pixels, both corners included. A null region means the
// whole image, any other is cut to the image so no pixel outside it is read. Without ink the
// result is a null rectangle.
QRect inkBox(const QImage& image, const QRect& region)
{
    const QRect area = region.isNull() ? image.rect() : region.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Below 200 of 255 counts as ink, so near-white pixels at the edges of smoothed shapes
            // do not widen the box.
            if (qGray(image.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool hasTool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

namespace {

// What a tool wrote and said; ran is false when it is missing or failed.
struct ToolRun {
    bool ran = false;
    QByteArray output;
    QString complaints;
};

ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    ToolRun run;
    if (!hasTool(tool))
        return run;
    QProcess process;
    process.start(tool, arguments);
    // A tool that fails to start, crashes or takes over two minutes gives an empty run; a process
    // still going is killed when QProcess is destroyed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.output = process.readAllStandardOutput();
    run.complaints = QString::fromUtf8(process.readAllStandardError());
    // A non-zero exit code still leaves the output and complaints filled in, so the caller can
    // report what the tool said.
    run.ran = process.exitCode() == 0;
    return run;
}

} // namespace

PdfReading popplerText(const QString& path)
{
    const ToolRun run = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    return {run.ran, QString::fromUtf8(run.output), run.complaints};
}

PdfReading ghostscriptText(const QString& path)
{
    // Read as UTF-16 units: the UTF-8 form writes each unit of a pair apart.
    const ToolRun run = runTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                                       QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                                       QStringLiteral("-sDEVICE=txtwrite"),
                                                       QStringLiteral("-dTextFormat=2"),
                                                       QStringLiteral("-sOutputFile=%stdout"), path});
    PdfReading reading{run.ran, QString(), run.complaints};
    QByteArray units = run.output;
    // The byte order mark is not text; the units after it are taken in the machine's own order,
    // which has to be little-endian to match.
    if (units.startsWith("\xFF\xFE"))
        units.remove(0, 2);
    reading.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2);
    // Ghostscript reports a damaged file on its output as well.
    static const QRegularExpression complaint(QStringLiteral(R"(^.*(\*\*\*\*|Error|error|Warning|warning).*$)"),
                                              QRegularExpression::MultilineOption);
    // The search covers the page's own text too, so a printed line holding one of these words also
    // counts as a complaint.
    auto it = complaint.globalMatch(reading.text);
    while (it.hasNext())
        reading.complaints += it.next().captured(0) + u'\n';
    return reading;
}

// Looks for the exact name first. Failing that, a name with a surrogate pair may match loosely:
// for units D842 DFB7 7530, the text needs D842, any unit, then 7530.
bool ghostscriptFinds(const QString& text, const QString& name)
{
    if (text.contains(name))
        return true;
    // The name as Ghostscript 10.0 gives it: the second unit of each pair
    // is any unit.
    const auto standsAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (at + i >= text.size())
                return false;
            const bool second = i > 0 && name[i].isLowSurrogate() && name[i - 1].isHighSurrogate();
            if (!second && text[at + i] != name[i])
                return false;
        }
        return true;
    };
    // Names without a pair never get the loose search, so for them a single wrong character still
    // counts as missing.
    const bool beyond = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isHighSurrogate(); });
    for (qsizetype at = 0; beyond && at < text.size(); ++at)
        if (standsAt(at))
            return true;
    return false;
}

QStringList readBackFaults(const QString& path, const QStringList& texts)
{
    QStringList faults;
    const PdfReading poppler = popplerText(path);
    const PdfReading ghostscript = ghostscriptText(path);
    // Without both readings the checks below would report every text as missing, so the list holds
    // this one entry with what the tools said.
    if (!poppler.ran || !ghostscript.ran)
        return {QStringLiteral("unread: ") + poppler.complaints + ghostscript.complaints};
    if (!poppler.complaints.isEmpty())
        faults << QStringLiteral("pdftotext says: ") + poppler.complaints;
    if (!ghostscript.complaints.isEmpty())
        faults << QStringLiteral("gs says: ") + ghostscript.complaints;
    for (const QString& text : texts) {
        if (!poppler.text.contains(text))
            faults << QStringLiteral("pdftotext misses ") + text;
        if (!ghostscriptFinds(ghostscript.text, text))
            faults << QStringLiteral("gs misses ") + text;
    }
    // Characters below a blank, apart from line ends and tabs, are a sign of codes that were not
    // mapped to text; each occurrence adds a fault.
    for (const QChar c : ghostscript.text)
        if (c.unicode() < 0x20 && c != u'\r' && c != u'\n' && c != u'\t')
            faults << QStringLiteral("gs gives the control character %1").arg(c.unicode());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return faults << QStringLiteral("cannot open ") + path;
    return faults + crossReferenceFaults(file.readAll());
}

// Builds the 2965 kanji of JIS level 1 by walking their double-byte codes from 889F to 9872 and
// decoding them in one go.
QString nameKanji()
{
    QByteArray bytes;
    for (int lead = 0x88; lead <= 0x98; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F && !(lead == 0x88 && trail < 0x9F) && !(lead == 0x98 && trail > 0x72))
                bytes.append(char(lead)).append(char(trail));
    return QStringDecoder("windows-31j")(bytes);
}

// Checks that each entry in use in the table points at the very byte where its object starts. A
// wrong offset adds a fault; a missing start or table ends the check at once.
QStringList crossReferenceFaults(const QByteArray& pdf)
{
    QStringList faults;
    // A file that was added to holds several of these, and the last one counts.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return {QStringLiteral("no startxref")};
    static const QRegularExpression number(QStringLiteral(R"(startxref\s+(\d+))"));
    const auto at = number.match(QString::fromLatin1(pdf.mid(startxref, 40)));
    const qsizetype xref = at.hasMatch() ? at.captured(1).toLongLong() : -1;
    if (xref < 0 || !pdf.mid(xref).startsWith("xref"))
        return {QStringLiteral("startxref points at no table")};
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    const QStringList lines = QString::fromLatin1(pdf.mid(xref + 4, trailer - xref - 4)).split(u'\n', Qt::SkipEmptyParts);
    qsizetype object = 0;
    for (const QString& raw : lines) {
        const QStringList fields = raw.simplified().split(u' ');
        // Two fields open a section and give its first object number; three are an entry. After "0
        // 3", the second entry is object 1, and with offset 15 "1 0 obj" must stand at byte 15.
        if (fields.size() == 2) {
            object = fields[0].toLongLong();
            continue;
        }
        if (fields.size() == 3 && fields[2] == u"n") {
            const qsizetype offset = fields[0].toLongLong();
            const QByteArray head = QByteArray::number(object) + ' ' + QByteArray::number(fields[1].toInt()) + " obj";
            if (pdf.mid(offset, head.size()) != head)
                faults << QStringLiteral("object %1 at %2").arg(object).arg(offset);
        }
        // Free entries are not checked but still use up a number, or the entries after them would
        // be compared with the wrong object.
        ++object;
    }
    return faults;
}

// Gives each word with its page and its box in millimetres. The result is empty when the tool is
// missing or fails, just as for a page without words.
QList<PdfWord> popplerWords(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // <page width=".." height=".."> ... <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>, in points.
    static const QRegularExpression item(QStringLiteral(
        R"re(<page\b|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    int page = 0;
    auto it = item.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            // Words do not carry their page, so it is counted from the page tags passed on the
            // way, starting at 1.
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // The ampersand is restored last; done earlier, a printed text that itself looks like an
        // escape would be unescaped twice.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(pointsToMillimetres(m.captured(1).toDouble()), pointsToMillimetres(m.captured(2).toDouble()));
        const QPointF bottomRight(pointsToMillimetres(m.captured(3).toDouble()),
                                  pointsToMillimetres(m.captured(4).toDouble()));
        words.append({page, text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

} // namespace PrintTest
