/*
 * Measures one-way latency of a byte string over a bare loopback TCP pair. A local server accepts
 * one client; each iteration writes the bytes from the client and times them until the accepted
 * peer's readyRead handler has gathered all of them. The per-iteration microseconds go to
 * Percentiles.
 */
#include "bench/support/baresocket.h"

#include "bench/support/percentiles.h"
#include "bench/support/spinwait.h"
#include "common/pumpwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace qev {

void BareSocketOneWay(benchmark::State& state, const QByteArray& bytes) {
    constexpr int kWaitMs = 10000;
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!PumpWait([&server] { return server.hasPendingConnections(); }, kWaitMs)) {
        state.SkipWithError("no connection");
        return;
    }
    QTcpSocket* peer = server.nextPendingConnection();
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Arrival is judged by size and by the final byte received matching this one.
    const char last = bytes.isEmpty() ? '\0' : bytes.back();
    QByteArray got;
    QElapsedTimer t;
    double readUs = 0;
    // The clock stops when the other end has read the bytes, as the benchmarks anchored here do.
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [&got, peer, &t, &readUs] {
        got += peer->readAll();
        // Set on every read, so after the wait it holds the time of the read that completed the
        // bytes, not the moment SpinWait noticed it.
        readUs = static_cast<double>(t.nsecsElapsed()) / 1000.0;
    });
    std::vector<double> us;
    for (auto _ : state) {
        got.clear();
        t.start();
        client.write(bytes);
        if (!SpinWait([&] { return got.size() >= bytes.size() && got.back() == last; }, kWaitMs)) {
            state.SkipWithError("the bytes never arrived");
            return;
        }
        us.push_back(readUs);
    }
    Percentiles(state, us);
}

} // namespace qev
