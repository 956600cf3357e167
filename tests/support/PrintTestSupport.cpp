#include <tests/support/PrintTestSupport.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTransform>

#include <climits>
#include <cmath>

namespace PrintTest {

TestPrinter::TestPrinter(const QString& pdfPath, const QMarginsF& unprintable)
{
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(pdfPath);
    printer().setPageMargins(unprintable, QPageLayout::Millimeter);
}

DeviceMetrics TestPrinter::metrics() const
{
    return fakeMetrics ? *fakeMetrics : PrintDevice::metrics();
}

Status TestPrinter::NewPage()
{
    ++newPageCalls;
    if (failingNewPage == newPageCalls)
        return Status::failure(QStringLiteral("test: the sheet feed failed"));
    Status s = PrintDevice::NewPage();
    if (s)
        ++m_sheet;
    return s;
}

Status TestPrinter::EndDoc()
{
    m_sheet = 1;
    return PrintDevice::EndDoc();
}

void TestPrinter::KillDoc()
{
    m_sheet = 1;
    PrintDevice::KillDoc();
}

void TestPrinter::paintText(const QPointF& topLeft, const QString& text)
{
    texts.append({text, topLeft, Font(), ForeColor(), m_sheet});
    PrintDevice::paintText(topLeft, text);
}

void RecordingPicture::paintText(const QPointF& topLeft, const QString& text)
{
    texts.append({text, topLeft, Font(), ForeColor(), 0});
    PreviewPicture::paintText(topLeft, text);
}

DeviceMetrics exactMetrics(double paperWidth, double paperHeight, double offsetX, double offsetY,
                           double printableWidth, double printableHeight)
{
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

QList<PdfMark> PdfPage::paths() const
{
    QList<PdfMark> out;
    for (const PdfMark& m : marks)
        if (m.kind == PdfMark::Path)
            out.append(m);
    return out;
}

namespace {

QByteArray objectBody(const QByteArray& pdf, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    qsizetype at = 0;
    while ((at = pdf.indexOf(head, at)) >= 0) {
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
    start += 6;
    if (object.at(start) == '\r')
        ++start;
    if (object.at(start) == '\n')
        ++start;
    const qsizetype end = object.lastIndexOf("endstream");
    const QByteArray data = object.mid(start, end - start);
    if (!object.contains("/FlateDecode"))
        return data;
    // qUncompress takes the zlib stream after a 4-byte size hint.
    QByteArray framed;
    const quint32 hint = quint32(data.size()) * 8 + 1024;
    framed.append(char(hint >> 24)).append(char(hint >> 16)).append(char(hint >> 8)).append(char(hint));
    return qUncompress(framed + data);
}

// Runs the drawing operators of a content stream that place things: the
// graphics state stack, paths and text positions.
QList<PdfMark> interpret(const QByteArray& content, double pageHeight)
{
    QList<PdfMark> marks;
    QList<QTransform> stack;
    QTransform ctm;
    QTransform textLine;
    QTransform textMatrix;
    QRectF pathBox;
    bool hasPath = false;
    QList<double> operands;

    auto toMillimetres = [pageHeight](const QPointF& p) {
        return QPointF(pointsToMillimetres(p.x()), pointsToMillimetres(pageHeight - p.y()));
    };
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
        if (c == u'/' || c == u'<' || c == u'(' || c == u'[' || c == u']')
            continue;
        const qsizetype n = operands.size();
        if (t == u"q") {
            stack.append(ctm);
        } else if (t == u"Q") {
            if (!stack.isEmpty())
                ctm = stack.takeLast();
        } else if (t == u"cm" && n >= 6) {
            ctm = matrix(n - 6) * ctm;
        } else if ((t == u"m" || t == u"l") && n >= 2) {
            addPoint(operands[n - 2], operands[n - 1]);
        } else if (t == u"c" && n >= 6) {
            addPoint(operands[n - 6], operands[n - 5]);
            addPoint(operands[n - 4], operands[n - 3]);
            addPoint(operands[n - 2], operands[n - 1]);
        } else if (t == u"re" && n >= 4) {
            addPoint(operands[n - 4], operands[n - 3]);
            addPoint(operands[n - 4] + operands[n - 2], operands[n - 3] + operands[n - 1]);
        } else if (t == u"f" || t == u"f*" || t == u"F" || t == u"S" || t == u"s" || t == u"B" || t == u"B*"
                   || t == u"b" || t == u"b*") {
            if (hasPath)
                marks.append({PdfMark::Path, pathBox});
            hasPath = false;
        } else if (t == u"n") {
            hasPath = false;
        } else if (t == u"BT") {
            textLine = QTransform();
            textMatrix = QTransform();
        } else if (t == u"Tm" && n >= 6) {
            textLine = textMatrix = matrix(n - 6);
        } else if (t == u"Td" && n >= 2) {
            textLine = QTransform::fromTranslate(operands[n - 2], operands[n - 1]) * textLine;
            textMatrix = textLine;
        } else if (t == u"Tj" || t == u"TJ" || t == u"'" || t == u"\"") {
            const QPointF origin = toMillimetres((textMatrix * ctm).map(QPointF(0, 0)));
            marks.append({PdfMark::Text, QRectF(origin, QSizeF(0, 0))});
        }
        operands.clear();
    }
    return marks;
}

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
        rest = rest.left(r + 1);
    }
    static const QRegularExpression ref(QStringLiteral(R"((\d+)\s+0\s+R)"));
    auto it = ref.globalMatch(QString::fromLatin1(rest));
    while (it.hasNext())
        out.append(it.next().captured(1).toInt());
    return out;
}

} // namespace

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
        if (box.hasMatch())
            page.mediaBox = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                                   box.captured(4).toDouble() - box.captured(2).toDouble());
        for (int content : references(body, "/Contents"))
            page.marks += interpret(inflate(objectBody(pdf, content)), page.mediaBox.height());
        pages.append(page);
    }
    return pages;
}

QRect inkBox(const QImage& image, const QRect& region)
{
    const QRect area = region.isNull() ? image.rect() : region.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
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

} // namespace PrintTest
