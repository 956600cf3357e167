#pragma once

#include "DrawTarget.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <memory>

// The picture a preview draws one sheet into: the whole paper at a zoom of
// its real size on a screen, white, with the drawing origin at the printer's
// printable corner so that everything lands where the printer puts it.
class PreviewPicture : public DrawTarget {
public:
    // dpi: the screen's logical resolution, which sets the real size.
    explicit PreviewPicture(double dpi = 96);
    ~PreviewPicture() override;
    PreviewPicture(const PreviewPicture&) = delete;
    PreviewPicture& operator=(const PreviewPicture&) = delete;

    // Sizes the picture to the paper at the zoom and clears it; printable
    // origin: the printable corner's distance from the paper's corner.
    void Cls(const QSizeF& paper, const QPointF& printableOrigin, double zoom);

    // The sheet drawn so far.
    const QImage& image();
    double zoom() const { return m_zoom; }
    double dpi() const { return m_dpi; }
    // Picture pixels per millimetre at the current zoom.
    double pixelsPerMillimetre() const;

protected:
    QPainter* activePainter() override;
    // A picture shown on screen follows these: the picture was sized and
    // cleared, and the drawing so far was finished.
    virtual void pictureCleared() {}
    virtual void pictureDrawn() {}

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    QPointF m_origin;
    double m_dpi = 96;
    double m_zoom = 1;
};
