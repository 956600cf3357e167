#include "CbasPrinter.h"

#include "PrintDevice.h"
#include "PrinterCatalogue.h"

#include <common/NumberText.h>

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace CbasPrinter {
namespace {

PrintDevice& orCurrent(PrintDevice* printer)
{
    return printer ? *printer : CurrentPrinter();
}


const QString PrinterUnavailable = QStringLiteral("プリンタの情報を取得できません");

// One character less from the end; a surrogate pair goes whole.
void dropLastCharacter(QString& text)
{
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        text.chop(2);
    else
        text.chop(1);
}

// The text's characters, a surrogate pair counting as one.
QStringList characters(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.mid(i, 2));
            ++i;
        } else {
            out.append(text.mid(i, 1));
        }
    }
    return out;
}

double alignedX(DrawTarget& t, int align, double left, double width, const QString& text)
{
    switch (align) {
    case 0: return left;
    case 1: return (width - t.TextWidth(text)) / 2 + left;
    case 2: return left + width - t.TextWidth(text);
    default: return t.CurrentX();
    }
}

void printInColor(DrawTarget& t, double x, double y, const QString& text, qint32 color)
{
    t.setCurrentX(x);
    t.setCurrentY(y);
    const qint32 before = t.ForeColor();
    t.setForeColor(color);
    t.Print(text);
    t.setForeColor(before);
}

} // namespace

PrintDevice& CurrentPrinter()
{
    // Lives as long as the program, like the platform's printer object.
    static PrintDevice* const printer = [] {
        auto* device = new PrintDevice;
        // A computer without a printer prints to PDF files.
        if (device->DeviceName().isEmpty()
            && PrinterCatalogue::installed()->defaultPrinterName() == FilePrinterCatalogue::PdfPrinterName)
            device->selectPrinter(FilePrinterCatalogue::PdfPrinterName);
        return device;
    }();
    return *printer;
}

int PixelsToMillimetres(double pixels, double twipsPerPixel)
{
    return int(NumberText::roundHalfEven(pixels * twipsPerPixel / DrawTarget::TwipsPerMillimetre));
}

int GetPhysicalWidth(PrintDevice* printer)
{
    const DeviceMetrics m = orCurrent(printer).metrics();
    return m.valid ? PixelsToMillimetres(m.physicalWidth, m.twipsPerPixelX()) : 0;
}

int GetPhysicalHeight(PrintDevice* printer)
{
    const DeviceMetrics m = orCurrent(printer).metrics();
    return m.valid ? PixelsToMillimetres(m.physicalHeight, m.twipsPerPixelY()) : 0;
}

Result<int> GetPhysicalOffsetX(PrintDevice* printer)
{
    const DeviceMetrics m = orCurrent(printer).metrics();
    if (!m.valid)
        return Result<int>::failure(PrinterUnavailable);
    return Result<int>::success(PixelsToMillimetres(m.offsetX, m.twipsPerPixelX()));
}

Result<int> GetPhysicalOffsetY(PrintDevice* printer)
{
    const DeviceMetrics m = orCurrent(printer).metrics();
    if (!m.valid)
        return Result<int>::failure(PrinterUnavailable);
    return Result<int>::success(PixelsToMillimetres(m.offsetY, m.twipsPerPixelY()));
}

QList<int> PaperCodes(const QList<QPageSize>& sizes)
{
    QList<int> codes;
    for (const QPageSize& size : sizes)
        codes.append(size.windowsId());
    return codes;
}

QStringList PaperNames(const QList<QPageSize>& sizes)
{
    QStringList names;
    for (const QPageSize& size : sizes)
        names.append(size.name());
    return names;
}

void GetPaperList(Collection<int>& PaperList, PrintDevice* printer)
{
    PaperList = Collection<int>();
    // The catalogue knows the printer by the name it was selected by; a file
    // printer that was never selected has none and takes no listed paper.
    const QString name = orCurrent(printer).DeviceName();
    if (name.isEmpty())
        return;
    for (int code : PrinterCatalogue::installed()->paperCodes(name))
        PaperList.add(code);
}

void GetPaperNameList(Collection<QString>& PaperNameList, PrintDevice* printer)
{
    PaperNameList = Collection<QString>();
    const QString printerName = orCurrent(printer).DeviceName();
    if (printerName.isEmpty())
        return;
    for (const QString& name : PrinterCatalogue::installed()->paperNames(printerName))
        PaperNameList.add(name);
}

QString GetPaperName(int PaperCode)
{
    switch (PaperCode) {
    case 1: return QStringLiteral("レター、8 1/2 x 11 インチ");
    case 2: return QStringLiteral("レター スモール、8 1/2 x 11 インチ");
    case 3: return QStringLiteral("タブロイド、11 x 17 インチ");
    case 4: return QStringLiteral("レジャー、17 x 11 インチ");
    case 5: return QStringLiteral("リーガル、8 1/2 x 14 インチ");
    case 6: return QStringLiteral("ステートメント、5 1/2 x 8 1/2 インチ");
    case 7: return QStringLiteral("エグゼクティブ、7 1/2 x 10 1/2 インチ");
    case 8: return QStringLiteral("A3、297 x 420 mm");
    case 9: return QStringLiteral("A4、210 x 297 mm");
    case 10: return QStringLiteral("A4 Small、210 x 297 mm");
    case 11: return QStringLiteral("A5、148 x 210 mm");
    case 12: return QStringLiteral("B4、257 x 364 mm");
    case 13: return QStringLiteral("B5、182 x 257 mm");
    case 14: return QStringLiteral("フォリオ、8 1/2 x 13 インチ");
    case 15: return QStringLiteral("クォート、215 x 275 mm");
    case 16: return QStringLiteral("10 x 14 インチ");
    case 17: return QStringLiteral("11 x 17 インチ");
    case 18: return QStringLiteral("ノート、8 1/2 x 11 インチ");
    case 19: return QStringLiteral("封筒 #9、3 7/8 x 8 7/8 インチ");
    case 20: return QStringLiteral("封筒 #10、4 1/8 x 9 1/2 インチ");
    case 21: return QStringLiteral("封筒 #11、4 1/2 x 10 3/8 インチ");
    case 22: return QStringLiteral("封筒 #12、4 1/2 x 11 インチ");
    case 23: return QStringLiteral("封筒 #14、5 x 11 1/2 インチ");
    case 24: return QStringLiteral("C サイズ シート");
    case 25: return QStringLiteral("D サイズ シート");
    case 26: return QStringLiteral("E サイズ シート");
    case 27: return QStringLiteral("封筒 DL、110 x 220 mm");
    case 28: return QStringLiteral("封筒 C5、162 x 229 mm");
    case 29: return QStringLiteral("封筒 C3、324 x 458 mm");
    case 30: return QStringLiteral("封筒 C4、229 x 324 mm");
    case 31: return QStringLiteral("封筒 C6、114 x 162 mm");
    case 32: return QStringLiteral("封筒 C65、114 x 229 mm");
    case 33: return QStringLiteral("封筒 B4、250 x 353 mm");
    case 34: return QStringLiteral("封筒 B5、176 x 250 mm");
    case 35: return QStringLiteral("封筒 B6、176 x 125 mm");
    case 36: return QStringLiteral("封筒、110 x 230 mm");
    case 37: return QStringLiteral("封筒 Monarch、3 7/8 x 7 1/2 インチ");
    case 38: return QStringLiteral("封筒、3 5/8 x 6 1/2 インチ");
    case 39: return QStringLiteral("U.S. スタンダード ファンフォールド、14 7/8 x 11 インチ");
    case 40: return QStringLiteral("ドイツ スタンダード ファンフォールド、8 1/2 x 12 インチ");
    case 41: return QStringLiteral("ドイツ リーガル ファンフォールド、8 1/2 x 13 インチ");
    case 256: return QStringLiteral("ユーザー定義のサイズ");
    default: return QStringLiteral("不明のサイズ");
    }
}

Status PrintTextInBox(const QString& Expression, const PrintFont& TextFont, float Left, float Top, float Width,
                      float Height, int TextAlign, int TextValign, bool IsLandscape, float ChrHeight,
                      qint32 TextColor, bool AutoStringCut, DrawTarget* Target)
{
    DrawTarget& t = Target ? *Target : static_cast<DrawTarget&>(CurrentPrinter());
    QString s = Expression;
    t.setFont(TextFont);

    if (!IsLandscape) {
        if (AutoStringCut) {
            // A text exactly as wide as the box loses a character too.
            while (!(Width > t.TextWidth(s)) && !s.isEmpty())
                dropLastCharacter(s);
        }
        const double x = alignedX(t, TextAlign, Left, Width, s);
        double y = t.CurrentY();
        switch (TextValign) {
        case 0: y = Top; break;
        case 1: y = (Height - t.TextHeight(s)) / 2 + Top; break;
        case 2: y = Top + Height - t.TextHeight(s); break;
        default: break;
        }
        printInColor(t, x, y, s, TextColor);
        return t.status();
    }

    QStringList chars = characters(s);
    double chrHeight = ChrHeight;
    double h = 0;
    double pitch = 0;
    double total = 0;
    auto measure = [&] {
        h = t.TextHeight(chars.join(QString()));
        pitch = h * chrHeight;
        total = pitch * (chars.size() - 1) + h;
    };
    measure();
    if (AutoStringCut) {
        // A wide pitch is given up before any character is.
        while (!(Height >= total)) {
            if (chrHeight > 1)
                chrHeight = 1;
            else if (chars.isEmpty())
                break;
            else
                chars.removeLast();
            measure();
        }
    } else if (Height < total) {
        pitch = h;
        total = pitch * (chars.size() - 1) + h;
    }

    // A face whose glyphs are turned for vertical writing reads from the
    // bottom up.
    const bool turned = TextFont.name.startsWith(u'@');
    const qsizetype n = chars.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const QString c = turned ? chars.at(n - i) : chars.at(i - 1);
        const double x = alignedX(t, TextAlign, Left, Width, c);
        double y = t.CurrentY();
        switch (TextValign) {
        case 0: y = Top + pitch * (i - 1); break;
        case 1: y = (Height - total) / 2 + Top + pitch * (i - 1); break;
        case 2: y = Top + Height - total + pitch * (i - 1); break;
        default: break;
        }
        printInColor(t, x, y, c, TextColor);
    }
    return t.status();
}

} // namespace CbasPrinter
