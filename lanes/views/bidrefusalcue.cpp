/*
 * Shows a brief overlay that lets clicks through, with a translucent white fill, a red frame and a
 * red cross. Flash places it over a rectangle and starts a single-shot timer, and TimeOut, called
 * when the timer fires, hides it again.
 */
#include "lanes/views/bidrefusalcue.h"

#include <QPainter>

namespace qev {

namespace {
const QColor kRed(220, 20, 30);
} // namespace

TBidRefusalCue::TBidRefusalCue(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("BidRefusalCue"));
    // Presses pass through to the bid button underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    // Single-shot, and Flash calls start again, so every refused press extends the cue by another
    // kShowMs.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { TimeOut(); });
}

void TBidRefusalCue::Flash(const QRect& over) {
    setGeometry(over);
    show();
    raise();
    update();
    m_timer.start();
}

void TBidRefusalCue::TimeOut() {
    m_timer.stop();
    hide();
}

void TBidRefusalCue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(255, 255, 255, 150));
    QPen pen(kRed, 5);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // The inset keeps the 5-pixel pen inside the widget's edges.
    p.drawRect(rect().adjusted(2, 2, -3, -3));
    // A cross-out: the press did not become a bid.
    const QRect inner = rect().adjusted(14, 14, -14, -14);
    pen.setWidth(7);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(inner.topLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomLeft());
}

} // namespace qev
