#pragma once

#include "app/linehealth.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace qev {

// A thin line under the lanes: a dot each for lane A, lane B and the auctioneer's audio, and
// how late prices arrive, so a dealer sees a bad line before bidding into it. It only shows;
// it never stands between a press and a bid.
class TConnectionIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    explicit TConnectionIndicator(std::function<LineHealth()> source, QWidget* parent = nullptr);

    // Reads the line now and repaints when it changed.
    void Refresh();
    const LineHealth& Health() const { return m_health; }
    // The delay as the line shows it, "遅延 0.12秒", or "遅延 -" before any price.
    QString DelayLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<LineHealth()> m_source;
    LineHealth m_health;
    QTimer m_timer;
};

} // namespace qev
