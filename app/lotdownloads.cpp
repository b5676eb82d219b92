/*
 * Builds the detail and image URLs of a lot and orders them into one download list, the detail
 * pages of all given lots ahead of any picture.
 */
#include "app/lotdownloads.h"

#include <QString>

namespace qev {

QUrl LotDetailUrl(const QByteArray& base, int site, int lane, int exhibit) {
    // Site 7, lane 1, exhibit 3 gives base + 0007/2/00003.html; padding widens but never cuts.
    return QUrl(QString::fromLatin1(base) + QStringLiteral("%1/%2/%3.html")
                                                .arg(site, 4, 10, QLatin1Char('0'))
                                                .arg(lane + 1)
                                                .arg(exhibit, 5, 10, QLatin1Char('0')));
}

QUrl LotImageUrl(const QByteArray& base, int site, const QByteArray& folder, int exhibit,
                 const QByteArray& extension) {
    // The exhibit takes four digits here, not five; nothing is put between the number and the
    // extension, so any dot must be in the extension itself.
    return QUrl(QString::fromLatin1(base) + QStringLiteral("%1/%2/%3%4")
                                                .arg(site, 4, 10, QLatin1Char('0'))
                                                .arg(QString::fromLatin1(folder))
                                                .arg(exhibit, 4, 10, QLatin1Char('0'))
                                                .arg(QString::fromLatin1(extension)));
}

QList<LotDownload> LotDownloads(const LotAddresses& at, int site, int lane, std::initializer_list<int> lots) {
    QList<LotDownload> out;
    // The first pass queues only details, so a lot's page is never queued behind another lot's
    // pictures.
    for (int lot : lots)
        if (lot != 0)
            out.append({LotDownload::Detail, lot, LotDetailUrl(at.detailBase, site, lane, lot)});
    for (int lot : lots) {
        if (lot == 0)
            continue;
        out.append(
            {LotDownload::Card, lot, LotImageUrl(at.imageBase, site, at.cardFolder, lot, at.cardExtension)});
        out.append(
            {LotDownload::Photo, lot, LotImageUrl(at.imageBase, site, at.carFolder, lot, at.carExtension)});
    }
    return out;
}

} // namespace qev
