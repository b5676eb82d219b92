/*
 * ReadLineHealth samples the session into plain LineHealthInputs, and EvaluateLineHealth grades
 * those values into levels. Keeping the grading apart from the session lets it be checked with
 * made-up inputs.
 */
#include "app/linehealth.h"

#include "session/procsdm.h"

namespace qev {

LineHealth EvaluateLineHealth(const LineHealthInputs& in) {
    LineHealth h;
    for (int lane = 0; lane < 2; ++lane) {
        const TConnectionStatus s = in.lanes[size_t(lane)];
        // Lanes at or past laneCount are Off; either connected state is Good, icsCnctRouter Weak,
        // anything else Down.
        h.lanes[size_t(lane)] = lane >= in.laneCount                           ? LineHealth::Off
                                : (s == icsConnectedBD || s == icsConnectedNB) ? LineHealth::Good
                                : s == icsCnctRouter                           ? LineHealth::Weak
                                                                               : LineHealth::Down;
    }
    h.delayMs = in.delayMs;
    if (in.delayMs < 0)
        h.delay = LineHealth::Off;
    else if (in.lateLimitMs <= 0 || in.delayMs * 2 < in.lateLimitMs)
        h.delay = LineHealth::Good;
    else
        h.delay = in.delayMs < in.lateLimitMs ? LineHealth::Weak : LineHealth::Down;
    if (in.audioOff)
        h.audio = LineHealth::Off;
    else if (!in.audioConnected)
        h.audio = LineHealth::Down;
    else
        h.audio =
            in.sinceAudioMs >= 0 && in.sinceAudioMs < kAudioQuietMs ? LineHealth::Good : LineHealth::Weak;
    return h;
}

LineHealthInputs ReadLineHealth(TProcsDm& session, qint64 nowMs) {
    LineHealthInputs in;
    // Capped at two because the inputs hold two lane slots.
    in.laneCount = qMin(2, session.LaneCount());
    for (int lane = 0; lane < in.laneCount; ++lane) {
        in.lanes[size_t(lane)] = session.LaneStatus(lane);
        // The larger delay wins; starting from -1, a lane still reporting -1 leaves the other's
        // value.
        in.delayMs = qMax(in.delayMs, session.LastPriceDelayMs(lane));
    }
    in.lateLimitMs = session.MaxPriceDelayMs();
    AudioChannel& audio = session.Audio();
    in.audioOff = session.AudioDisabled() || !audio.audioWanted();
    in.audioConnected = audio.isConnected();
    // A receipt time of 0 or less counts as never received.
    in.sinceAudioMs = audio.lastReceiptMs() > 0 ? nowMs - audio.lastReceiptMs() : -1;
    return in;
}

} // namespace qev
