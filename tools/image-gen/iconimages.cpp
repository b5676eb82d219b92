#include "iconimages.h"

#include "artwork.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>

namespace qev::art {

QImage AppIcon(int px) {
    // Drawn on a 256-unit square and scaled, transparent around the rounded tile.
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(px / 256.0, px / 256.0);
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, kBlue.lighter(120));
    g.setColorAt(1, kDeepBlue);
    p.setPen(QPen(kNavy, 6));
    p.setBrush(g);
    p.drawRoundedRect(tile.adjusted(3, 3, -3, -3), 44, 44);
    // A car in profile over the price line, the lot on the block.
    QPainterPath car;
    car.moveTo(40, 168);
    car.lineTo(40, 140);
    car.quadTo(44, 126, 62, 124);
    car.lineTo(88, 96);
    car.quadTo(96, 88, 110, 88);
    car.lineTo(160, 88);
    car.quadTo(172, 88, 182, 98);
    car.lineTo(204, 124);
    car.quadTo(218, 128, 218, 142);
    car.lineTo(218, 168);
    car.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(car);
    p.setBrush(kNavy);
    for (const qreal x : {82.0, 176.0}) {
        p.drawEllipse(QPointF(x, 170), 22, 22);
    }
    p.setBrush(kSilver);
    for (const qreal x : {82.0, 176.0}) {
        p.drawEllipse(QPointF(x, 170), 9, 9);
    }
    // Windows.
    p.setBrush(kLightBlue);
    QPainterPath glass;
    glass.moveTo(98, 122);
    glass.lineTo(114, 102);
    glass.lineTo(134, 102);
    glass.lineTo(134, 122);
    glass.closeSubpath();
    glass.moveTo(144, 122);
    glass.lineTo(144, 102);
    glass.lineTo(160, 102);
    glass.lineTo(180, 122);
    glass.closeSubpath();
    p.drawPath(glass);
    // The bid: a yellow star at the top right.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? 34 : 14;
        const qreal a = (i * 36 - 90) * 3.14159265358979 / 180.0;
        const QPointF pt(196 + r * std::cos(a), 58 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(kAlarmYellow);
    p.setPen(QPen(kAmber.darker(130), 4));
    p.drawPath(star);
    return image;
}

} // namespace qev::art
