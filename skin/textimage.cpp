/*
 * Measures and draws the pictures of text the panels paint. Sizes come from a font scaled four
 * times (size and letter spacing alike), divided by 4 and increased by one, so the box follows the
 * supersampled layout while the text itself is drawn once at normal size. BuildTextImage fills a
 * buffer of that logical size at a clamped device pixel ratio; TextImageWidth gives the same width
 * without drawing.
 */
#include "skin/textimage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace qev {

namespace {

// Keeps the text image bounded whatever text a server sends.
constexpr int kMaxTextImageWidth = 16384;

// Scales whichever size the font has set: its pixel size when positive, else its point size.
// Spacing scales too, so 12 px with charExtra 1 at factor 4 becomes 48 px with 4 px after each
// character.
QFont Scaled(const QFont& font, int factor, int charExtra) {
    QFont f(font);
    if (font.pixelSize() > 0)
        f.setPixelSize(font.pixelSize() * factor);
    else
        f.setPointSizeF(font.pointSizeF() * factor);
    f.setLetterSpacing(QFont::AbsoluteSpacing, charExtra * factor);
    return f;
}

} // namespace

QFont WithSmoothing(const QFont& font, bool smooth) {
    QFont f(font);
    f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::PreferDefault);
    return f;
}

int SpaceHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

int TextImageWidth(const QString& text, const QFont& font, int charExtra) {
    const QFontMetrics big(Scaled(font, 4, charExtra));
    // Integer division drops the remainder and the +1 covers it: a measured 403 gives 100 + 1 =
    // 101, and no width exceeds kMaxTextImageWidth.
    return qMin(big.horizontalAdvance(text) / 4 + 1, kMaxTextImageWidth);
}

QImage BuildTextImage(const QString& text, const QFont& font, int charExtra, const QColor& textColor,
                      const QColor& background, qreal ratio) {
    const int width = TextImageWidth(text, font, charExtra);
    const int height = QFontMetrics(Scaled(font, 4, charExtra)).height() / 4 + 1;
    // A ratio below 1 is raised to 1 and one above 4 lowered to 4, which bounds the pixel count.
    ratio = qBound(1.0, ratio, 4.0);
    // A logical width of 101 at ratio 1.5 gives 152 pixels after rounding up.
    QImage image(qCeil(qMax(width, 1) * ratio), qCeil(qMax(height, 1) * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    // Empty text yields only the background-filled box.
    if (text.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QFont small = Scaled(font, 1, charExtra);
    p.setFont(small);
    p.setPen(textColor);
    // The baseline sits at the ascent so the text's top starts at y 0; the painter maps these
    // logical coordinates onto the image's device pixel ratio.
    p.drawText(0, QFontMetrics(small).ascent(), text);
    return image;
}

} // namespace qev
