/*
 * Fills a pooled photo slot from a picture file. A car photo is decoded with DCT scaling toward
 * the slot's main size, and an exhibit card has only its top-left LargeSize corner decoded and
 * painted into the large picture. A missing file clears that kind's picture, and a slot that is
 * already loaded is not decoded again.
 */
#include "lanes/lotimageloader.h"

#include "lanes/carphotosink.h"

#include <QFileInfo>
#include <QPainter>

namespace qev {

bool TLotImageLoader::LoadCarPhoto(TImageHolder& slot, const QImage& decoded) {
    if (decoded.isNull())
        return false;
    // The slot's own sizes: the physical size on a dense screen.
    const QImage main = decoded.scaled(slot.Main().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage thumb =
        main.scaled(slot.Thumbnail().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    slot.Main() = main.convertToFormat(QImage::Format_RGB888);
    slot.Thumbnail() = thumb.convertToFormat(QImage::Format_RGB888);
    slot.Main().setDevicePixelRatio(slot.Ratio());
    slot.Thumbnail().setDevicePixelRatio(slot.Ratio());
    slot.SetMainLoaded();
    return true;
}

bool TLotImageLoader::LoadCarPhoto(TImageHolder& slot, const TJpegDecoder& decoder, QByteArrayView jpeg) {
    TJpegDecoder::Request request;
    // DCT scaling stops once the slot's main size is reached, so the decode is never smaller than
    // the slot.
    request.atLeast = slot.Main().size();
    TCarPhotoSink sink(slot);
    // Finish receives the decode result, whether it succeeded or not.
    return sink.Finish(decoder.DecodeRows(jpeg, request, sink));
}

bool TLotImageLoader::LoadExhibitCard(TImageHolder& slot, const QImage& decoded) {
    if (decoded.isNull())
        return false;
    QPainter painter(&slot.Large());
    // Source mode replaces the large picture's pixels instead of blending over the old card.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the LargeSize top-left region of the decoded image is copied.
    painter.drawImage(QPoint(0, 0), decoded, QRect(QPoint(0, 0), TImageHolder::LargeSize));
    painter.end();
    slot.SetLargeLoaded();
    return true;
}

TImageHolder& TLotImageLoader::LoadLotImage(int lane, int kind, const QString& path, int lot, int site) {
    TImageHolder& slot = m_pool.AcquireImageHolder(site, lot, lane);
    // Only the picture of the requested kind is cleared; the other one stays.
    if (!QFileInfo(path).isFile()) {
        if (kind == CarPhoto)
            slot.ClearMain();
        else if (kind == ExhibitCard)
            slot.ClearLarge();
        return slot;
    }
    // A slot whose picture is already loaded returns without decoding. A failed decode is not
    // reported to the caller.
    if (kind == CarPhoto && slot.MainNeedsLoading()) {
        LoadCarPhoto(slot, m_decoder, TJpegDecoder::ReadFile(path));
    } else if (kind == ExhibitCard && slot.LargeNeedsLoading()) {
        TJpegDecoder::Request request;
        request.topLeft = TImageHolder::LargeSize;
        LoadExhibitCard(slot, m_decoder.DecodeFile(path, request));
    }
    return slot;
}

} // namespace qev
