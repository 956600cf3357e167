#include "PreviewPicture.h"

#include <QPainter>

#include <cmath>

PreviewPicture::PreviewPicture(double dpi)
    : m_dpi(dpi > 0 ? dpi : 96)
{
    Cls(QSizeF(0, 0), QPointF(0, 0), 1);
}

PreviewPicture::~PreviewPicture()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

double PreviewPicture::pixelsPerMillimetre() const
{
    return m_dpi / TwipsPerInch * TwipsPerMillimetre * m_zoom;
}

void PreviewPicture::Cls(const QSizeF& paper, const QPointF& printableOrigin, double zoom)
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    clearFailure();
    m_zoom = zoom > 0 ? zoom : 1;
    m_origin = printableOrigin;
    const double ppm = pixelsPerMillimetre();
    const int width = std::max(1, int(std::ceil(paper.width() * ppm)));
    const int height = std::max(1, int(std::ceil(paper.height() * ppm)));
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.setDotsPerMeterX(int(std::lround(m_dpi / 0.0254)));
    m_image.setDotsPerMeterY(int(std::lround(m_dpi / 0.0254)));
    m_image.fill(Qt::white);
    pictureCleared();
}

const QImage& PreviewPicture::image()
{
    if (m_painter && m_painter->isActive()) {
        m_painter->end();
        pictureDrawn();
    }
    return m_image;
}

QPainter* PreviewPicture::activePainter()
{
    if (m_painter && m_painter->isActive())
        return m_painter.get();
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_image)) {
        setFailure(QStringLiteral("プレビューを描画できません"));
        return nullptr;
    }
    const double ppm = pixelsPerMillimetre();
    m_painter->translate(m_origin.x() * ppm, m_origin.y() * ppm);
    const double scale = ppm / TwipsPerMillimetre;
    m_painter->scale(scale, scale);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    return m_painter.get();
}
