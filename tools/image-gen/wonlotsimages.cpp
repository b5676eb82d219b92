#include "wonlotsimages.h"

#include <QLinearGradient>

namespace qev::art {

namespace {

constexpr int kW = 1024;
constexpr int kH = 689;
// Bands the screen draws into: title, column titles, rows, footer (see app/wonlotsscreen.h).
constexpr int kTitleH = 44;
constexpr int kColumnsTop = 52;
constexpr int kColumnsH = 28;
constexpr int kRowsTop = 82;
constexpr int kRowsBottom = 592;
constexpr int kFooterTop = 600;

QImage Base() {
    QImage image = NewImage(kW, kH, QColor(136, 136, 136));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient back(0, 0, 0, kH);
    back.setColorAt(0, QColor(150, 156, 164));
    back.setColorAt(1, QColor(120, 126, 134));
    p.fillRect(image.rect(), back);
    QLinearGradient title(0, 0, 0, kTitleH);
    title.setColorAt(0, QColor(120, 70, 170));
    title.setColorAt(1, QColor(80, 40, 130));
    p.fillRect(QRect(0, 0, kW, kTitleH), title);
    Text(p, QRectF(20, 0, 200, kTitleH), QStringLiteral("本日の落札"), Gothic(24), Qt::white,
         Qt::AlignLeft | Qt::AlignVCenter);
    Field(p, QRectF(8, kColumnsTop, kW - 16, kRowsBottom - kColumnsTop + 4), QColor(254, 254, 254),
          kFieldBorder, 5);
    p.fillRect(QRect(10, kColumnsTop + 2, kW - 20, kColumnsH), kNavy);
    // Every other row tinted, so a long line is easy to follow.
    for (int y = kRowsTop + 34; y + 34 <= kRowsBottom; y += 68)
        p.fillRect(QRect(10, y, kW - 20, 34), kLightBlue);
    Field(p, QRectF(8, kFooterTop, kW - 16, kH - kFooterTop - 8), QColor(60, 66, 76), QColor(30, 34, 40), 5);
    return image;
}

QImage Buttons() {
    const QStringList labels{QStringLiteral("確認"),    QStringLiteral("前日"),    QStringLiteral("翌日"),
                             QStringLiteral("CSV出力"), QStringLiteral("PDF出力"), QStringLiteral("閉じる"),
                             QStringLiteral("▲"),       QStringLiteral("▼")};
    const QList<QColor> bases{QColor(230, 60, 30),  QColor(40, 120, 190), QColor(40, 120, 190),
                              QColor(46, 150, 80),  QColor(46, 150, 80),  QColor(90, 100, 112),
                              QColor(40, 120, 190), QColor(40, 120, 190)};
    return Strip(
        110, 34, int(labels.size()), 3,
        [&](QPainter& p, const QRect& cell, int col, int row) {
            const State state = row == 0 ? State::Normal : row == 1 ? State::Pressed : State::Disabled;
            // The confirm button stands in the white list, the others on the dark footer.
            p.fillRect(cell, col == 0 ? QColor(254, 254, 254) : QColor(60, 66, 76));
            ButtonFace(p, QRectF(cell).adjusted(1, 1, -1, -1), labels.at(col), Gothic(15), state,
                       bases.at(col));
        },
        QColor(254, 254, 254));
}

} // namespace

QList<Named> WonLotsImages() {
    return {{QStringLiteral("QEV2016_WONLOTS_BASE"), Base()},
            {QStringLiteral("QEV2016_WONLOTS_BUTTONS"), Buttons()}};
}

} // namespace qev::art
