/*
 * Tests JPEG decoding at reduced scale, the row-by-row area shrinker, the loader that fills
 * picture slots, and the slot pool's keying and replacement. Helpers in the anonymous namespace
 * draw pictures (halves, quadrants, colour ramps, noise), encode them to JPEG bytes in memory and
 * compare results channel by channel. Loader tests write files into a temporary directory held by
 * the test object and then inspect the slot that LoadLotImage returns. Pool tests install a
 * ManualClock through ScopedClock so the age of each use is controlled. The sizes and tolerances
 * in the data rows are the behaviour being pinned down.
 */
#include "common/clock.h"
#include "lanes/areashrinker.h"
#include "lanes/jpegdecoder.h"
#include "lanes/lotimageloader.h"
#include "lanes/photoslotpool.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace qev;

namespace {

// The colour the tests expect wherever a slot holds no loaded picture; AllSilver and the last
// exhibitCardCorner row check for it.
const QColor kSilver(0xC0, 0xC0, 0xC0);

// A picture whose left half is red and right half blue, or whose quadrants have four colours.
QImage Halves(QSize size) {
    // RGB32 gives four bytes per pixel with opaque alpha, which the memcpy in Shrink relies on.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    // The right half takes the remainder, so an odd width such as 643 splits into 321 red and 322
    // blue columns with none left unpainted.
    p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    return image;
}

// Green is top-left, red top-right, blue bottom-left and yellow bottom-right; exhibitCardCorner's
// probes depend on the green corner.
QImage Quadrants(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(QRect(0, 0, w, h), Qt::green);
    p.fillRect(QRect(w, 0, size.width() - w, h), Qt::red);
    p.fillRect(QRect(0, h, w, size.height() - h), Qt::blue);
    p.fillRect(QRect(w, h, size.width() - w, size.height() - h), Qt::yellow);
    return image;
}

// Encodes at quality 90 into a byte array. A writer failure aborts the run so that it cannot pass
// as a decoder refusal.
QByteArray Jpeg(const QImage& image, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("jpeg writer failed");
    return bytes;
}

// The same JPEG with other dimensions in its frame header (the pixels do not follow).
QByteArray WithDimensions(QByteArray jpeg, int width, int height) {
    // Looks for an SOF0 (0xFFC0, baseline) or SOF2 (0xFFC2, progressive) frame header, whose
    // height and width follow the two length bytes and one precision byte as big-endian pairs at
    // offsets 5 to 8. The i + 9 bound keeps offset 8 inside the array; width 10000 (0x2710) is
    // written as 0x27, 0x10.
    for (qsizetype i = 0; i + 9 < jpeg.size(); ++i) {
        const quint8 marker = quint8(jpeg[i + 1]);
        if (quint8(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    // Input without a frame header aborts rather than returning unchanged bytes.
    qFatal("no frame header");
}

// The per-channel tolerance of 40 absorbs JPEG artefacts and blending, so only a clearly wrong
// colour fails.
bool Near(QColor a, QColor b, int tolerance = 40) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Diagonal colour ramps: a wrong tap or a shifted row shows everywhere.
QImage Ramps(QSize size) {
    // Each channel moves at its own rate and wraps at 256: pixel (40, 10) is (280 % 256 = 24, 50,
    // 150).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256);
    }
    return image;
}

// Returns the worst single-channel difference over all pixels, after converting both to RGB32 so
// RGB888 slot images compare with RGB32 references. It walks a's size, so b must be at least as
// large.
int LargestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            largest = qMax(largest, qMax(qAbs(qRed(p) - qRed(q)),
                                         qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    }
    return largest;
}

// Noise with hard edges: every tap and every rounding shows.
QImage Busy(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Fixed seed 7, so each run draws the same noise and a failing difference can be reproduced.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QPainter p(&image);
    // The +1 keeps both bands non-empty for tiny sizes: for 3x3, 3 / 5 is 0, giving a one-pixel
    // band.
    p.fillRect(QRect(QPoint(size.width() / 3, 0), QSize(size.width() / 5 + 1, size.height())), Qt::white);
    p.fillRect(QRect(QPoint(0, size.height() / 2), QSize(size.width(), size.height() / 7 + 1)), Qt::black);
    return image;
}

// Feeds the source to TAreaShrinker one row at a time: NextRow gives the buffer for the next
// source row, which takes width * 4 bytes of RGB32, and RowFilled hands it over. The magenta
// prefill makes any target pixel the shrinker never writes stand out against the reference. The
// helper aborts unless Finished reports true after the last source row.
QImage Shrink(const QImage& source, QSize target, shrink::Kernel kernel) {
    QImage out(target, QImage::Format_RGB888);
    out.fill(Qt::magenta);
    TAreaShrinker shrinker(source.size(), out, kernel);
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(shrinker.NextRow(), source.constScanLine(y), size_t(source.width()) * 4);
        shrinker.RowFilled();
    }
    if (!shrinker.Finished())
        qFatal("rows left over");
    return out;
}

// Samples only the top-left corner, the centre and the bottom-right corner, not every pixel.
bool AllSilver(const QImage& image) {
    for (const QPoint p : {QPoint(0, 0), QPoint(image.width() / 2, image.height() / 2),
                           QPoint(image.width() - 1, image.height() - 1)}) {
        if (image.pixelColor(p) != kSilver)
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot named X_data supplies the rows for X,
// and init runs before each function.
class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void decodes_data();
    void decodes();
    void refuses_data();
    void refuses();
    void shrinkerHandles_data();
    void shrinkerHandles();
    void shrinkMatchesSmoothScaling_data();
    void shrinkMatchesSmoothScaling();
    void shrunkRowsFeedTheNextShrink();
    void carPhotoScaled();
    void carPhotoMatchesSmoothScaling_data();
    void carPhotoMatchesSmoothScaling();
    void exhibitCardCorner_data();
    void exhibitCardCorner();
    void missingFileClears();
    void badFileLeavesSlot_data();
    void badFileLeavesSlot();
    void loadedPictureKept();
    void sameKeySameSlot();
    void twoLanesKeepTheirSlots();
    void leastRecentlyUsedReplaced();
    void stillClockStillOrdered();

private:
    QString Write(const QString& name, const QByteArray& bytes);
    // One directory for the whole test object, so a file written under a name used before replaces
    // the earlier file.
    QTemporaryDir m_dir;
};

void TestPictures::init() {
    QVERIFY(m_dir.isValid());
}

// Aborts if the file cannot be opened; the QFile is closed when it leaves scope, so the bytes are
// on disk before the returned path is used.
QString TestPictures::Write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write test file");
    file.write(bytes);
    return path;
}

// atLeast is a size the decoded picture must still cover; topLeft asks for a top-left region. The
// rows expect the strongest reduction among 1, 1/2, 1/4 and 1/8 that still covers atLeast:
// 2000x1500 at 1/8 would be 250 wide, under 430, so 1/4 gives 500x375. For 640x480, 1/2 gives 320
// wide, so it stays full size.
void TestPictures::decodes_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("topLeft");
    QTest::addColumn<QSize>("decoded");

    const QSize photo(430, 322);
    QTest::newRow("photo at full size") << Jpeg(Halves({640, 480})) << photo << QSize() << QSize(640, 480);
    QTest::newRow("large photo quartered")
        << Jpeg(Halves({2000, 1500})) << photo << QSize() << QSize(500, 375);
    QTest::newRow("huge photo by eight") << Jpeg(Halves({4000, 3000})) << photo << QSize() << QSize(500, 375);
    QTest::newRow("small photo") << Jpeg(Halves({200, 100})) << photo << QSize() << QSize(200, 100);
    QTest::newRow("no target") << Jpeg(Halves({2000, 1500})) << QSize() << QSize() << QSize(2000, 1500);
    // A 1024 card asked for its 512x512 top-left gives exactly that region; a smaller card is
    // returned whole and not enlarged.
    QTest::newRow("card corner") << Jpeg(Quadrants({1024, 1024})) << QSize() << QSize(512, 512)
                                 << QSize(512, 512);
    QTest::newRow("small card") << Jpeg(Quadrants({300, 200})) << QSize() << QSize(512, 512)
                                << QSize(300, 200);
    QTest::newRow("progressive") << Jpeg(Halves({640, 480}), true) << photo << QSize() << QSize(640, 480);
    QTest::newRow("grey") << Jpeg(Halves({64, 48}).convertToFormat(QImage::Format_Grayscale8)) << QSize()
                          << QSize() << QSize(64, 48);
}

// Beyond the size, every row, grey and progressive included, must come out as RGB32 with an opaque
// first pixel.
void TestPictures::decodes() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, atLeast);
    QFETCH(QSize, topLeft);
    QFETCH(QSize, decoded);
    const QImage image = TJpegDecoder().Decode(jpeg, {atLeast, topLeft});
    QCOMPARE(image.size(), decoded);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
}

void TestPictures::refuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Jpeg(Halves({640, 480}));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("html page") << QByteArray("<html><body>maintenance</body></html>");
    QTest::newRow("cut in half") << good.first(good.size() / 2);
    QTest::newRow("header only") << good.first(200);
    // Only the header is rewritten; the entropy data still matches 640x480, so the decoder has to
    // refuse from the dimensions alone.
    QTest::newRow("over the pixel limit") << WithDimensions(good, 10000, 5000);
    QTest::newRow("zero width") << WithDimensions(good, 0, 480);
    QByteArray noise = good;
    // Overwrites every seventh byte from a third of the way in and stops before the last two
    // bytes, so the stream still ends as it did.
    for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7)
        noise[i] = char(0xFF);
    QTest::newRow("markers everywhere") << noise;
}

void TestPictures::refuses() {
    QFETCH(QByteArray, bytes);
    // Each row expects a null image: no partial picture and no crash.
    QVERIFY(TJpegDecoder().Decode(bytes, {QSize(430, 322), QSize()}).isNull());
}

// The rows expect true only for a non-empty target no larger than the source on either axis and at
// most three times smaller: 480 to 160 is exactly 3x and passes, 481 to 160 fails.
void TestPictures::shrinkerHandles_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("handled");
    QTest::newRow("photo to main") << QSize(640, 480) << QSize(430, 322) << true;
    QTest::newRow("same size") << QSize(430, 322) << QSize(430, 322) << true;
    QTest::newRow("exactly 3x") << QSize(480, 360) << QSize(160, 120) << true;
    QTest::newRow("over 3x across") << QSize(481, 360) << QSize(160, 120) << false;
    QTest::newRow("over 3x down") << QSize(480, 361) << QSize(160, 120) << false;
    QTest::newRow("larger target") << QSize(320, 240) << QSize(430, 322) << false;
    QTest::newRow("wider only") << QSize(640, 300) << QSize(430, 322) << false;
    QTest::newRow("empty target") << QSize(640, 480) << QSize(0, 0) << false;
}

void TestPictures::shrinkerHandles() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, handled);
    QCOMPARE(TAreaShrinker::Handles(source, target), handled);
}

// The rows cover non-integer ratios, odd sizes, exactly 3x, identity and targets of one or a few
// pixels.
void TestPictures::shrinkMatchesSmoothScaling_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::newRow("photo to main") << QSize(640, 480) << QSize(430, 322);
    QTest::newRow("main to thumbnail") << QSize(430, 322) << QSize(160, 120);
    QTest::newRow("odd sizes") << QSize(643, 481) << QSize(431, 321);
    QTest::newRow("half-decoded large photo") << QSize(1024, 768) << QSize(430, 322);
    QTest::newRow("exactly 3x") << QSize(480, 360) << QSize(160, 120);
    QTest::newRow("same size") << QSize(37, 11) << QSize(37, 11);
    QTest::newRow("narrower than a step") << QSize(7, 5) << QSize(3, 2);
    QTest::newRow("one pixel") << QSize(3, 3) << QSize(1, 1);
}

// Qt's smooth scaling averages the same areas; only the rounding may differ.
void TestPictures::shrinkMatchesSmoothScaling() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    const QImage picture = Busy(source);
    const QImage expected = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage best = Shrink(picture, target, shrink::Kernel::Best);
    const QImage portable = Shrink(picture, target, shrink::Kernel::Portable);
    // The failure message shows the actual largest difference.
    QVERIFY2(LargestDifference(best, expected) <= 2,
             qPrintable(QString::number(LargestDifference(best, expected))));
    // The processor's vector form and the portable one give the same bytes.
    QCOMPARE(best, portable);
}

// Chains two shrinkers: the first one's RowFilled takes the second one's next row buffer and
// returns true when it wrote an output row there, and only then is that row handed to the second
// shrinker. The thumbnail must equal, byte for byte, a separate Best shrink of the finished main
// picture.
void TestPictures::shrunkRowsFeedTheNextShrink() {
    const QImage picture = Busy(QSize(640, 480));
    QImage main(430, 322, QImage::Format_RGB888);
    QImage thumbnail(160, 120, QImage::Format_RGB888);
    TAreaShrinker first(picture.size(), main);
    TAreaShrinker second(main.size(), thumbnail);
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(first.NextRow(), picture.constScanLine(y), size_t(picture.width()) * 4);
        if (first.RowFilled(second.NextRow()))
            second.RowFilled();
    }
    QVERIFY(first.Finished());
    QVERIFY(second.Finished());
    QCOMPARE(thumbnail,
             Shrink(main.convertToFormat(QImage::Format_RGB32), thumbnail.size(), shrink::Kernel::Best));
}

// The slot is keyed as HasKey(123, 45, 0), the last LoadLotImage argument first, then 45, then the
// lane. A car photo fills Main (430x322) and Thumbnail (160x120) as RGB888 and leaves Large silver
// and still needing a load. The probes at x = 50 and 380 lie well inside the two halves, which
// split at 215.
void TestPictures::carPhotoScaled() {
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString path = Write(QStringLiteral("photo.jpg"), Jpeg(Halves({640, 480})));
    TImageHolder& slot = loader.LoadLotImage(0, TLotImageLoader::CarPhoto, path, 45, 123);
    QVERIFY(slot.HasKey(123, 45, 0));
    QVERIFY(!slot.MainNeedsLoading());
    QVERIFY(slot.LargeNeedsLoading());
    QCOMPARE(slot.Main().size(), QSize(430, 322));
    QCOMPARE(slot.Main().format(), QImage::Format_RGB888);
    QCOMPARE(slot.Thumbnail().size(), QSize(160, 120));
    QCOMPARE(slot.Thumbnail().format(), QImage::Format_RGB888);
    QVERIFY(Near(slot.Main().pixelColor(50, 160), Qt::red));
    QVERIFY(Near(slot.Main().pixelColor(380, 160), Qt::blue));
    QVERIFY(Near(slot.Thumbnail().pixelColor(20, 60), Qt::red));
    QVERIFY(Near(slot.Thumbnail().pixelColor(140, 60), Qt::blue));
    QVERIFY(AllSilver(slot.Large()));
}

// ratio is the device pixel ratio multiplying the slot's sizes. The panorama decodes at 2000x250:
// its height is below the target and its width over 3x, so by the shrinkerHandles rows the
// shrinker cannot take it and the whole picture is scaled instead. The smaller photo needs
// enlarging, which the shrinker also refuses.
void TestPictures::carPhotoMatchesSmoothScaling_data() {
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<int>("ratio");
    QTest::newRow("photo") << QSize(640, 480) << 1;
    QTest::newRow("large photo, decoded at half") << QSize(1280, 960) << 1;
    QTest::newRow("smaller than the slot") << QSize(320, 240) << 1;
    QTest::newRow("panorama") << QSize(2000, 250) << 1;
    QTest::newRow("dense screen") << QSize(640, 480) << 2;
    QTest::newRow("dense screen, large photo") << QSize(2048, 1536) << 2;
}

// Whether the rows are shrunk as they arrive or the photo is scaled whole, the slot holds what
// Qt's smooth scaling of the decoded photo gives.
void TestPictures::carPhotoMatchesSmoothScaling() {
    QFETCH(QSize, photoSize);
    QFETCH(int, ratio);
    const QByteArray jpeg = Jpeg(Ramps(photoSize));
    TImageHolder slot(ratio);
    QVERIFY(TLotImageLoader::LoadCarPhoto(slot, TJpegDecoder(), jpeg));
    QVERIFY(!slot.MainNeedsLoading());
    QCOMPARE(slot.Main().size(), TImageHolder::MainSize * ratio);
    QCOMPARE(slot.Main().devicePixelRatio(), qreal(ratio));
    QCOMPARE(slot.Thumbnail().devicePixelRatio(), qreal(ratio));

    // The reference decodes with atLeast set to the main size, so it gets the same reduced decode
    // as the loader. The thumbnail reference is scaled from the main reference, like the loader's
    // chain; its tolerance is one higher because rounding from both steps adds up.
    const QImage decoded = TJpegDecoder().Decode(jpeg, {slot.Main().size(), {}});
    const QImage main = decoded.scaled(slot.Main().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage thumbnail =
        main.scaled(slot.Thumbnail().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(LargestDifference(slot.Main(), main) <= 2,
             qPrintable(QString::number(LargestDifference(slot.Main(), main))));
    QVERIFY2(LargestDifference(slot.Thumbnail(), thumbnail) <= 3,
             qPrintable(QString::number(LargestDifference(slot.Thumbnail(), thumbnail))));
}

void TestPictures::exhibitCardCorner_data() {
    QTest::addColumn<QSize>("cardSize");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");
    // A 1024 card's top-left quadrant fills the whole picture: no scaling.
    QTest::newRow("large card, near corner") << QSize(1024, 1024) << QPoint(10, 10) << QColor(Qt::green);
    // A 2000x600 card's green quadrant is 1000x300, so probe (500, 100) inside the 512x512 corner
    // is green. A 200x200 card sits unscaled at the top-left, putting (150, 150) in its yellow
    // quadrant and (300, 300) outside it.
    QTest::newRow("large card, far corner") << QSize(1024, 1024) << QPoint(500, 500) << QColor(Qt::green);
    QTest::newRow("wide card") << QSize(2000, 600) << QPoint(500, 100) << QColor(Qt::green);
    QTest::newRow("small card inside") << QSize(200, 200) << QPoint(150, 150) << QColor(Qt::yellow);
    QTest::newRow("small card, rest stays clear") << QSize(200, 200) << QPoint(300, 300) << kSilver;
}

// An exhibit card fills only Large, at 512x512 RGB888, and leaves Main still needing a load, so
// the two kinds fill separate parts of the same slot.
void TestPictures::exhibitCardCorner() {
    QFETCH(QSize, cardSize);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString path = Write(QStringLiteral("card.jpg"), Jpeg(Quadrants(cardSize)));
    TImageHolder& slot = loader.LoadLotImage(1, TLotImageLoader::ExhibitCard, path, 7, 9);
    QVERIFY(!slot.LargeNeedsLoading());
    QVERIFY(slot.MainNeedsLoading());
    QCOMPARE(slot.Large().size(), QSize(512, 512));
    QCOMPARE(slot.Large().format(), QImage::Format_RGB888);
    QVERIFY2(Near(slot.Large().pixelColor(probe), colour), qPrintable(slot.Large().pixelColor(probe).name()));
}

void TestPictures::missingFileClears() {
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString photo = Write(QStringLiteral("photo.jpg"), Jpeg(Halves({640, 480})));
    const QString card = Write(QStringLiteral("card.jpg"), Jpeg(Quadrants({1024, 1024})));
    loader.LoadLotImage(0, TLotImageLoader::CarPhoto, photo, 45, 123);
    loader.LoadLotImage(0, TLotImageLoader::ExhibitCard, card, 45, 123);

    TImageHolder& slot = loader.LoadLotImage(0, TLotImageLoader::CarPhoto,
                                             m_dir.filePath(QStringLiteral("gone.jpg")), 45, 123);
    QVERIFY(slot.MainNeedsLoading());
    QVERIFY(AllSilver(slot.Main()));
    QVERIFY(AllSilver(slot.Thumbnail()));
    QVERIFY(!slot.LargeNeedsLoading());
    QVERIFY(Near(slot.Large().pixelColor(10, 10), Qt::green));

    loader.LoadLotImage(0, TLotImageLoader::ExhibitCard, m_dir.filePath(QStringLiteral("gone.jpg")), 45, 123);
    QVERIFY(slot.LargeNeedsLoading());
    QVERIFY(AllSilver(slot.Large()));
}

void TestPictures::badFileLeavesSlot_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Jpeg(Halves({640, 480}));
    QTest::newRow("truncated") << good.first(good.size() / 2);
    QTest::newRow("not a jpeg") << QByteArray("<html>404</html>");
    QTest::newRow("empty") << QByteArray();
}

// A car photo that fails to decode resets Main but leaves Large identical to before, and a good
// file loaded afterwards into the same key fills Main again.
void TestPictures::badFileLeavesSlot() {
    QFETCH(QByteArray, bytes);
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString card = Write(QStringLiteral("card.jpg"), Jpeg(Quadrants({1024, 1024})));
    TImageHolder& slot = loader.LoadLotImage(0, TLotImageLoader::ExhibitCard, card, 45, 123);
    const QImage largeBefore = slot.Large();

    const QString bad = Write(QStringLiteral("bad.jpg"), bytes);
    loader.LoadLotImage(0, TLotImageLoader::CarPhoto, bad, 45, 123);
    QVERIFY(slot.MainNeedsLoading());
    QVERIFY(AllSilver(slot.Main()));
    QCOMPARE(slot.Large(), largeBefore);
    // A good file afterwards still loads.
    loader.LoadLotImage(0, TLotImageLoader::CarPhoto,
                        Write(QStringLiteral("good.jpg"), Jpeg(Halves({640, 480}))), 45, 123);
    QVERIFY(!slot.MainNeedsLoading());
}

// Once Main is loaded for a key, a second file for the same key is not loaded over it: (380, 300)
// stays Halves' blue, where Quadrants would put yellow.
void TestPictures::loadedPictureKept() {
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString first = Write(QStringLiteral("a.jpg"), Jpeg(Halves({640, 480})));
    const QString second = Write(QStringLiteral("b.jpg"), Jpeg(Quadrants({640, 480})));
    TImageHolder& slot = loader.LoadLotImage(0, TLotImageLoader::CarPhoto, first, 45, 123);
    loader.LoadLotImage(0, TLotImageLoader::CarPhoto, second, 45, 123);
    QVERIFY(Near(slot.Main().pixelColor(380, 300), Qt::blue));
}

// SetMainLoaded marks the slot; acquiring the same key again returns the same object with that
// state kept.
void TestPictures::sameKeySameSlot() {
    TPhotoSlotPool pool;
    TImageHolder& a = pool.AcquireImageHolder(123, 45, 0);
    a.SetMainLoaded();
    QCOMPARE(&pool.AcquireImageHolder(123, 45, 0), &a);
    QVERIFY(!a.MainNeedsLoading());
    // Any part of the key differing is another slot.
    QVERIFY(&pool.AcquireImageHolder(123, 45, 1) != &a);
    QVERIFY(&pool.AcquireImageHolder(124, 45, 0) != &a);
    QVERIFY(&pool.AcquireImageHolder(123, 46, 0) != &a);
    QVERIFY(!a.MainNeedsLoading());
}

// Over 30 rounds, lane 0 takes lots 1 to 30 and lane 1 lots 10001 to 10030. After each pair, both
// current slots must still be loaded, so loading one lane never takes the slot the other lane has
// just filled.
void TestPictures::twoLanesKeepTheirSlots() {
    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    const QString photo = Write(QStringLiteral("photo.jpg"), Jpeg(Halves({640, 480})));
    // Lots of both lanes come and go in turns; each lane's current photo stays loaded.
    for (int lot = 1; lot <= 30; ++lot) {
        loader.LoadLotImage(0, TLotImageLoader::CarPhoto, photo, lot, 123);
        loader.LoadLotImage(1, TLotImageLoader::CarPhoto, photo, 10000 + lot, 123);
        QVERIFY(!pool.AcquireImageHolder(123, lot, 0).MainNeedsLoading());
        QVERIFY(!pool.AcquireImageHolder(123, 10000 + lot, 1).MainNeedsLoading());
    }
}

// Fills every slot with the clock stepping 1000 between uses, so each use has a distinct time, and
// checks that each key got its own slot.
void TestPictures::leastRecentlyUsedReplaced() {
    ManualClock clock;
    ScopedClock installed(clock);
    TPhotoSlotPool pool;
    QList<TImageHolder*> held;
    for (int lot = 1; lot <= TPhotoSlotPool::SlotCount; ++lot) {
        clock.advance(1000);
        TImageHolder& slot = pool.AcquireImageHolder(1, lot, 0);
        slot.SetMainLoaded();
        QVERIFY(!held.contains(&slot));
        held.append(&slot);
    }
    clock.advance(1000);
    pool.AcquireImageHolder(1, 1, 0); // lot 1 used again: lot 2 is now the oldest
    clock.advance(1000);
    // Key 99 must take lot 2's slot, held[1], and come back needing a load, while lot 1 keeps its
    // slot, key and loaded state.
    TImageHolder& fresh = pool.AcquireImageHolder(1, 99, 0);
    QCOMPARE(&fresh, held[1]);
    QVERIFY(fresh.MainNeedsLoading());
    QVERIFY(!held[0]->MainNeedsLoading());
    QVERIFY(held[0]->HasKey(1, 1, 0));
}

void TestPictures::stillClockStillOrdered() {
    ManualClock clock; // never moves: the order of uses must still decide
    ScopedClock installed(clock);
    TPhotoSlotPool pool;
    TImageHolder& first = pool.AcquireImageHolder(1, 1, 0);
    TImageHolder& second = pool.AcquireImageHolder(1, 2, 0);
    for (int lot = 3; lot <= TPhotoSlotPool::SlotCount; ++lot)
        pool.AcquireImageHolder(1, lot, 0);
    pool.AcquireImageHolder(1, 1, 0);
    // With every use at the same time, the test still expects lot 2's slot to be taken, so ties
    // must be broken by the order of use.
    TImageHolder& fresh = pool.AcquireImageHolder(1, 99, 0);
    QCOMPARE(&fresh, &second);
    QVERIFY(first.HasKey(1, 1, 0));
}

// QTEST_MAIN provides main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
