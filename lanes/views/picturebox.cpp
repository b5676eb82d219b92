#include "lanes/views/picturebox.h"

#include "skin/skinimages.h"

#include <QPaintEvent>
#include <QPainter>

namespace qev {

TPictureBox::TPictureBox(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPictureBox::ClearPicture() {
    // Device pixels of the screen's density (2x artwork ratio on a dense screen), so a photo
    // scaled to the physical size lands pixel for pixel.
    const int ratio = ArtworkRatio(devicePixelRatioF());
    if (LogicalSize(m_picture) != size() || m_picture.devicePixelRatio() != ratio ||
        m_picture.format() != QImage::Format_RGB32)
        m_picture = NewSkinBuffer(size(), ratio);
    m_picture.fill(kClearColour);
    update();
}

void TPictureBox::CopyFrom(const QImage& source) {
    if (LogicalSize(m_picture) != size())
        ClearPicture();
    QPainter p(&m_picture);
    p.drawImage(0, 0, source);
    p.end();
    update();
}

void TPictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    // Outside the bitmap (a control larger than its picture) shows the clear colour.
    const QRect picture(QPoint(0, 0), LogicalSize(m_picture));
    if (!picture.contains(r))
        p.fillRect(r, QColor::fromRgb(kClearColour));
    const QRect shown = r.intersected(picture);
    if (!shown.isEmpty())
        DrawLogical(p, shown.topLeft(), m_picture, shown);
}

} // namespace qev
