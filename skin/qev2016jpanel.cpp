/*
 * Draws one line of text as an image, built in the font TextFont picks and placed where
 * TextPositionOf works out, over the panel colour or over the part of a back image behind the
 * panel. Setters store a value and schedule a repaint; only smoothing also rewrites the widget
 * font, through ApplySmoothing.
 */
#include "skin/qev2016jpanel.h"

#include "skin/skinimages.h"
#include "skin/textimage.h"

#include <QEvent>
#include <QPainter>

namespace qev {

TQEV2016JPanel::TQEV2016JPanel(QWidget* parent)
    : QWidget(parent)
    , m_borderColor(palette().color(QPalette::Button)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplySmoothing();
}

void TQEV2016JPanel::SetText(const QString& text) {
    m_text = text;
    setWindowTitle(m_text);
    repaint();
}

void TQEV2016JPanel::SetBackImage(const QImage& image) {
    m_backImage = image;
    update();
}

void TQEV2016JPanel::SetUseBackImage(bool on) {
    m_useBackImage = on;
    update();
}

void TQEV2016JPanel::SetBackFromOrigin(bool on) {
    m_backFromOrigin = on;
    update();
}

void TQEV2016JPanel::SetSmoothFont(bool on) {
    m_smoothFont = on;
    ApplySmoothing();
    update();
}

void TQEV2016JPanel::SetCharExtra(int extra) {
    m_charExtra = extra;
    update();
}

void TQEV2016JPanel::SetAlignment(int alignment) {
    m_alignment = alignment;
    update();
}

void TQEV2016JPanel::SetTextTop(int top) {
    m_textTop = top;
    update();
}

void TQEV2016JPanel::SetFitWidth(bool on) {
    m_fitWidth = on;
    update();
}

// When turned on, the panel takes the logical size of its text image at once; setting new text
// later does not resize it.
void TQEV2016JPanel::SetAutoSizeToText(bool on) {
    m_autoSize = on;
    if (on) {
        resize(LogicalSize(TextImage()));
    }
    update();
}

void TQEV2016JPanel::SetBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void TQEV2016JPanel::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void TQEV2016JPanel::SetFontColor(const QColor& color) {
    m_fontColor = color;
    update();
}

// With fit-width on and auto-size off, the size drops a pixel at a time (not below 6), or half a
// point at a time for point-sized fonts (not below 5), for at most 64 steps; a 20-pixel text still
// too wide at 20 and 19 is shown at 18.
QFont TQEV2016JPanel::TextFont() const {
    QFont f = font();
    if (!m_fitWidth || m_autoSize)
        return f;
    const auto wide = [this](const QFont& candidate) {
        return TextImageWidth(m_text, candidate, m_charExtra) > width();
    };
    for (int steps = 0; steps < 64 && wide(f); ++steps) {
        if (f.pixelSize() > 6)
            f.setPixelSize(f.pixelSize() - 1);
        else if (f.pixelSize() <= 0 && f.pointSizeF() > 5)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        else
            break;
    }
    return f;
}

QImage TQEV2016JPanel::TextImage() const {
    return TextImageIn(TextFont());
}

QImage TQEV2016JPanel::TextImageIn(const QFont& shown) const {
    return BuildTextImage(m_text, shown, m_charExtra, m_fontColor, m_color, devicePixelRatioF());
}

QPoint TQEV2016JPanel::TextPosition() const {
    const QFont shown = TextFont();
    return TextPositionOf(shown, TextImageIn(shown));
}

// Centring splits the spare width: an 86-wide panel with a 60-wide image puts x at 13. Either
// centre sentinel replaces the top with centring on SpaceHeight; otherwise a shrunk font moves
// down by the ascent it lost, keeping the full font's baseline.
QPoint TQEV2016JPanel::TextPositionOf(const QFont& shown, const QImage& image) const {
    const int imageWidth = LogicalSize(image).width();
    int x = 0;
    if (m_alignment == AlignRight)
        x = width() - imageWidth;
    else if (m_alignment == AlignCenter)
        x = (width() - imageWidth) / 2;
    int y = m_textTop;
    if (y == kCentreHigh || y == kCentreLow)
        y = (height() - SpaceHeight(shown)) / 2;
    else if (shown != font()) // shrunk to fit: on the baseline the full size would have had
        y += QFontMetrics(font()).ascent() - QFontMetrics(shown).ascent();
    return {x, y};
}

void TQEV2016JPanel::paintEvent(QPaintEvent*) {
    // Qt's backing store is the off-screen buffer: nothing half-drawn reaches the screen.
    QPainter p(this);
    if (HasBackImage()) {
        // Unless drawing from the origin, the panel shows the part of the back image under its own
        // position in the parent, so adjoining panels continue one picture.
        const QPoint from = m_backFromOrigin ? QPoint(0, 0) : pos();
        p.fillRect(rect(), m_color);
        const QRect source = QRect(from, size()).intersected(QRect(QPoint(0, 0), LogicalSize(m_backImage)));
        if (!source.isEmpty())
            DrawLogical(p, source.topLeft() - from, m_backImage, source);
    } else {
        p.fillRect(rect(), m_color);
    }
    // No text, no text image: its one-pixel-wide box in the panel colour would mark the back image.
    if (!m_text.isEmpty()) {
        const QFont shown = TextFont();
        const QImage image = TextImageIn(shown);
        p.drawImage(TextPositionOf(shown, image), image);
    }
}

void TQEV2016JPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !m_settingFont)
        ApplySmoothing();
    QWidget::changeEvent(event);
}

// The guard flag tells changeEvent that this font change comes from here, so it does not call back
// into ApplySmoothing.
void TQEV2016JPanel::ApplySmoothing() {
    const QFont::StyleStrategy wanted = m_smoothFont ? QFont::PreferAntialias : QFont::PreferDefault;
    if (font().styleStrategy() == wanted)
        return;
    m_settingFont = true;
    setFont(WithSmoothing(font(), m_smoothFont));
    m_settingFont = false;
}

} // namespace qev
