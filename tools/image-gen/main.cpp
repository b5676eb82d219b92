// Draws every PNG the program embeds into the folder given as the only argument: each picture
// as <NAME>.png for 1x screens and <NAME>@2x.png, twice the pixels, for 2x screens.
// With --icons it draws the program's icon into OUTDIR/<N>x<N>/apps/<icon name>.png instead,
// one file per size of the desktop's hicolor theme.
#include "headerimages.h"
#include "iconimages.h"
#include "laneimages.h"
#include "loginimages.h"
#include "priceimages.h"
#include "wonlotsimages.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool icons = args.size() == 4 && args.at(1) == QStringLiteral("--icons");
    if (args.size() != 2 && !icons) {
        std::fprintf(stderr, "usage: qev-image-gen OUTDIR | qev-image-gen --icons ICON_NAME OUTDIR\n");
        return 2;
    }
    if (icons) {
        const QDir root(args.at(3));
        for (const int px : qev::art::kIconSizes) {
            const QString folder = QStringLiteral("%1x%1/apps").arg(px);
            const QString path =
                root.filePath(folder + QLatin1Char('/') + args.at(2) + QStringLiteral(".png"));
            if (!root.mkpath(folder) || !qev::art::AppIcon(px).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        return 0;
    }
    const QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const int scale : {1, 2}) {
        const qev::art::ScaleScope density(scale);
        QList<qev::art::Named> images;
        images += qev::art::LoginImages();
        images += qev::art::LaneImages();
        images += qev::art::HeaderImages();
        images += qev::art::PriceImages();
        images += qev::art::WonLotsImages();
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        for (const auto& [name, image] : images) {
            const QString path = out.filePath(name + suffix);
            // A picture made without NewImage would be a blurred or wrong-sized 2x copy.
            if (image.devicePixelRatio() != scale) {
                std::fprintf(stderr, "%s was not drawn at %dx (make it with NewImage)\n", qPrintable(name),
                             scale);
                return 1;
            }
            if (!image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
