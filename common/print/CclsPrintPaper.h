#pragma once

#include "PrintFont.h"

#include <common/Result.h>

#include <QString>

class PrintDevice;

// An immediate-mode page: sets the printer up for one print job and maps a
// virtual page of a given size onto the paper inside the margins (one scale
// for both axes, centred), then draws texts, boxes and lines in virtual
// units straight onto the printer. The caller starts new sheets and ends the
// document on the printer itself (NewPage, EndDoc).
class CclsPrintPaper {
public:
    // printer: the program's current printer when null.
    explicit CclsPrintPaper(PrintDevice* printer = nullptr);

    // Orientation 1 portrait, 2 landscape; margins in millimetres from the
    // paper's edges; a failure when the printer refuses the paper or
    // orientation or cannot be asked.
    Status Init(int PaperSize, int Orientation, float MarginX, float MarginY, float VirtualPrintAreaX,
                float VirtualPrintAreaY);

    // mFont's size is in virtual units' points: it is scaled with the page.
    Status PrintText(const QString& Expression, const PrintFont& mFont, float X1, float Y1, float Width, float Height,
                     int mAlign, int mValign, bool IsLandscape, float ChrHeight, qint32 TextColor,
                     bool AutoStringCut);
    Status DrawBox(float Left, float Top, float Width, float Height, float Color, bool Fill);
    Status DrawLine(float Left, float Top, float Width, float Height, float Color);

    float VirtualHeight() const { return m_virtualHeight; }
    float VirtualWidth() const { return m_virtualWidth; }
    // Millimetres per virtual unit.
    float ZoomRatio() const { return m_zoomRatio; }
    // Where the virtual page lies on the printable area, and the room between
    // the margins (millimetres).
    float OffsetX() const { return m_offsetX; }
    float OffsetY() const { return m_offsetY; }
    float AreaWidth() const { return m_areaWidth; }
    float AreaHeight() const { return m_areaHeight; }

private:
    float mapX(float x) const { return x * m_zoomRatio + m_offsetX; }
    float mapY(float y) const { return y * m_zoomRatio + m_offsetY; }

    PrintDevice* m_printer = nullptr;
    float m_zoomRatio = 0;
    float m_offsetX = 0;
    float m_offsetY = 0;
    float m_areaWidth = 0;
    float m_areaHeight = 0;
    float m_virtualWidth = 0;
    float m_virtualHeight = 0;
};
