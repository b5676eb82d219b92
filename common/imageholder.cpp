#include "common/imageholder.h"

namespace qev {

TImageHolder::TImageHolder(int ratio)
    : m_ratio(qBound(1, ratio, 4))
    , m_main(MainSize * m_ratio, QImage::Format_RGB888)
    , m_thumbnail(ThumbnailSize * m_ratio, QImage::Format_RGB888)
    , m_large(LargeSize, QImage::Format_RGB888) {
    // The card is a crop of its source in source pixels; the view scales it to the screen.
    m_main.setDevicePixelRatio(m_ratio);
    m_thumbnail.setDevicePixelRatio(m_ratio);
    ClearMain();
    ClearLarge();
}

void TImageHolder::ClearMain() {
    m_main.fill(ClearColour);
    m_thumbnail.fill(ClearColour);
    m_mainNeedsLoading = true;
}

void TImageHolder::ClearLarge() {
    m_large.fill(ClearColour);
    m_largeNeedsLoading = true;
}

void TImageHolder::SetKey(int site, int lot, int lane) {
    m_site = site;
    m_lot = lot;
    m_lane = lane;
}

} // namespace qev
