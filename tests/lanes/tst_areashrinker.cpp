/*
 * Tests the row-by-row area shrinker against Qt's smooth scaling. The caller copies each source
 * row into the buffer NextRow gives, as four bytes per pixel, and calls RowFilled. The shrinker
 * writes into an RGB888 image the caller owns, and after the last source row Finished must be
 * true. The tests check which size pairs Handles accepts, that the Best and Portable kernels agree
 * byte for byte and stay within 2 per channel of Qt, and that one shrinker's output rows can feed
 * a second shrinker directly.
 */
#include "lanes/areashrinker.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace qev;

namespace {

// Noise with hard edges: every tap and every rounding shows.
QImage Busy(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives every run, and both kernels, the same picture.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QPainter p(&image);
    // Each band is a fifth (or a seventh) of the size plus one, so it is never empty even at 3x3.
    // At 640x480 the white band covers x 213 to 341 and the black band covers y 240 to 308.
    p.fillRect(QRect(QPoint(size.width() / 3, 0), QSize(size.width() / 5 + 1, size.height())), Qt::white);
    p.fillRect(QRect(QPoint(0, size.height() / 2), QSize(size.width(), size.height() / 7 + 1)), Qt::black);
    return image;
}

QImage Shrink(const QImage& source, QSize target, shrink::Kernel kernel) {
    QImage out(target, QImage::Format_RGB888);
    // Magenta marks any output pixel the shrinker never wrote, so such a pixel shows up as a large
    // difference from Qt's result.
    out.fill(Qt::magenta);
    TAreaShrinker shrinker(source.size(), out, kernel);
    for (int y = 0; y < source.height(); ++y) {
        // Copies width * 4 bytes per row, so the source must be a four-byte format such as
        // Format_RGB32. Busy supplies that, and the chain test converts main before reusing this
        // helper.
        std::memcpy(shrinker.NextRow(), source.constScanLine(y), size_t(source.width()) * 4);
        shrinker.RowFilled();
    }
    // A helper that returns an image cannot use QVERIFY, so a shrinker that has not consumed every
    // row aborts the run.
    if (!shrinker.Finished())
        qFatal("rows left over");
    return out;
}

// Largest absolute difference in any one channel over all pixels, walked over a's size; b must be
// at least as large.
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

} // namespace

class TestAreaShrinker : public QObject {
    Q_OBJECT
private slots:
    void handles_data();
    void handles();
    void matchesSmoothScaling_data();
    void matchesSmoothScaling();
    void outputRowsFeedTheNextShrink();
};

void TestAreaShrinker::handles_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("handled");
    QTest::newRow("photo to main") << QSize(640, 480) << QSize(430, 322) << true;
    QTest::newRow("same size") << QSize(430, 322) << QSize(430, 322) << true;
    // 480 / 160 = 3 is still accepted; the next two rows, one pixel over 3x in either direction,
    // are refused.
    QTest::newRow("exactly 3x") << QSize(480, 360) << QSize(160, 120) << true;
    QTest::newRow("over 3x across") << QSize(481, 360) << QSize(160, 120) << false;
    QTest::newRow("over 3x down") << QSize(480, 361) << QSize(160, 120) << false;
    // A target larger than the source in either direction, or an empty target, is refused.
    QTest::newRow("larger target") << QSize(320, 240) << QSize(430, 322) << false;
    QTest::newRow("wider only") << QSize(640, 300) << QSize(430, 322) << false;
    QTest::newRow("empty target") << QSize(640, 480) << QSize(0, 0) << false;
}

void TestAreaShrinker::handles() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, handled);
    QCOMPARE(TAreaShrinker::Handles(source, target), handled);
}

void TestAreaShrinker::matchesSmoothScaling_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::newRow("photo to main") << QSize(640, 480) << QSize(430, 322);
    QTest::newRow("main to thumbnail") << QSize(430, 322) << QSize(160, 120);
    QTest::newRow("odd sizes") << QSize(643, 481) << QSize(431, 321);
    QTest::newRow("half-decoded large photo") << QSize(1024, 768) << QSize(430, 322);
    QTest::newRow("exactly 3x") << QSize(480, 360) << QSize(160, 120);
    QTest::newRow("same size") << QSize(37, 11) << QSize(37, 11);
    // Each output pixel spans 7 / 3, about 2.33 source pixels across, so most outputs straddle a
    // pixel boundary.
    QTest::newRow("narrower than a step") << QSize(7, 5) << QSize(3, 2);
    QTest::newRow("one pixel") << QSize(3, 3) << QSize(1, 1);
}

// Qt's smooth scaling averages the same areas; only the rounding may differ.
void TestAreaShrinker::matchesSmoothScaling() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    const QImage picture = Busy(source);
    const QImage expected = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage best = Shrink(picture, target, shrink::Kernel::Best);
    const QImage portable = Shrink(picture, target, shrink::Kernel::Portable);
    // Up to 2 per channel is allowed for rounding; the failure message prints the actual maximum.
    QVERIFY2(LargestDifference(best, expected) <= 2,
             qPrintable(QString::number(LargestDifference(best, expected))));
    // The processor's vector form and the portable one give the same bytes.
    QCOMPARE(best, portable);
}

void TestAreaShrinker::outputRowsFeedTheNextShrink() {
    const QImage picture = Busy(QSize(640, 480));
    QImage main(430, 322, QImage::Format_RGB888);
    QImage thumbnail(160, 120, QImage::Format_RGB888);
    TAreaShrinker first(picture.size(), main);
    TAreaShrinker second(main.size(), thumbnail);
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(first.NextRow(), picture.constScanLine(y), size_t(picture.width()) * 4);
        // The first shrinker writes its finished output row straight into the second's input row.
        // The second counts a row filled only when the first reports one, and the second's buffer
        // is requested on every pass.
        if (first.RowFilled(second.NextRow()))
            second.RowFilled();
    }
    QVERIFY(first.Finished());
    QVERIFY(second.Finished());
    // The chained result, made with the default kernel, must equal exactly a separate Best shrink
    // of the finished main image. Main is converted because Shrink copies four bytes per pixel.
    QCOMPARE(thumbnail,
             Shrink(main.convertToFormat(QImage::Format_RGB32), thumbnail.size(), shrink::Kernel::Best));
}

QTEST_GUILESS_MAIN(TestAreaShrinker)
#include "tst_areashrinker.moc"
