/*
 * A status strip that polls a LineHealth source every kRefreshMs while visible, keeps the last
 * reading and repaints only when it changes. The timer runs only between showEvent and hideEvent,
 * and showing refreshes at once rather than waiting a full interval. paintEvent draws four items
 * (lane A, lane B, audio, delay), each a dot coloured by its level with its label after it. Mouse
 * events pass through the widget.
 */
#include "app/connectionindicator.h"

#include <QPainter>

namespace qev {

namespace {

// Off, and any value outside the three named levels, falls out of the switch to the neutral
// colour.
QColor LevelColour(LineHealth::Level level) {
    switch (level) {
    case LineHealth::Good:
        return QColor(0x2e, 0xb8, 0x2e);
    case LineHealth::Weak:
        return QColor(0xf0, 0xb0, 0x00);
    case LineHealth::Down:
        return QColor(0xe0, 0x30, 0x30);
    case LineHealth::Off:
        break;
    }
    return QColor(0xa0, 0xa0, 0xa0);
}

QString DelayText(int delayMs) {
    // The -1 that means no price yet gives the dash label instead of a number.
    if (delayMs < 0)
        return QStringLiteral("遅延 -");
    // Milliseconds become seconds with two decimals: 1234 gives 1.23.
    return QStringLiteral("遅延 %1秒").arg(delayMs / 1000.0, 0, 'f', 2);
}

} // namespace

TConnectionIndicator::TConnectionIndicator(std::function<LineHealth()> source, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source)) {
    setObjectName(QStringLiteral("ConnectionIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(10);
    setFont(f);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &TConnectionIndicator::Refresh);
}

void TConnectionIndicator::Refresh() {
    // Without a source the reading is a default LineHealth, every level Off and delay -1.
    const LineHealth now = m_source ? m_source() : LineHealth{};
    // The defaulted == compares every field, so a changed delayMs alone repaints even if no level
    // moved.
    if (now == m_health)
        return;
    m_health = now;
    update();
}

QString TConnectionIndicator::DelayLabel() const {
    return DelayText(m_health.delayMs);
}

void TConnectionIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    // The dot is at most 7 px and shrinks on short widgets to keep a pixel above and below; y
    // centres it.
    const int dot = qMin(7, height() - 2);
    const int y = (height() - dot) / 2;
    struct Item {
        QString label;
        LineHealth::Level level;
    };
    const Item items[] = {{QStringLiteral("A"), m_health.lanes[0]},
                          {QStringLiteral("B"), m_health.lanes[1]},
                          {QStringLiteral("音声"), m_health.audio},
                          {DelayText(m_health.delayMs), m_health.delay}};
    // Laid out from the right edge, so the line keeps clear of the lanes' corner.
    int x = width();
    // Walking the items backwards puts the delay item at the right edge and lane A leftmost. Each
    // item moves x left by its label width, the dot plus 3 px, then 10 px of spacing: a 20 px
    // label with a 7 px dot uses 40 px.
    for (int i = int(std::size(items)) - 1; i >= 0; --i) {
        const int textWidth = metrics.horizontalAdvance(items[i].label);
        x -= textWidth;
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, items[i].label);
        x -= dot + 3;
        p.setPen(Qt::NoPen);
        p.setBrush(LevelColour(items[i].level));
        p.drawEllipse(QRect(x, y, dot, dot));
        x -= 10;
    }
}

void TConnectionIndicator::showEvent(QShowEvent*) {
    // Refreshing before the timer starts means the first paint after showing is not a full
    // interval old.
    Refresh();
    m_timer.start();
}

void TConnectionIndicator::hideEvent(QHideEvent*) {
    // A hidden indicator stops polling the source.
    m_timer.stop();
}

} // namespace qev
