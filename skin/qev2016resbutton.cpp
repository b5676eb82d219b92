/*
 * Adds a shape mask to the strip button: with a mask, presses count only on non-black mask pixels,
 * and the cursor turns to a hand only over them.
 */
#include "skin/qev2016resbutton.h"

#include "skin/skinimages.h"

namespace qev {

TQEV2016ResButton::TQEV2016ResButton(QWidget* parent)
    : TResButton(parent) {
    setMouseTracking(true);
}

void TQEV2016ResButton::SetMask(const QImage& mask) {
    m_mask = mask.convertToFormat(QImage::Format_RGB32);
    update();
}

bool TQEV2016ResButton::InShape(QPoint pos) const {
    if (!rect().contains(pos))
        return false;
    if (m_mask.isNull())
        return true;
    // Outside the mask's own size counts as outside the shape; a 2x mask is read at the pixel
    // under the logical point.
    if (!QRect(QPoint(0, 0), LogicalSize(m_mask)).contains(pos))
        return false;
    const QPoint pixel = PixelRect(m_mask, QRect(pos, QSize(1, 1))).topLeft();
    // The mask was converted to RGB32, so the low 24 bits hold the colour; any non-black pixel is
    // inside.
    return m_mask.rect().contains(pixel) && (m_mask.pixel(pixel) & 0xFFFFFF) != 0;
}

void TQEV2016ResButton::Press(QPoint pos) {
    // A press while held down, or outside the shape, ends any capture instead of starting one.
    if (Down()) {
        CaptureLost();
        UpdateCursor(pos);
        return;
    }
    if (!m_mask.isNull() && !InShape(pos)) {
        CaptureLost();
        UpdateCursor(pos);
        return;
    }
    UpdateCursor(pos);
    TResButton::Press(pos);
}

void TQEV2016ResButton::Move(QPoint pos) {
    UpdateCursor(pos);
    TResButton::Move(pos);
}

void TQEV2016ResButton::UpdateCursor(QPoint pos) {
    const bool hand = !m_mask.isNull() && InShape(pos);
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace qev
