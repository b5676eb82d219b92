/*
 * Draws the exhibit-card area as a picture box holding a white bitmap with a grey outline and the
 * card centred in a square, plus a band along the bottom for correction text. The setters store
 * state and call Draw, which rebuilds the whole bitmap. The band is visible only while there is
 * correction text; then the outline stops at the band and a red frame surrounds the card. A scaled
 * copy of the card is cached until the card or the square's physical size changes.
 */
#include "lanes/views/cardarea.h"

#include "lanes/views/picturebox.h"
#include "lanes/views/viewstyle.h"
#include "skin/qev2016panel.h"
#include "skin/skinimages.h"

#include <QPainter>

namespace qev {

namespace {
constexpr int kOutlineGrey = 8947848;
constexpr int kRed = 255;
constexpr int kBandColour = 6684159;
constexpr int kRedPen = 3;
} // namespace

TCardArea::TCardArea(QWidget* panel, const QRect& area)
    : m_area(area)
    , m_image(new TPictureBox(panel))
    , m_band(new TQEV2016Panel(panel)) {
    m_image->setObjectName(QStringLiteral("ImgExhibitCard"));
    m_image->setGeometry(area);
    m_image->Picture() = QImage(area.size(), QImage::Format_RGB32);
    m_band->setObjectName(QStringLiteral("PnlTeisei"));
    m_band->SetBorder(true);
    m_band->SetBorderColor(LayoutColor(kRed));
    m_band->SetBorderWidth(1);
    m_band->SetTextOffset(2);
    m_band->SetColor(LayoutColor(kBandColour));
    m_band->SetFontColor(Qt::black);
    m_band->setFont(LayoutFont("ＭＳ Ｐゴシック", -15, false));
    // The band is kBandHeight tall and flush with the bottom edge of the area.
    m_band->setGeometry(area.left(), area.top() + area.height() - kBandHeight, area.width(), kBandHeight);
    Draw();
}

void TCardArea::SetCorrectionText(const QString& text) {
    const QString trimmed = text.trimmed();
    // Returns early when neither the stored text nor the band's text would change, which avoids a
    // redraw.
    if (trimmed == m_correction && m_band->Text() == trimmed)
        return; // nothing on screen would change
    m_correction = trimmed;
    m_band->SetText(m_correction);
    Draw();
}

void TCardArea::SetCardPicture(const QImage* card) {
    m_cardPresent = card && !card->isNull();
    // The card is copied, and the old scaled copy is dropped so the next Draw rescales from the
    // new card.
    m_card = m_cardPresent ? card->copy() : QImage();
    m_stretched = QImage();
    Draw();
}

void TCardArea::Clear() {
    SetCorrectionText(QString());
    SetCardPicture(nullptr);
}

// a is the height left above the band. The square is 4 pixels smaller than the shorter side and
// centred. For example, w 200, h 150, no correction: s = 146, giving (27, 2, 146, 146). A tiny
// area can give s <= 0, which Draw skips.
QRect TCardArea::CardSquare(int w, int h, bool correction) {
    const int a = correction ? h + 1 - kBandHeight : h;
    const int s = qMin(w, a) - 4;
    return {(w - s) / 2, (a - s) / 2, s, s};
}

void TCardArea::Draw() {
    const int w = m_area.width();
    const int h = m_area.height();
    const bool correction = !m_correction.isEmpty();
    const int a = correction ? h + 1 - kBandHeight : h;
    QImage& bitmap = m_image->Picture();
    // The card is scaled from its source to the square's physical size on a dense screen.
    const int ratio = ArtworkRatio(m_image->devicePixelRatioF());
    // The bitmap is rebuilt when the logical size or the screen ratio changes.
    if (LogicalSize(bitmap) != m_area.size() || bitmap.devicePixelRatio() != ratio)
        bitmap = NewSkinBuffer(m_area.size(), ratio);
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    const QColor grey = LayoutColor(kOutlineGrey);
    p.fillRect(0, 0, w, 1, grey);
    // With correction text, this bottom outline row, a - 1, is the band's top row.
    p.fillRect(0, a - 1, w, 1, grey);
    p.fillRect(0, 0, 1, a, grey);
    p.fillRect(w - 1, 0, 1, a, grey);
    const QRect sq = CardSquare(w, h, correction);
    if (m_cardPresent && sq.width() > 0) {
        const QSize physical = sq.size() * ratio;
        // A card already at the square's physical size is drawn as it is. Otherwise a scaled copy
        // is made once and reused until the size changes.
        if (m_card.size() == physical) {
            m_card.setDevicePixelRatio(ratio);
            p.drawImage(sq.topLeft(), m_card);
        } else {
            if (m_stretched.size() != physical) {
                m_stretched = m_card.scaled(physical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_stretched.setDevicePixelRatio(ratio);
            }
            p.drawImage(sq.topLeft(), m_stretched);
        }
        if (correction) {
            // A 3-pixel pen with square ends through the square's inner corners.
            const QColor red = LayoutColor(kRed);
            // Four strips inside the square's edges, top, bottom, left and right, 3 pixels each,
            // so the corners are filled.
            p.fillRect(sq.x(), sq.y(), sq.width(), kRedPen, red);
            p.fillRect(sq.x(), sq.bottom() - kRedPen + 1, sq.width(), kRedPen, red);
            p.fillRect(sq.x(), sq.y(), kRedPen, sq.height(), red);
            p.fillRect(sq.right() - kRedPen + 1, sq.y(), kRedPen, sq.height(), red);
        }
    }
    p.end();
    m_band->setVisible(correction);
    m_image->show();
    m_image->update();
}

} // namespace qev
