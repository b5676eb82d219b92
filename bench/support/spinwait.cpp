/*
 * Polls done() while pumping Qt events without sleeping, and gives up once more than limitMs of
 * elapsed time has passed.
 */
#include "bench/support/spinwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace qev {

bool SpinWait(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace qev
