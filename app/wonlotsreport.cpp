/*
 * Draws one day's won lots into an A4 PDF at 150 dots per inch, four lots to a page. Each page has
 * a header line with the title, the member and the page number. Each lot gets a photo box on the
 * left and five text lines on the right. The photo box holds the decoded file that photoOf names,
 * or a grey placeholder. The price sum builds up as lots are drawn, and it is printed with the lot
 * count only at the foot of the last page. The result is false when the painter cannot open the
 * file; otherwise it is the painter's end result.
 */
#include "app/wonlotsreport.h"

#include "journal/journalexport.h"
#include "lanes/jpegdecoder.h"

#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace qev {

namespace {

constexpr int kLotsPerPage = 4;
// Every margin and gap below is a fraction of this resolution: kDpi / 2 is a 75-dot margin and
// kDpi / 10 is a 15-dot gap.
constexpr int kDpi = 150;

QFont ReportFont(qreal pt, bool bold = false) {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(pt);
    font.setBold(bold);
    return font;
}

} // namespace

bool WriteWonLotsPdf(const QString& path, const JournalDay& day, const QString& member,
                     const std::function<QString(const WonLot&)>& photoOf) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(kDpi);
    writer.setTitle(QStringLiteral("落札一覧 ") + day.day.toString(Qt::ISODate));
    writer.setCreator(QStringLiteral("QEVリアル"));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    // The viewport is in device dots at kDpi, so the layout arithmetic below works in dots.
    const QRect page = p.viewport();
    const int margin = kDpi / 2;
    const QRect area = page.adjusted(margin, margin, -margin, -margin);
    const int headH = kDpi * 6 / 10;
    // Takes the area's height, subtracts the header and a half-inch strip kept for the totals, and
    // splits the rest into four blocks. For an area 1600 dots high: (1600 - 90 - 75) / 4 = 358.
    const int blockH = (area.height() - headH - kDpi / 2) / kLotsPerPage;
    // Gives the photo a 4:3 width against the block height, less a 15-dot gap. A 358-dot block
    // gives 477 - 15 = 462.
    const int photoW = blockH * 4 / 3 - kDpi / 10;
    const TJpegDecoder decoder;
    // Rounds the page count up, so 9 lots give (9 + 3) / 4 = 3 pages. An empty day still gets one
    // page, with its header and a zero total.
    const int pages = qMax(1, int((day.wins.size() + kLotsPerPage - 1) / kLotsPerPage));
    qint64 sum = 0;
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            writer.newPage();
        p.setPen(Qt::black);
        p.setFont(ReportFont(15, true));
        QString title = QStringLiteral("落札一覧　") + day.day.toString(QStringLiteral("yyyy年M月d日"));
        if (!member.isEmpty())
            title += QStringLiteral("　会員 ") + member;
        p.drawText(QRect(area.left(), area.top(), area.width(), headH), Qt::AlignLeft | Qt::AlignVCenter,
                   title);
        p.setFont(ReportFont(9));
        p.drawText(QRect(area.left(), area.top(), area.width(), headH), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 / %2").arg(n + 1).arg(pages));
        p.drawLine(area.left(), area.top() + headH, area.right(), area.top() + headH);
        for (int i = 0; i < kLotsPerPage; ++i) {
            const int index = n * kLotsPerPage + i;
            // The last page may hold fewer than four lots.
            if (index >= day.wins.size())
                break;
            const WonLot& w = day.wins.at(index);
            sum += w.price;
            const QRect block(area.left(), area.top() + headH + kDpi / 10 + i * blockH, area.width(),
                              blockH - kDpi / 10);
            const QRect photo(block.left(), block.top(), photoW, block.height() - kDpi / 10);
            // Without a photoOf callback, or when it returns an empty name, nothing is decoded.
            const QString file = photoOf ? photoOf(w) : QString();
            // The photo box's size goes to the decoder, and drawImage then fits the result into
            // the box.
            const QImage picture =
                file.isEmpty() ? QImage() : decoder.DecodeFile(file, {photo.size(), QSize()});
            // A null image, whether from having no file or from a failed decode, gets the grey
            // placeholder instead.
            if (picture.isNull()) {
                p.fillRect(photo, QColor(235, 235, 235));
                p.setFont(ReportFont(10));
                p.setPen(QColor(120, 120, 120));
                p.drawText(photo, Qt::AlignCenter, QStringLiteral("写真なし"));
            } else {
                p.drawImage(photo, picture);
            }
            p.setPen(QColor(80, 80, 80));
            p.drawRect(photo);
            const int textLeft = photo.right() + kDpi / 6;
            const QRect text(textLeft, block.top(), block.right() - textLeft, photo.height());
            // The text column is cut into sixths. Five lines are drawn and the sixth stays blank.
            const int line = text.height() / 6;
            p.setPen(Qt::black);
            p.setFont(ReportFont(13, true));
            // The exhibit number is zero-padded to four digits, so 42 prints as "0042".
            p.drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("出品番号 %1　レーン %2　会場 %3")
                           .arg(w.exhibit, 4, 10, QLatin1Char('0'))
                           .arg(LaneText(w.lane))
                           .arg(w.site));
            p.setFont(ReportFont(12));
            const QString car =
                w.modelYear.isEmpty() ? w.carName : w.modelYear + QStringLiteral("年 ") + w.carName;
            p.drawText(QRect(text.left(), text.top() + line, text.width(), line),
                       Qt::AlignLeft | Qt::AlignVCenter, car);
            p.drawText(QRect(text.left(), text.top() + 2 * line, text.width(), line),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("評価点 %1　外装 %2　内装 %3")
                           .arg(w.gradeTotal.isEmpty() ? QStringLiteral("-") : w.gradeTotal,
                                w.gradeExterior.isEmpty() ? QStringLiteral("-") : w.gradeExterior,
                                w.gradeInterior.isEmpty() ? QStringLiteral("-") : w.gradeInterior));
            p.setFont(ReportFont(14, true));
            p.drawText(QRect(text.left(), text.top() + 3 * line, text.width(), line),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("落札価格 %1万円").arg(ManYenText(w.price)));
            p.setFont(ReportFont(12));
            QString answer = QStringLiteral("回答 ") + AnswerText(w.answer);
            // The answer time appears only when one was recorded (a positive value), formatted in
            // local time.
            if (w.answeredMs > 0)
                answer += QStringLiteral("（") +
                          QDateTime::fromMSecsSinceEpoch(w.answeredMs).toString(QStringLiteral("HH:mm:ss")) +
                          QStringLiteral("）");
            p.drawText(QRect(text.left(), text.top() + 4 * line, text.width(), line),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       answer + QStringLiteral("　落札時刻 ") +
                           QDateTime::fromMSecsSinceEpoch(w.atMs).toString(QStringLiteral("HH:mm:ss")));
            p.setPen(QColor(160, 160, 160));
            p.drawLine(block.left(), block.bottom(), block.right(), block.bottom());
        }
        // The count and sum appear once, at the bottom of the area on the last page, after every
        // lot has been added to sum.
        if (n == pages - 1) {
            p.setPen(Qt::black);
            p.setFont(ReportFont(14, true));
            p.drawText(QRect(area.left(), area.bottom() - kDpi / 2, area.width(), kDpi / 2),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("落札 %1台　合計 %2万円").arg(day.wins.size()).arg(ManYenText(sum)));
        }
    }
    // The result of end tells whether the PDF was finished.
    return p.end();
}

} // namespace qev
