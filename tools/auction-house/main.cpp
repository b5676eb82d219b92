// qev-auction-house: the local auction house for demos, tests and benchmarks.
#include "tools/auction-house/auctionhouse.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

using namespace qev;

// Builds the configuration from defaults, then an optional JSON file, then the options, so options
// override the file. It then starts the house and runs the event loop; any invalid option exits
// with code 2 before anything starts.
int main(int argc, char** argv) {
    // The web server draws photos and cards; without a display it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qev-auction-house"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local auction house: sign-in and data servers, live lanes with their bidding and "
                       "watch routers, the web server (lot files, photos, pages) and the audio server."));
    parser.addHelpOption();
    const QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("JSON configuration file."),
                                       QStringLiteral("file"));
    const QCommandLineOption listenOpt(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                       QStringLiteral("address"));
    const QCommandLineOption signInOpt(QStringLiteral("sign-in-port"),
                                       QStringLiteral("Sign-in server port (0 picks a free one)."),
                                       QStringLiteral("port"));
    const QCommandLineOption dataOpt(QStringLiteral("data-port"), QStringLiteral("Data server port."),
                                     QStringLiteral("port"));
    const QCommandLineOption siteOpt(QStringLiteral("site"), QStringLiteral("Site number."),
                                     QStringLiteral("n"));
    const QCommandLineOption accountOpt(
        QStringLiteral("account"),
        QStringLiteral("Adds an account ID:PASSWORD[:OUTCOME], OUTCOME ok, silent or a refusal code."),
        QStringLiteral("account"));
    const QCommandLineOption lanesOpt(QStringLiteral("lanes"), QStringLiteral("Number of lanes, 1 to 4."),
                                      QStringLiteral("n"));
    const QCommandLineOption paceOpt(
        QStringLiteral("pace"),
        QStringLiteral("live (a lot in half a minute), fast (lots in milliseconds) or a factor on the "
                       "live pace (0.05: a lot in about two seconds)."),
        QStringLiteral("pace"));
    const QCommandLineOption seedOpt(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the catalogue and the auction (same seed, same day)."), QStringLiteral("n"));
    const QCommandLineOption codecOpt(QStringLiteral("codec"),
                                      QStringLiteral("Audio codec: 0 raw 8-bit, 1 zlib 8-bit, 2 GSM 6.10."),
                                      QStringLiteral("n"));
    const QCommandLineOption webOpt(QStringLiteral("web-port"), QStringLiteral("Web server port."),
                                    QStringLiteral("port"));
    const QCommandLineOption audioOpt(QStringLiteral("audio-port"), QStringLiteral("Audio server port."),
                                      QStringLiteral("port"));
    const QCommandLineOption watchOpt(
        QStringLiteral("watch"),
        QStringLiteral("Adds a watched lot MEMBER:LANE:EXHIBIT[:FLAG], FLAG A or B (lane i's exhibits "
                       "start at i*2500+1)."),
        QStringLiteral("watch"));
    const QCommandLineOption noLanesOpt(QStringLiteral("no-lanes"),
                                        QStringLiteral("Run no lanes (announce the configured routers)."));
    const QCommandLineOption noWebOpt(QStringLiteral("no-web"), QStringLiteral("Run no web server."));
    const QCommandLineOption noAudioOpt(QStringLiteral("no-audio"), QStringLiteral("Run no audio server."));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Do not log the dialogue."));
    parser.addOptions({configOpt, listenOpt, signInOpt, dataOpt, siteOpt, accountOpt, lanesOpt, paceOpt,
                       seedOpt, codecOpt, webOpt, audioOpt, watchOpt, noLanesOpt, noWebOpt, noAudioOpt,
                       quietOpt});
    parser.process(app);

    // Every configuration error prints its reason to stderr and ends the program with exit code 2.
    const auto die = [](const QString& why) {
        std::fprintf(stderr, "qev-auction-house: %s\n", qPrintable(why));
        return 2;
    };
    HouseConfig config = HouseConfig::Default();
    if (parser.isSet(configOpt)) {
        QString error;
        const auto loaded = HouseConfig::FromFile(parser.value(configOpt), &error);
        if (!loaded)
            return die(error);
        config = *loaded;
    }
    // setAddress fails on text that is not an IP address; without the option the configured
    // address stays.
    if (parser.isSet(listenOpt) && !config.listen.setAddress(parser.value(listenOpt)))
        return die(QStringLiteral("--listen: not an address"));
    // Leaves out unchanged when the option is absent; toUShort fails on text that is not a number
    // or lies outside 0..65535, such as 70000.
    const auto port = [&parser](const QCommandLineOption& opt, quint16& out) {
        if (!parser.isSet(opt))
            return true;
        bool ok = false;
        out = parser.value(opt).toUShort(&ok);
        return ok;
    };
    if (!port(signInOpt, config.signInPort) || !port(dataOpt, config.dataPort) ||
        !port(webOpt, config.webPort) || !port(audioOpt, config.audioPort))
        return die(QStringLiteral("ports are numbers from 0 to 65535"));
    if (parser.isSet(siteOpt))
        config.siteNumber = parser.value(siteOpt).toInt();
    for (const QString& text : parser.values(accountOpt)) {
        const auto account = HouseConfig::ParseAccount(text.toUtf8());
        if (!account)
            return die(QStringLiteral("--account: expected ID:PASSWORD[:OUTCOME]"));
        // Each account is prepended, so the last --account given comes first, ahead of the
        // accounts from the file.
        config.accounts.prepend(*account);
    }

    // Accepts only an integer from low to high inclusive, and writes out only on success.
    const auto number = [&parser](const QCommandLineOption& opt, int low, int high, int& out) {
        if (!parser.isSet(opt))
            return true;
        bool ok = false;
        const int value = parser.value(opt).toInt(&ok);
        if (!ok || value < low || value > high)
            return false;
        out = value;
        return true;
    };
    // laneCount starts at the configured count, so SetLaneCount runs even when --lanes is absent.
    int laneCount = static_cast<int>(config.lanes.size());
    if (!number(lanesOpt, 1, 4, laneCount) || !config.SetLaneCount(laneCount))
        return die(QStringLiteral("--lanes: 1 to 4"));
    if (!number(codecOpt, 0, 2, config.audioCodec))
        return die(QStringLiteral("--codec: 0, 1 or 2"));
    if (parser.isSet(seedOpt)) {
        bool ok = false;
        // toUInt covers the full unsigned range, 0 to 4294967295, and fails on anything else.
        config.seed = parser.value(seedOpt).toUInt(&ok);
        if (!ok)
            return die(QStringLiteral("--seed: a number from 0 to 4294967295"));
    }
    if (parser.isSet(paceOpt)) {
        if (!config.SetPace(parser.value(paceOpt)))
            return die(QStringLiteral("--pace: live, fast or a factor from 0.01 to 10"));
    }
    // Watches are parsed after --lanes, so the lane check uses the final number of lanes.
    for (const QString& text : parser.values(watchOpt)) {
        const auto watch = HouseConfig::ParseWatch(text.toUtf8());
        if (!watch || watch->lane >= config.lanes.size())
            return die(QStringLiteral("--watch: expected MEMBER:LANE:EXHIBIT[:FLAG] on a lane of the house"));
        config.watches.append(*watch);
    }
    // Each server or lane runs unless its --no- switch is given.
    config.liveLanes = !parser.isSet(noLanesOpt);
    config.webServer = !parser.isSet(noWebOpt);
    config.audioServer = !parser.isSet(noAudioOpt);

    AuctionHouse house(config);
    // Without --quiet each log line goes to stdout and is flushed at once, so it appears
    // immediately even when output is piped.
    if (!parser.isSet(quietOpt)) {
        house.Log().Sink = [](const QByteArray& line) {
            std::fprintf(stdout, "%s\n", line.constData());
            std::fflush(stdout);
        };
    }
    QString error;
    // Start reports its own reason for failure, which ends the program the same way as a bad
    // option.
    if (!house.Start(&error))
        return die(error);
    return QCoreApplication::exec();
}
