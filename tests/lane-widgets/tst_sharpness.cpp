// On a 2x screen the window draws from the artwork made for 2x: the price digits and a strip
// button have clearly more edge energy than the 1x picture scaled up, and cells land where the
// logical layout puts them. Car photos are scaled from their source to the physical size.
#include "lanes/lotimageloader.h"
#include "lanes/views/picturebox.h"
#include "lanes/widgets/qev2016pricepanel.h"
#include "skin/qev2016grespanel.h"
#include "skin/resbutton.h"
#include "skin/skinimages.h"

#include <QApplication>
#include <QtTest>

using namespace qev;

namespace {

// Mean squared luminance step to the right and downwards neighbours: high for crisp edges,
// low for a blurred or blocky upscale.
double EdgeEnergy(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const uchar* below = image.constScanLine(y + 1);
        for (int x = 0; x + 1 < image.width(); ++x) {
            const double dx = row[x + 1] - row[x];
            const double dy = below[x] - row[x];
            sum += dx * dx + dy * dy;
        }
    }
    const double n = double(image.width() - 1) * (image.height() - 1);
    return n > 0 ? sum / n : 0;
}

// The widget as the screen shows it, in device pixels.
QImage Shown(QWidget& widget) {
    return widget.grab().toImage();
}

// A 2x picture as 1x art would have given it: halved, then scaled back up.
QImage AsIfFromOneX(const QImage& shown) {
    return shown.scaled(shown.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

constexpr double kSharper = 1.3;

} // namespace

class TestSharpness : public QObject {
    Q_OBJECT

private slots:
    void theScreenIsTwoX() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // The same widget given the 1x strip and the 2x strip; shown on the 2x screen.
    void stripImages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("window"); // the part of the picture shown, logical pixels
        QTest::newRow("price digits")
            << QStringLiteral("QEV2016_PRICEPANEL_1CH_NUMBERS") << QRect(0, 0, 310, 44);
        QTest::newRow("two-lane digits")
            << QStringLiteral("QEV2016_PRICEPANEL_2CH_NUMBERS") << QRect(0, 0, 240, 35);
        QTest::newRow("login button") << QStringLiteral("BUTTON_LOGIN4ONELANEMODE") << QRect(0, 0, 308, 98);
        QTest::newRow("header exit button") << QStringLiteral("QEV2016_HEADER_EXIT") << QRect();
    }
    void stripImages() {
        QFETCH(QString, name);
        QFETCH(QRect, window);
        const QImage one = LoadSkinImage(name, 1.0);
        const QImage two = LoadSkinImage(name, 2.0);
        QVERIFY(!one.isNull());
        QCOMPARE(two.devicePixelRatio(), 2.0);
        QCOMPARE(LogicalSize(two), one.size());
        QImage shown[2];
        if (window.isNull()) {
            // A strip button: cell geometry in logical pixels whatever the strip's density.
            for (int i = 0; i < 2; ++i) {
                TResButton button;
                button.SetButtonDisablity(true);
                button.resize(one.width(), 1); // one column, the rows from the strip
                button.SetBitmap(i == 0 ? one : two);
                QCOMPARE(button.size(), QSize(one.width(), one.height() / 3));
                shown[i] = Shown(button);
            }
        } else {
            for (int i = 0; i < 2; ++i) {
                TQEV2016GResPanel panel;
                panel.setGeometry(QRect(QPoint(0, 0), window.size()));
                panel.SetImage(i == 0 ? one : two);
                shown[i] = Shown(panel);
            }
        }
        QCOMPARE(shown[1].size(), shown[0].size());
        QCOMPARE(shown[1].width(), 2 * (window.isNull() ? one.width() : window.width()));
        const double blurred = EdgeEnergy(shown[0]);
        const double sharp = EdgeEnergy(shown[1]);
        qInfo("%s: edge energy 2x %.0f, 1x upscaled %.0f", qPrintable(name), sharp, blurred);
        QVERIFY2(sharp > kSharper * blurred,
                 qPrintable(QStringLiteral("edge energy 2x %1, 1x upscaled %2").arg(sharp).arg(blurred)));
    }

    // The price panel's back buffer has the digits' density: the price it shows is as sharp as
    // the 2x artwork, not a 1x buffer scaled up.
    void pricePanel_data() {
        QTest::addColumn<bool>("oneLane");
        QTest::addColumn<int>("price");
        QTest::newRow("one lane") << true << 12345;
        QTest::newRow("two lanes") << false << 6789;
        QTest::newRow("six digits, fitted") << true << 1234567;
    }
    void pricePanel() {
        QFETCH(bool, oneLane);
        QFETCH(int, price);
        TQEV2016PricePanel panel;
        panel.SetOneLane(oneLane);
        panel.SetValue(price);
        QCOMPARE(panel.BackBuffer().devicePixelRatio(), 2.0);
        const QImage shown = Shown(panel);
        QCOMPARE(shown.size(), panel.size() * 2);
        const double sharp = EdgeEnergy(shown);
        const double blurred = EdgeEnergy(AsIfFromOneX(shown));
        qInfo("price %d: edge energy 2x %.0f, 1x upscaled %.0f", price, sharp, blurred);
        QVERIFY2(sharp > kSharper * blurred,
                 qPrintable(QStringLiteral("edge energy 2x %1, 1x upscaled %2").arg(sharp).arg(blurred)));
    }

    // A large, detailed source photo ends up in the view at twice the logical pixels.
    void carPhotoAtPhysicalSize() {
        QImage source(1720, 1288, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                row[x] = ((x / 3 + y / 3) % 2) ? qRgb(250, 250, 250) : qRgb(20, 40, 90);
        }
        TImageHolder slot(ScreenArtworkRatio());
        QVERIFY(TLotImageLoader::LoadCarPhoto(slot, source));
        QCOMPARE(slot.Main().size(), TImageHolder::MainSize * 2);
        QCOMPARE(slot.Main().devicePixelRatio(), 2.0);
        QCOMPARE(slot.Thumbnail().size(), TImageHolder::ThumbnailSize * 2);
        TPictureBox box;
        box.resize(TImageHolder::MainSize);
        box.CopyFrom(slot.Main());
        const QImage shown = Shown(box);
        QCOMPARE(shown.size(), TImageHolder::MainSize * 2);
        const double sharp = EdgeEnergy(shown);
        const double blurred = EdgeEnergy(AsIfFromOneX(shown));
        qInfo("car photo: edge energy 2x %.0f, 1x upscaled %.0f", sharp, blurred);
        QVERIFY(sharp > kSharper * blurred);
    }
};

int main(int argc, char** argv) {
    // A 2x screen (a 192-dpi monitor at 200 %), set before the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSharpness test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharpness.moc"
