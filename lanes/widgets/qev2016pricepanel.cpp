/*
 * Shows a price on a fixed-size panel built from skin digit strips, in a one-lane or a two-lane
 * size. SelectSet loads the set's images and sizes the panel and its back buffer. Every setter
 * then repaints that whole buffer through Draw, which formats the value with PriceText and paints
 * the digits, the period, the unit cell and the optional mark. paintEvent only scales the buffer
 * onto the widget. A price too long for the fixed row is drawn into a row of its own and shrunk
 * into the room right of the mark.
 */
#include "lanes/widgets/qev2016pricepanel.h"

#include "skin/skinimages.h"

#include <QPainter>

namespace qev {

namespace {

// Price width in characters: shorter values are padded with spaces to this width, and longer ones
// take the scaled path in Draw.
constexpr int kTextLength = 5;
// Lowest position after which the period goes, so a five-character price reads as four characters,
// the point, then one decimal.
constexpr int kPointAfter = 4;
// Index in the digit strip of the cell drawn after the last digit.
constexpr int kUnitCell = 10;
// Room kept between the mark and a long price, and at the right edge.
constexpr int kMargin = 2;

} // namespace

const TQEV2016PricePanel::DigitSet TQEV2016PricePanel::kOneLaneSet = {"QEV2016_PRICEPANEL_1CH_NUMBERS",
                                                                      "QEV2016_PRICEPANEL_1CH_PERIOD",
                                                                      "QEV2016_PRICEPANEL_1CH_RIGHT",
                                                                      31,
                                                                      QSize(291, 66),
                                                                      QPoint(72, 11),
                                                                      QPoint(5, 5)};

const TQEV2016PricePanel::DigitSet TQEV2016PricePanel::kTwoLaneSet = {"QEV2016_PRICEPANEL_2CH_NUMBERS",
                                                                      "QEV2016_PRICEPANEL_2CH_PERIOD",
                                                                      "QEV2016_PRICEPANEL_2CH_RIGHT",
                                                                      24,
                                                                      QSize(215, 52),
                                                                      QPoint(48, 9),
                                                                      QPoint(2, 2)};

TQEV2016PricePanel::TQEV2016PricePanel(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    SelectSet(true);
    Draw(m_value);
}

QString TQEV2016PricePanel::PriceText(int v) {
    if (v < 0)
        return QString(kTextLength, QLatin1Char(' '));
    // Prices 1..9 get a leading zero so they read as 0.x: 5 gives "   05", drawn as 0.5.
    if (v >= 1 && v <= 9)
        return QStringLiteral("   0") + QString::number(v);
    // Otherwise the text is right-justified to five: 42 gives "   42" and 0 gives "    0". 123456
    // keeps all six characters, since rightJustified does not truncate unless asked.
    return QString::number(v).rightJustified(kTextLength, QLatin1Char(' '));
}

void TQEV2016PricePanel::SetValue(int v) {
    m_value = v;
    Draw(v);
}

void TQEV2016PricePanel::Refresh() {
    Draw(m_value);
}

void TQEV2016PricePanel::SetOneLane(bool oneLane) {
    SelectSet(oneLane);
    Refresh();
}

void TQEV2016PricePanel::SetMark(bool on) {
    m_mark = on;
    Refresh();
}

void TQEV2016PricePanel::SelectSet(bool oneLane) {
    m_oneLane = oneLane;
    const DigitSet& set = Set();
    m_numbers = LoadSkinImage(QLatin1String(set.numbers));
    m_period = LoadSkinImage(QLatin1String(set.period));
    m_markImage = LoadSkinImage(QLatin1String(set.mark));
    setFixedSize(set.panelSize);
    // The back buffer has the digits' own density, so 2x digits stay 2x up to the screen.
    m_buffer = NewSkinBuffer(set.panelSize, m_numbers.isNull() ? 1.0 : m_numbers.devicePixelRatio());
}

// Advances x by one cell per character, blanks included, so digits keep their columns. Returns the
// x after the last cell, where the caller draws the unit cell. The period's width is reserved even
// when point is false, so 0 lines up with priced values.
int TQEV2016PricePanel::DrawDigits(QImage& target, const QString& text, int x, int top, bool point) const {
    const DigitSet& set = Set();
    const int cellHeight = LogicalSize(m_numbers).height();
    const int periodWidth = LogicalSize(m_period).width();
    // The point goes before the last character, so there is always exactly one decimal.
    const qsizetype pointAfter = qMax<qsizetype>(text.size() - 1, kPointAfter);
    QPainter p(&target);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' ')) {
            const int cell = (c.unicode() - 48) % 10;
            DrawLogical(p, QPoint(x, top), m_numbers,
                        QRect(cell * set.cellWidth, 0, set.cellWidth, cellHeight));
        }
        x += set.cellWidth;
        if (i + 1 == pointAfter) {
            if (point)
                p.drawImage(x, top, m_period);
            x += periodWidth;
        }
    }
    return x;
}

void TQEV2016PricePanel::Draw(int v) {
    if (m_buffer.width() == 0)
        return;
    m_buffer.fill(Qt::white);
    // Storing -1 and clearing the mark keeps later Refresh calls blank.
    if (v < 0) {
        m_mark = false;
        m_value = -1;
    }
    const QString text = PriceText(v);
    const DigitSet& set = Set();
    if (m_mark) {
        QPainter p(&m_buffer);
        p.drawImage(set.markAt, m_markImage);
    }
    const QSize numbers = LogicalSize(m_numbers);
    const QSize period = LogicalSize(m_period);
    const QRect unitCell(kUnitCell * set.cellWidth, 0, set.cellWidth, numbers.height());
    if (text.size() <= kTextLength) {
        // The period is drawn only for positive prices. A blank value draws neither digits nor the
        // unit cell.
        const int x = DrawDigits(m_buffer, text, set.digits.x(), set.digits.y(), v > 0);
        if (v >= 0) {
            QPainter p(&m_buffer);
            DrawLogical(p, QPoint(x, set.digits.y()), m_numbers, unitCell);
        }
    } else {
        // Six digits and up: all digits and one decimal, right-aligned between the mark and the
        // edge, shrunk evenly when even that is too narrow, so nothing runs past the panel.
        const int rowWidth = static_cast<int>(text.size()) * set.cellWidth + period.width() + set.cellWidth;
        const int rowHeight = qMax(qMax(numbers.height(), period.height()), 1);
        QImage row = NewSkinBuffer(QSize(rowWidth, rowHeight), m_buffer.devicePixelRatio());
        row.fill(Qt::white);
        const int x = DrawDigits(row, text, 0, 0, true);
        {
            QPainter p(&row);
            DrawLogical(p, QPoint(x, 0), m_numbers, unitCell);
        }
        const int left = set.markAt.x() + LogicalSize(m_markImage).width() + kMargin;
        const int right = set.panelSize.width() - kMargin;
        // Rows that fit keep scale 1. Example: 200 pixels free for a 250-pixel row gives 0.8, so a
        // row 40 high becomes 200 by 32. That row is right-aligned and moved down (40 - 32) / 2 =
        // 4 to stay centred.
        const double scale = qMin(1.0, double(right - left) / rowWidth);
        const int w = qRound(rowWidth * scale);
        const int h = qRound(rowHeight * scale);
        const int top = set.digits.y() + (rowHeight - h) / 2;
        QPainter p(&m_buffer);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(right - w, top, w, h), row);
    }
    m_lastText = text;
    update();
}

void TQEV2016PricePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The widget is opaque, so without a buffer it still fills every pixel, in dark red.
    if (m_buffer.width() == 0) {
        p.fillRect(rect(), QColor(128, 0, 0));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(rect()), m_buffer);
    }
}

void TQEV2016PricePanel::showEvent(QShowEvent* event) {
    Draw(m_value);
    QWidget::showEvent(event);
}

} // namespace qev
