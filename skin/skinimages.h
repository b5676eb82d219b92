#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace qev {

// One of the program's PNG images (LoadPngResource) as a 32-bit RGB picture; a null image
// when it is missing, so callers draw their plain fallback instead of failing. On a screen
// denser than 1x (the application's device pixel ratio) the artwork drawn for 2x
// ("<name>@2x") is used when it exists, with a device pixel ratio of 2; callers lay out in
// logical pixels (LogicalSize) and address its pixels through PixelRect.
QImage LoadSkinImage(const QString& name);
QImage LoadSkinImage(const QString& name, qreal screenRatio);

// The artwork ratio chosen for a screen ratio: 1, or 2 above 1x.
int ArtworkRatio(qreal screenRatio);
// The artwork ratio of the application's screens (their highest device pixel ratio).
int ScreenArtworkRatio();

// A skin image's size in logical pixels.
QSize LogicalSize(const QImage& image);
// The image pixels under a logical rectangle of a skin image.
QRect PixelRect(const QImage& image, const QRect& logical);
// A logical part of a skin image (its pixel ratio kept).
QImage CopyLogical(const QImage& image, const QRect& logical);
// Draws a logical part of a skin image with its top left at a logical point.
void DrawLogical(QPainter& p, const QPoint& at, const QImage& image, const QRect& logical);
// A blank picture of a logical size at a pixel ratio, for drawing skin images into.
QImage NewSkinBuffer(const QSize& logical, qreal ratio);

} // namespace qev
