#pragma once

#include <QTimer>
#include <QWidget>

namespace qev {

// The short cue over a lane's bid button when a press sent no bid (lane not bidding, a price
// jump just happened, prices arriving late): a red frame and a cross-out that the bid-sent look
// never shows. It takes no clicks, so a held button keeps repeating under it.
class TBidRefusalCue : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 800;

    explicit TBidRefusalCue(QWidget* parent = nullptr);

    // Shows the cue over the given rectangle of the parent, restarting its time.
    void Flash(const QRect& over);
    // Ends the cue (its timer's handler, callable by tests).
    void TimeOut();
    QTimer& Timer() { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
};

} // namespace qev
