/*
 * Draws a three-segment gauge from two skin images. The off image is drawn whole, and one third of
 * the on image, chosen by the value, is copied over it. This is composed afresh into a buffer on
 * every paint and scaled onto the widget.
 */
#include "lanes/widgets/auctiongauge.h"

#include "skin/skinimages.h"

#include <QPainter>

namespace qev {

TAuctionGauge::TAuctionGauge(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TAuctionGauge::SetBitmapOn(const QImage& image) {
    m_on = image;
    update();
}

void TAuctionGauge::SetBitmapOff(const QImage& image) {
    m_off = image;
    update();
}

void TAuctionGauge::SetValue(int v) {
    // Values outside 0..3 and repeated values are ignored, so they cause no repaint.
    if (v == m_value || v < 0 || v > 3)
        return;
    m_value = v;
    update();
}

QImage TAuctionGauge::Compose() const {
    QImage out = NewSkinBuffer(size(), m_off.isNull() ? 1.0 : m_off.devicePixelRatio());
    out.fill(palette().color(QPalette::Window));
    if (m_on.isNull() || m_off.isNull())
        return out;
    QPainter p(&out);
    p.drawImage(0, 0, m_off);
    if (m_value > 0) {
        const int third = width() / 3;
        // Only one third lights: at width 300, value 1 copies x 200..299 and value 3 copies x
        // 0..99.
        const QRect part((3 - m_value) * third, 0, third, height());
        DrawLogical(p, part.topLeft(), m_on, part);
    }
    return out;
}

void TAuctionGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(rect()), Compose());
}

} // namespace qev
