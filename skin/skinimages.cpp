/*
 * Loads the program's PNG skin artwork as 32-bit RGB pictures tagged with a device pixel ratio, so
 * callers lay out in logical pixels. LoadSkinImage tries the "@2x" artwork on any screen denser
 * than 1x and falls back to the plain name. PixelRect turns a logical rectangle into the image's
 * own pixels, which CopyLogical and DrawLogical use to cut or paint parts. NewSkinBuffer makes a
 * target picture of a logical size at a chosen ratio.
 */
#include "skin/skinimages.h"

#include "common/pngresource.h"

#include <QGuiApplication>
#include <QtMath>

namespace qev {

namespace {

QImage Loaded(const QString& name, int ratio) {
    // The "@2x" name is only requested when ratio is above 1; a missing resource comes back as a
    // null image so the caller can fall back.
    const QImage image = LoadPngResource(ratio > 1 ? name + QStringLiteral("@2x") : name);
    if (image.isNull())
        return {};
    // One pixel format for every strip, mask and picture the widgets compare and copy.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    // With the ratio set, deviceIndependentSize halves the 2x art: a 200x100 "@2x" image reports
    // 100x50 logical pixels.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

int ArtworkRatio(qreal screenRatio) {
    // Every ratio above 1.0, including 1.25 or 1.5, picks the 2x artwork.
    return screenRatio > 1.0 ? 2 : 1;
}

QImage LoadSkinImage(const QString& name, qreal screenRatio) {
    const int ratio = ArtworkRatio(screenRatio);
    // When the 2x artwork is missing, the plain artwork is loaded at ratio 1.
    if (ratio > 1) {
        QImage sharp = Loaded(name, ratio);
        if (!sharp.isNull())
            return sharp;
    }
    return Loaded(name, 1);
}

int ScreenArtworkRatio() {
    // Before the application object exists there is no screen to ask, so 1x is used.
    return ArtworkRatio(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QImage LoadSkinImage(const QString& name) {
    return LoadSkinImage(name, ScreenArtworkRatio());
}

QSize LogicalSize(const QImage& image) {
    return image.deviceIndependentSize().toSize();
}

QRect PixelRect(const QImage& image, const QRect& logical) {
    const qreal r = image.devicePixelRatio();
    if (r == 1.0)
        return logical;
    // At ratio 2, logical (10, 5, 30, 20) becomes pixels (20, 10, 60, 40); at 1.5, x = 3 gives
    // 4.5, which qRound makes 5.
    return QRect(qRound(logical.x() * r), qRound(logical.y() * r), qRound(logical.width() * r),
                 qRound(logical.height() * r));
}

QImage CopyLogical(const QImage& image, const QRect& logical) {
    QImage part = image.copy(PixelRect(image, logical));
    // Setting the ratio on the part keeps its LogicalSize in the same units as the source.
    part.setDevicePixelRatio(image.devicePixelRatio());
    return part;
}

void DrawLogical(QPainter& p, const QPoint& at, const QImage& image, const QRect& logical) {
    const QRect pixels = PixelRect(image, logical);
    // Artwork drawn for another density (2x art on a 1.5x screen) is resampled, not sampled.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The target rectangle is in logical units, the source rectangle in the image's pixels.
    p.drawImage(QRectF(at, logical.size()), image, pixels);
}

QImage NewSkinBuffer(const QSize& logical, qreal ratio) {
    // qCeil keeps fractional ratios from losing a pixel: 101 logical at 1.5 gives 151.5, so 152
    // pixels. The pixels are not cleared here, so callers paint the whole buffer.
    QImage buffer(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio), QImage::Format_RGB32);
    buffer.setDevicePixelRatio(ratio);
    return buffer;
}

} // namespace qev
