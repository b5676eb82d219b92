#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <initializer_list>

namespace qev {

// Where a lane's lot files and pictures are, from the current site.
struct LotAddresses {
    QByteArray detailBase; // absolute, ending in "/"
    QByteArray imageBase;
    QByteArray cardFolder; // "exhibitcard"
    QByteArray carFolder;  // "carphoto"
    QByteArray cardExtension;
    QByteArray carExtension;
};

// One download a lot announcement asks for.
struct LotDownload {
    enum Kind : quint8 { Detail, Card, Photo };
    Kind what = Detail;
    int exhibit = 0;
    QUrl url;
    bool operator==(const LotDownload&) const = default;
};

// "<base>0123/1/00045.html": site in four digits, lane + 1, the exhibit in five (more kept).
QUrl LotDetailUrl(const QByteArray& base, int site, int lane, int exhibit);
// "<base>0123/exhibitcard/0045.jpg": the exhibit in four digits (more kept).
QUrl LotImageUrl(const QByteArray& base, int site, const QByteArray& folder, int exhibit,
                 const QByteArray& extension);

// The downloads of the given lots in the order they are queued: every lot's detail file first,
// then per lot its card before its photo. Lots of number 0 are skipped.
QList<LotDownload> LotDownloads(const LotAddresses& at, int site, int lane, std::initializer_list<int> lots);

} // namespace qev
