/*
 * Loads each skin picture by name through LoadSkinImage and checks it against what its users
 * expect. Every listed picture must have an exact pixel size. The bid-button masks must be
 * strictly black and white, with black corners and a white centre. The lit gauges must read green,
 * yellow and red across their left, middle and right thirds. Each _data slot builds the table
 * whose rows QtTest feeds, one at a time, to the slot of the same name.
 */
#include "skin/skinimages.h"

#include <QtTest>

using namespace qev;

// Every picture the program draws from, at the size and cell layout its users cut it by.
class TstImages : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void masksAreBlackOutsideTheDisc_data();
    void masksAreBlackOutsideTheDisc();
    void gaugeThirdsAreGreenYellowRed_data();
    void gaugeThirdsAreGreenYellowRed();
};

// Each row is tagged with the picture's own name, so a failing row names the picture it was
// loading.
void TstImages::sizes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const struct {
        const char* name;
        int w;
        int h;
    } images[] = {
        {"LOGIN", 1024, 730},
        {"LOGIN_CHECKBOX", 37, 148},
        {"BUTTON_LOGIN4ONELANEMODE", 308, 294},
        {"BUTTON_LOGIN4TWOLANEMODE", 308, 294},
        {"BUTTON_LOGIN_CLOSE", 201, 294},
        {"0_CONFIRM_BOX", 391, 345},
        {"0_CONFIRM_BUTTON", 250, 180},
        {"0_ALARM", 73, 76},
        {"1_BASE", 1980, 670},
        {"1_BIDBUTTON", 139, 309},
        {"1_BIDBUTTON_MASK", 139, 103},
        {"1_MESSAGE", 140, 180},
        {"1_GAUGE_ON", 150, 36},
        {"1_GAUGE_OFF", 150, 36},
        {"1_BUTTON_ALANE", 175, 99},
        {"1_BUTTON_BLANE", 175, 99},
        {"2_BASE", 980, 670},
        {"2_BIDBUTTON", 97, 258},
        {"2_BIDBUTTON_MASK", 97, 86},
        {"2_MESSAGE", 103, 165},
        {"2_GAUGE_ON", 111, 33},
        {"2_GAUGE_OFF", 111, 33},
        {"QEV2016_PRICEPANEL_1CH_NUMBERS", 341, 44},
        {"QEV2016_PRICEPANEL_1CH_PERIOD", 19, 43},
        {"QEV2016_PRICEPANEL_1CH_RIGHT", 31, 56},
        {"QEV2016_PRICEPANEL_2CH_NUMBERS", 264, 35},
        {"QEV2016_PRICEPANEL_2CH_PERIOD", 17, 35},
        {"QEV2016_PRICEPANEL_2CH_RIGHT", 24, 48},
        {"QEV2016_HEADER_BASE", 1024, 41},
        {"QEV2016_HEADER_BIDMODE", 204, 105},
        {"QEV2016_HEADER_VOLUME", 164, 70},
        {"QEV2016_HEADER_ALARMSETTING", 154, 105},
        {"QEV2016_HEADER_AUCTION", 154, 105},
        {"QEV2016_HEADER_EXIT", 82, 105},
        {"QEV2016_HEADER_WONLOTS", 90, 105},
        {"QEV2016_WONLOTS_BASE", 1024, 689},
        {"QEV2016_WONLOTS_BUTTONS", 880, 102},
    };
    for (const auto& i : images)
        QTest::newRow(i.name) << QString::fromLatin1(i.name) << QSize(i.w, i.h);
}

void TstImages::sizes() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image = LoadSkinImage(name);
    // Checked before the size so that a picture that fails to load reports its name instead of
    // only a size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
}

void TstImages::masksAreBlackOutsideTheDisc_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("one-lane") << QStringLiteral("1_BIDBUTTON_MASK");
    QTest::newRow("two-lane") << QStringLiteral("2_BIDBUTTON_MASK");
}

void TstImages::masksAreBlackOutsideTheDisc() {
    QFETCH(QString, name);
    const QImage mask = LoadSkinImage(name);
    QVERIFY(!mask.isNull());
    // These are indices of the last column and row, not sizes: the 139 by 103 one-lane mask gives
    // w = 138 and h = 102.
    const int w = mask.width() - 1;
    const int h = mask.height() - 1;
    // Masking with 0xFFFFFF drops the alpha byte, so only the colour of each corner is compared
    // with black.
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QCOMPARE(mask.pixel(corner) & 0xFFFFFF, 0u);
    QCOMPARE(mask.pixel(mask.width() / 2, mask.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    // Only pure black and pure white: the hit test reads "black" exactly.
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) {
            const QRgb px = mask.pixel(x, y) & 0xFFFFFF;
            QVERIFY2(px == 0 || px == 0xFFFFFF, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
}

void TstImages::gaugeThirdsAreGreenYellowRed_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("one-lane") << QStringLiteral("1_GAUGE_ON");
    QTest::newRow("two-lane") << QStringLiteral("2_GAUGE_ON");
}

void TstImages::gaugeThirdsAreGreenYellowRed() {
    QFETCH(QString, name);
    const QImage on = LoadSkinImage(name);
    QVERIFY(!on.isNull());
    // The gauge is cut into three equal thirds and sampled at the middle of each, two thirds of
    // the way down: for the 150 by 36 gauge t = 50, so x = 25, 75 and 125 at y = 24.
    const int t = on.width() / 3;
    const int y = on.height() * 2 / 3;
    const QColor green = on.pixelColor(t / 2, y);
    const QColor yellow = on.pixelColor(t + t / 2, y);
    const QColor red = on.pixelColor(2 * t + t / 2, y);
    // The thresholds are loose rather than exact colours: green needs green as its largest
    // channel, yellow needs strong red and green with little blue, and red needs at least 80 more
    // red than green.
    QVERIFY(green.green() > green.red() && green.green() > green.blue());
    QVERIFY(yellow.red() > 180 && yellow.green() > 140 && yellow.blue() < 100);
    QVERIFY(red.red() > red.green() + 80);
}

QTEST_MAIN(TstImages)
#include "tst_images.moc"
