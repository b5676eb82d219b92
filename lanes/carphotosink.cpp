/*
 * Begin either chains two shrinkers, source to main and main to thumbnail, or gathers the photo
 * whole. Each decoded row goes into Row's buffer and is pushed on by RowDone. Finish commits the
 * slot or clears it.
 */
#include "lanes/carphotosink.h"

#include "lanes/lotimageloader.h"

namespace qev {

TCarPhotoSink::TCarPhotoSink(TImageHolder& slot)
    : m_slot(slot) {}

bool TCarPhotoSink::Begin(QSize size) {
    const QSize main = m_slot.Main().size();
    // The shrinking path needs the vector form and both steps within Handles. Otherwise the photo
    // is gathered whole.
    if (shrink::Accelerated() && TAreaShrinker::Handles(size, main) &&
        TAreaShrinker::Handles(main, m_slot.Thumbnail().size())) {
        m_main.emplace(size, m_slot.Main());
        m_thumbnail.emplace(main, m_slot.Thumbnail());
        return true;
    }
    m_whole = QImage(size, QImage::Format_RGB32);
    return !m_whole.isNull();
}

uchar* TCarPhotoSink::Row(int y) {
    return m_main ? m_main->NextRow() : m_whole.scanLine(y);
}

void TCarPhotoSink::RowDone(int) {
    // A completed main row is written straight into the thumbnail's next source row, so the
    // thumbnail takes exactly the main picture's rows.
    if (m_main && m_main->RowFilled(m_thumbnail->NextRow()))
        m_thumbnail->RowFilled();
}

bool TCarPhotoSink::Finish(bool decoded) {
    if (decoded && m_main && m_main->Finished() && m_thumbnail->Finished()) {
        m_slot.Main().setDevicePixelRatio(m_slot.Ratio());
        m_slot.Thumbnail().setDevicePixelRatio(m_slot.Ratio());
        m_slot.SetMainLoaded();
        return true;
    }
    if (decoded && !m_main && TLotImageLoader::LoadCarPhoto(m_slot, m_whole))
        return true;
    // Only the shrinking path writes into the slot before Finish, so only it leaves rows to clear.
    if (m_main)
        m_slot.ClearMain(); // rows of a photo cut short
    return false;
}

} // namespace qev
