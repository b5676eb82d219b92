#pragma once

#include "common/imageholder.h"
#include "lanes/areashrinker.h"
#include "lanes/jpegdecoder.h"

#include <QImage>
#include <optional>

namespace qev {

// A car photo's decoded rows straight into its photo slot: the main picture shrinks as the rows
// arrive and the thumbnail from the main picture's rows, so the photo is never held whole. A
// photo this cannot shrink (smaller than the slot, as on a dense screen, or far larger one way)
// is gathered whole and scaled by Qt, as is every photo on a processor without the shrink's
// vector form.
class TCarPhotoSink : public TJpegDecoder::RowSink {
public:
    explicit TCarPhotoSink(TImageHolder& slot);

    bool Begin(QSize size) override;
    uchar* Row(int y) override;
    void RowDone(int y) override;

    // After the decode: completes the slot and returns true, or clears it when the photo did
    // not decode whole.
    bool Finish(bool decoded);

private:
    TImageHolder& m_slot;
    std::optional<TAreaShrinker> m_main;
    std::optional<TAreaShrinker> m_thumbnail;
    QImage m_whole;
};

} // namespace qev
