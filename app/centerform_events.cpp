// Session events on screen: the per-lane state and both views of each lane.
#include "app/centerform.h"
#include "app/messagedialogs.h"
#include "audio/device/soundeffects.h"
#include "common/settingsstore.h"
#include "common/tempfolder.h"
#include "lanes/views/tdumwin.h"
#include "session/signinparser.h"
#include "skin/qev2016header.h"

namespace qev {

namespace {
// The same bit means different things in the lot flags and in the bidder flags, so every test must
// use the right word.
constexpr int kBitWon = 1;       // lot flag: sold; bidder flag: not sold
constexpr int kBitStarted = 2;   // lot flag: bidding started; bidder flag: this member leads
constexpr int kBitNoReserve = 8; // lot flag: sold without reserve
// Either correction bit makes the start of bidding show the correction with lot state 3 instead of
// 2.
constexpr int kBitCorrection = 16;
constexpr int kBitCorrection2 = 128;
} // namespace

// Returns null for a negative lane or one beyond m_lanes, which stays empty until LaneCountChanged
// sizes it.
LaneSession* TCenterForm::Lane(int lane) {
    return lane >= 0 && lane < int(m_lanes.size()) ? &m_lanes[size_t(lane)] : nullptr;
}

// Each callback forwards to a member function and ignores the arguments that member does not take.
// DetachSessionEvents must clear exactly the callbacks set here.
void TCenterForm::InstallSessionEvents() {
    TProcsDm& dm = *m_session;
    dm.OnLaneStatusChanged = [this](TProcsDm&, int lane, TConnectionStatus, TConnectionStatus now) {
        LaneStatusChanged(lane, now);
    };
    dm.OnSessionStateChanged = [this](TProcsDm&, TSessionState, TSessionState now) {
        SessionStateChanged(now);
    };
    dm.OnSessionNotice = [this](TProcsDm&, int, int) { SessionNotice(); };
    dm.OnLotEntered = [this](TProcsDm&, int lane, int site, int e, int n, int f, int, int, int, int) {
        LotEntered(lane, site, e, n, f);
    };
    dm.OnLotPrefetch = [this](TProcsDm&, int lane, int site, int lot) { PrefetchLot(lane, site, lot); };
    dm.OnLotRefreshed = [this](TProcsDm&, int lane, int site, int e, int n, int f, int, int, int, int) {
        LotRefreshed(lane, site, e, n, f);
    };
    // A prefetch refresh is handled the same way as a first prefetch, through a copy of the same
    // function.
    dm.OnLotPrefetchRefreshed = dm.OnLotPrefetch;
    dm.OnPriceChanged = [this](TProcsDm&, int lane, int site, int e, int price, int lotFlags, int bidderFlags,
                               const QByteArray& top, const QByteArray& winner) {
        PriceChanged(lane, site, e, price, lotFlags, bidderFlags, top, winner);
    };
    dm.OnLaneActiveChanged = [this](TProcsDm&, int lane, bool) {
        BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
    };
    dm.OnVoiceCue = [this](TProcsDm&, int lane, int cue) { VoiceCue(lane, cue); };
    // Member flags and member calls both just play the global alarm; their arguments are ignored.
    dm.OnMemberFlags = [this](TProcsDm&, int, int, int, int) { m_effects->globalAlarm().PlayAlarm(); };
    dm.OnMemberCalled = [this](TProcsDm&, int, int, int) { m_effects->globalAlarm().PlayAlarm(); };
    dm.OnLaneCountChanged = [this](TProcsDm&, int n) { LaneCountChanged(n); };
    dm.OnLotReset = [this](TProcsDm&, int lane) { LotReset(lane); };
    dm.OnSiteStateChanged = [this](TProcsDm&, TSiteInfo&) { SiteStateChanged(); };
    // The information text updates m_laneInfo, which ResetLanes consults to mark closed lanes.
    dm.OnInformation = [this](TProcsDm&, const QByteArray& text) { m_laneInfo.ApplyInformation(text); };
    dm.OnAlarmList = [this](TProcsDm&, int lane, const QList<AlarmItem>& list) { AlarmList(lane, list); };
}

// Sets to null each of the 17 callbacks that InstallSessionEvents sets; a new callback must be
// added to both places.
void TCenterForm::DetachSessionEvents() {
    TProcsDm& dm = *m_session;
    dm.OnLaneStatusChanged = nullptr;
    dm.OnSessionStateChanged = nullptr;
    dm.OnSessionNotice = nullptr;
    dm.OnLotEntered = nullptr;
    dm.OnLotPrefetch = nullptr;
    dm.OnLotRefreshed = nullptr;
    dm.OnLotPrefetchRefreshed = nullptr;
    dm.OnPriceChanged = nullptr;
    dm.OnLaneActiveChanged = nullptr;
    dm.OnVoiceCue = nullptr;
    dm.OnMemberFlags = nullptr;
    dm.OnMemberCalled = nullptr;
    dm.OnLaneCountChanged = nullptr;
    dm.OnLotReset = nullptr;
    dm.OnSiteStateChanged = nullptr;
    dm.OnInformation = nullptr;
    dm.OnAlarmList = nullptr;
}

// A message for one lane clears m_windowMessage, so the next window-wide message of any kind is
// shown again. A window-wide mtNone always clears every view. Any other window-wide kind is
// skipped when it repeats the last one; for example, a second mtOver in a row does nothing.
void TCenterForm::ShowLaneMessage(TMessageType kind, int lane, const QStringList& texts) {
    if (lane >= 0) {
        m_windowMessage = mtNone;
        ShowViewsMessage(lane, kind, texts);
        return;
    }
    if (kind == mtNone) {
        m_panelAuc->setEnabled(true);
        m_windowMessage = mtNone;
        // qMax(2, m_laneCount) covers both view slots even before any lane is counted.
        for (int l = 0; l < qMax(2, m_laneCount); ++l) {
            ShowViewsMessage(l, mtNone, {});
            BothViews(l, [](TTrrFrame& v) { v.update(); });
        }
        update();
        return;
    }
    if (kind == m_windowMessage)
        return;
    m_panelAuc->setEnabled(true);
    m_windowMessage = kind;
    // The views show the waiting and ended lines themselves, so a dealer sees why a lane is quiet.
    for (int l = 0; l < qMax(2, m_laneCount); ++l)
        ShowViewsMessage(l, kind, texts);
    update();
}

// While a report is pending, any non-sold message is stored as heldMessage, but only when the lane
// session exists, and the report stays on screen. A sold message is shown, then KeepReportShown
// puts the lane's oldest report back, which may not be this one.
void TCenterForm::ShowViewsMessage(int lane, TMessageType kind, const QStringList& texts) {
    // A won lot waits on screen until the dealer answers it, whatever the lane says meanwhile.
    if (kind != mtSold && PendingReportOf(lane)) {
        if (LaneSession* l = Lane(lane))
            l->heldMessage = std::make_pair(kind, texts);
        KeepReportShown(lane);
        return;
    }
    BothViews(lane, [kind, &texts](TTrrFrame& v) { v.ShowMessage(kind, texts); });
    if (kind == mtSold)
        KeepReportShown(lane); // the oldest report first
}

void TCenterForm::SetLotStateAll(int lane, int state) {
    BothViews(lane, [state](TTrrFrame& v) { v.SetLotState(state); });
}

// Entering ssInSession switches to the login screen; SetScreen ignores this when that screen is
// already up.
void TCenterForm::SessionStateChanged(TSessionState now) {
    if (now == ssInSession)
        SetScreen(scLogin);
    // The session ends under the auction screen without the window asking (a sign-out of its own,
    // a closed session): the won lots are answered while the lanes still take lines. A notice has
    // already sent the dealer to the login screen, where the records wait for his next login.
    const bool onAuction = m_screen == scAuction || m_screen == scAlarmSettings;
    // m_clearingSession stops this path during a sign-out the window asked for itself.
    // QuitAfterDisconnect answers before it clears the session.
    if ((now == ssSigningOut || now == ssOffline) && onAuction && !m_clearingSession)
        AnswerWaitingReports();
}

// The flag is set only while SignOut runs, so state changes raised during it do not answer the
// waiting reports. The cache folder's contents are deleted, but the folder itself stays.
void TCenterForm::ClearSession() {
    m_clearingSession = true;
    m_session->SignOut();
    m_clearingSession = false;
    for (LaneSession& l : m_lanes)
        if (l.fetch)
            l.fetch->CancelAll();
    DeleteFolderContents(m_services.cacheFolder);
}

// m_quitting lets the disconnect path run only once, whether a dropped line or the watch limit
// started it.
void TCenterForm::QuitAfterDisconnect() {
    if (m_quitting)
        return;
    m_quitting = true;
    // The won lots' answers go while the lanes are still there, before the sign-out closes them.
    AnswerWaitingReports();
    ClearSession();
    ShowDisconnectedAndQuit();
}

// The close is posted as a quiet close, so no exit question follows the dialog.
void TCenterForm::ShowDisconnectedAndQuit() {
    if (!m_shuttingDown && !m_closing)
        ShowMessageDialog(this, QStringLiteral("切断されました\r終了します"), DialogKind::Information);
    PostQuietClose();
}

// For example, a value of " 500 " gives 500, while "99", an empty value or text that is not a
// number gives 700.
int TCenterForm::AutoBidIntervalFrom(const QByteArrayList& siteInformation) {
    // Read like every other site value: the first line whose name matches, in any case.
    bool ok = false;
    const int interval = SiteInformationValue(siteInformation, "AUTO_BID_INTERVAL").trimmed().toInt(&ok);
    return ok && interval > 99 ? interval : 700;
}

// Member classes 3 and 4, and Z in any case, may only watch, so the header's bid mode is disabled
// for them.
void TCenterForm::ResetLanes() {
    const QByteArray memberClass = m_session->MemberClass();
    const bool watchOnly =
        memberClass == "3" || memberClass == "4" || memberClass.compare("Z", Qt::CaseInsensitive) == 0;
    m_header->SetBidModeEnabled(!watchOnly);
    m_autoBidInterval = AutoBidIntervalFrom(m_session->SiteInformation());
    // Only the views TwoLaneViewOf returns get the new interval here; the one-lane views keep the
    // interval set in CreateViews.
    for (int lane = 0; lane < 2; ++lane)
        TwoLaneViewOf(lane).SetAutoBidInterval(m_autoBidInterval);
    // The first pass clears each view's lane, message and bid button. The second pass runs after
    // the session's lane marks and lot numbers are zeroed, so the bid buttons read the cleared
    // state.
    EveryView([](TTrrFrame& v) {
        v.ResetLane();
        v.UpdateBidButton();
        v.ShowMessage(mtNone, {});
    });
    m_header->SetBidMode(false);
    for (LaneSession& l : m_lanes) {
        l.lotShown = false;
        l.lotActive = false;
        l.exhibitorCode.clear();
    }
    m_session->ClearLaneMarks();
    // Only lanes below m_laneCount have their site, exhibit and next exhibit cleared in the
    // session.
    for (int lane = 0; lane < m_laneCount; ++lane) {
        m_session->SetLaneSiteNumber(lane, 0);
        m_session->SetLaneExhibit(lane, 0);
        m_session->SetLaneNextExhibit(lane, 0);
    }
    EveryView([](TTrrFrame& v) {
        v.ForgetLotStateAndStyle();
        v.UpdateBidButton();
    });
    RefreshCountdown();
    ShowLaneMessage(mtNone, -1);
    // A lane closed in m_laneInfo or in state -1 shows mtOver, a state of 0 or above shows
    // mtFetching, and any other state leaves the lane blank.
    for (int lane = 0; lane < m_laneCount; ++lane) {
        if (m_laneInfo.IsLaneClosed(lane) || m_session->LaneState(lane) == -1)
            ShowLaneMessage(mtOver, lane);
        else if (m_session->LaneState(lane) >= 0)
            ShowLaneMessage(mtFetching, lane);
    }
    // Won lots not yet answered come back on the views of the lane mode now chosen.
    for (int lane = 0; lane < qMax(2, m_laneCount); ++lane)
        KeepReportShown(lane);
}

// The header's bid mode follows the lanes. It turns on when any lane bids, turns off when the
// combined status is watching, and otherwise stays as it is.
void TCenterForm::LaneStatusChanged(int lane, TConnectionStatus status) {
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
    // The header shows what the lanes do once they have settled, whatever was last clicked.
    if (AnyLaneBidding())
        m_header->SetBidMode(true);
    else if (m_session->CombinedLaneStatus() == icsConnectedNB)
        m_header->SetBidMode(false);
    RefreshCountdown();
    // A disconnect ends the program only on the auction screen; on the alarm page or the login
    // screen nothing is quit here.
    if (status == nsDisconnected && m_screen == scAuction) {
        QuitAfterDisconnect();
    } else if (status == icsConnectedBD) {
        // Entering bidding restarts the bid-off countdown from the lot quota, and entering
        // watching restarts the watch countdown from its own quota.
        m_bidOffCountdown = m_session->BidLotQuota();
        RefreshCountdown();
    } else if (status == icsConnectedNB) {
        m_watchCountdown = m_session->WatchLotQuota();
        RefreshCountdown();
    }
}

// Signs out and clears the cache before the login screen appears.
void TCenterForm::SessionNotice() {
    ClearSession();
    SetScreen(scLogin);
}

// The bid-off countdown and the watch limit for a newly shown lot; false when the watch limit
// ran out and the program ends.
bool TCenterForm::CountLot(int lane, int exhibit) {
    // Precondition: the lane has a session, because Lane() is dereferenced without a check.
    LaneSession& l = *Lane(lane);
    const TConnectionStatus status = m_session->LaneStatus(lane);
    // lastCountedLot counts each exhibit only once per lane while bidding. For example, with a
    // countdown of 1 the next new lot brings it to 0 and queues SwitchBiddingOff, which runs after
    // this event is handled.
    if (status == icsConnectedBD && l.lastCountedLot != exhibit) {
        l.lastCountedLot = exhibit;
        --m_bidOffCountdown;
        RefreshCountdown();
        if (m_bidOffCountdown <= 0)
            QMetaObject::invokeMethod(
                this, [this] { SwitchBiddingOff(); }, Qt::QueuedConnection);
    }
    // Only member classes containing "34" are counted, once for every lot shown, with no check for
    // repeated exhibits.
    if (status == icsConnectedNB && m_session->MemberClass().contains("34")) {
        --m_watchCountdown;
        RefreshCountdown();
        if (m_watchCountdown <= 0) {
            QuitAfterDisconnect();
            return false;
        }
    }
    return true;
}

void TCenterForm::ShowCurrentRecord(int lane, bool newLot) {
    LaneSession& l = *Lane(lane);
    // Only lanes 0 and 1 are visited. The owning lane's views show the lot as current, and the
    // other lane's views show it as the other lane's lot.
    for (int j = 0; j < 2; ++j) {
        if (j == lane)
            BothViews(j, [&l, newLot](TTrrFrame& v) { v.ShowCurrentLot(l.current, newLot, l.bidStarted); });
        else
            BothViews(j, [&l, lane](TTrrFrame& v) { v.ShowOtherLaneLot(lane, &l.current); });
    }
}

void TCenterForm::PointViewsAt(int lane, int site, int exhibit) {
    BothViews(lane, [site, exhibit](TTrrFrame& v) {
        v.SiteNumber = site;
        v.ExhibitNo = exhibit;
    });
}

// A lot starting over: not open to bids until its first price, no strip, plain price, gauge off.
void TCenterForm::ResetLotDisplay(int lane) {
    // Clears the session's lane mark, sets lot state 1, price style 1 and gauge 0.
    m_session->SetLaneMark(lane, false);
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
    SetLotStateAll(lane, 1);
    BothViews(lane, [](TTrrFrame& v) {
        v.SetPriceStyle(1);
        v.SetGauge(0);
    });
}

// The lane's lot becomes shown once a detail page for a nonzero exhibit is cached. Then the lot is
// counted, its record is read from the cache, and the next lot and the photos are loaded. Exhibit
// 0 means no lot is on the block, so the views are cleared. Page fetching always follows, shown or
// not.
void TCenterForm::LotEntered(int lane, int site, int e, int n, int f) {
    LaneSession* l = Lane(lane);
    if (!l)
        return;
    PointViewsAt(lane, site, e);
    // These flags make every later price transition fire once per lot.
    l->bidStarted = l->noReserve = l->sold = l->unsold = false;
    if (e != 0 && !l->lotShown && l->fetch && l->fetch->IsDetailCached(site, e, 0)) {
        l->lotShown = true;
        l->lotActive = true;
        if (l->messageKind == mtWait)
            ShowLaneMessage(mtNone, lane);
    }
    if (l->lotShown) {
        if (l->messageKind != mtSold)
            ShowLaneMessage(mtNone, lane);
        // When the watch limit has run out the program is ending, so the display is left
        // untouched.
        if (!CountLot(lane, e))
            return;
        ResetLotDisplay(lane);
        const QString detail = l->fetch ? l->fetch->DetailFileName(site, e, 0) : QString();
        // Without a fetcher or file name the record is empty instead of read.
        l->current = detail.isEmpty() ? TLotRecord() : TLotRecord::FromFile(detail);
        l->exhibitorCode = l->current.ExhibitorCode();
        ShowCurrentRecord(lane, true);
        const QString nextFile = l->fetch ? l->fetch->DetailFileName(site, n, 0) : QString();
        // The next lot's record is read only when its detail page is already cached; otherwise it
        // is empty.
        l->next = (l->fetch && l->fetch->IsDetailCached(site, n, 0)) ? TLotRecord::FromFile(nextFile)
                                                                     : TLotRecord();
        // Exhibit 0 clears the views and marks the lane not shown, so the next lot has to pass the
        // cache test again.
        if (e != 0) {
            const bool notCached = !(
                l->fetch && l->fetch->IsPhotoCached(
                                site, n, QString::fromLatin1(m_session->CurrentSite().CarPhotoExtension), 1));
            ShowNextRecord(lane, notCached);
        } else {
            ShowLaneMessage(mtIgnore, lane);
            BothViews(lane, [lane](TTrrFrame& v) {
                v.ClearCurrentLot();
                v.ClearPhoto();
                v.ShowNextLot(lane, nullptr, true, false);
            });
            l->lotShown = false;
            l->lotActive = false;
        }
        // Kind 1 is the photo with the card extension and kind 0 the photo with the car extension,
        // both for the current exhibit.
        if (l->fetch) {
            const TSiteInfo& s = m_session->CurrentSite();
            LoadLotImage(lane, 1,
                         l->fetch->PhotoFileName(site, e, QString::fromLatin1(s.CardPhotoExtension), 1), e,
                         site);
            LoadLotImage(lane, 0,
                         l->fetch->PhotoFileName(site, e, QString::fromLatin1(s.CarPhotoExtension), 0), e,
                         site);
        }
    } else if (e == 0) {
        ShowLaneMessage(mtIgnore, lane);
        BothViews(lane, [lane](TTrrFrame& v) {
            v.ClearCurrentLot();
            v.ClearPhoto();
            v.ShowNextLot(lane, nullptr, true, false);
        });
    }
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
    // The lot on the block never waits behind prefetches of later lots.
    if (l->fetch)
        l->fetch->SetPriorityLot(site, e);
    // Called on every entry, even when the lane is not shown, so the missing pages get asked for.
    FetchLotPages(lane, site, e, n, f);
}

void TCenterForm::LotRefreshed(int lane, int site, int e, int n, int f) {
    LaneSession* l = Lane(lane);
    if (!l)
        return;
    PointViewsAt(lane, site, e);
    // The record is shown again only when its detail page is cached; otherwise the fetch below has
    // to bring it.
    if (m_session->HasCurrentSite() && l->fetch && l->fetch->IsDetailCached(site, e, 0))
        DetailArrived(lane, l->fetch->DetailFileName(site, e, 0), e, site);
    if (l->fetch)
        l->fetch->SetPriorityLot(site, e);
    FetchLotPages(lane, site, e, n, f);
}

void TCenterForm::LotReset(int lane) {
    LaneSession* l = Lane(lane);
    if (!l)
        return;
    // Clearing these flags lets the start, sold, unsold and no-reserve transitions fire again for
    // the same lot.
    l->bidStarted = l->noReserve = l->sold = l->unsold = false;
    if (l->lotShown) {
        ShowLaneMessage(mtNone, lane);
        ResetLotDisplay(lane);
    }
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
}

void TCenterForm::PriceChanged(int lane, int site, int e, int price, int lotFlags, int bidderFlags,
                               const QByteArray& top, const QByteArray& winner) {
    LaneSession* l = Lane(lane);
    // Events for another site or for an exhibit other than the lane's current one are ignored, so
    // late prices never reach the wrong lot.
    if (!l || !m_session->HasCurrentSite() || site != m_session->CurrentSiteNumber() ||
        e != m_session->LaneExhibit(lane))
        return;
    // The first accepted price opens the lot and clears the lane message, unless the lane shows a
    // sold report.
    if (!l->lotActive) {
        l->lotActive = true;
        if (l->lotShown && l->messageKind != mtSold)
            ShowLaneMessage(mtNone, lane);
    }
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
    const QByteArray user = m_userId.toUtf8();
    // Style 3 marks this user as the leading bidder; every other case uses style 1.
    const int style = (top == user && (bidderFlags & kBitStarted)) ? 3 : 1;
    BothViews(lane, [style](TTrrFrame& v) { v.SetPriceStyle(style); });
    // The highest of bidder bits 16, 8 and 4 sets the gauge; for example, bidderFlags 12 gives
    // gauge 2.
    const int gauge = (bidderFlags & 16) ? 3 : (bidderFlags & 8) ? 2 : (bidderFlags & 4) ? 1 : 0;
    BothViews(lane, [gauge](TTrrFrame& v) { v.SetGauge(gauge); });
    // Sold once per lot. Won by this user while leading gives state 9 and the sold report; any
    // other sale gives state 8.
    if ((lotFlags & kBitWon) && !l->sold) {
        l->sold = true;
        if (winner == user && (bidderFlags & kBitStarted)) {
            SetLotStateAll(lane, 9);
            TTrrFrame& two = TwoLaneViewOf(lane);
            // The report's exhibit comes from the two-lane view, or from the one-lane view when
            // the two-lane lookup returns the placeholder.
            TTrrFrame& shown = &two != static_cast<TTrrFrame*>(m_dummy) ? two : OneLaneViewOf(lane);
            ShowLaneMessage(mtSold, lane, ReportTexts(shown.ExhibitNo, price));
        } else {
            SetLotStateAll(lane, 8);
        }
        BothViews(lane, [](TTrrFrame& v) { v.SetPriceStyle(1); });
    }
    // The bidder's won bit marks the lot unsold; it gets state 10 once.
    if ((bidderFlags & kBitWon) && !l->unsold) {
        l->unsold = true;
        SetLotStateAll(lane, 10);
        BothViews(lane, [](TTrrFrame& v) { v.SetPriceStyle(1); });
    }
    if ((lotFlags & kBitStarted) && !l->bidStarted) {
        l->bidStarted = true;
        if (lotFlags & (kBitCorrection | kBitCorrection2)) {
            BothViews(lane, [l](TTrrFrame& v) { v.ShowCorrection(l->current); });
            SetLotStateAll(lane, 3);
        } else {
            SetLotStateAll(lane, 2);
        }
    }
    // No reserve takes effect only after bidding has started. The lane's current price style is
    // reapplied with state 7.
    if ((lotFlags & kBitNoReserve) && l->bidStarted && !l->noReserve) {
        l->noReserve = true;
        BothViews(lane, [style](TTrrFrame& v) { v.SetPriceStyle(style); });
        SetLotStateAll(lane, 7);
    }
    // The price is set last, for every accepted event.
    BothViews(lane, [price](TTrrFrame& v) { v.SetPrice(price); });
}

// Only a shown lot reacts. Cues 1–2 give state 5 and cues 5–6 give state 6, but only while bidding
// runs with no result yet. Cues 3–4 always give state 11, and any other cue is ignored.
void TCenterForm::VoiceCue(int lane, int cue) {
    LaneSession* l = Lane(lane);
    if (!l || !l->lotShown)
        return;
    const bool running = l->bidStarted && !l->sold && !l->unsold && !l->noReserve;
    if ((cue == 1 || cue == 2) && running)
        SetLotStateAll(lane, 5);
    else if ((cue == 5 || cue == 6) && running)
        SetLotStateAll(lane, 6);
    else if (cue == 3 || cue == 4)
        SetLotStateAll(lane, 11);
}

// Every fetcher is cancelled, and all per-lane state is dropped and rebuilt with fresh fetchers. A
// negative count leaves no lanes. Lane effects get the volume only on the auction screen and are
// muted elsewhere. m_laneCount changes last.
void TCenterForm::LaneCountChanged(int n) {
    for (LaneSession& l : m_lanes)
        if (l.fetch)
            l.fetch->CancelAll();
    m_lanes.clear();
    m_lanes.resize(size_t(qMax(0, n)));
    for (int lane = 0; lane < n; ++lane) {
        auto fetch = std::make_unique<TFetchDm>(m_services.cacheFolder);
        fetch->SetLaneIndex(lane);
        fetch->OnDetailDone = [this](TFetchDm*, int l, int, int site, int exhibit, int status,
                                     const QString& path) { DetailDone(l, site, exhibit, status, path); };
        fetch->OnPhotoDone = [this](TFetchDm*, int l, int kind, int site, int exhibit, int,
                                    const QString& path) { PhotoDone(l, kind, site, exhibit, path); };
        m_lanes[size_t(lane)].fetch = std::move(fetch);
    }
    m_effects->CreateLaneEffects(n, m_screen == scAuction ? m_volume : 0);
    m_laneCount = n;
}

// Lanes in state -1 get mtOver and their current lot cleared. A lane showing its sold line with no
// pending report keeps that line. When a report is pending, ShowViewsMessage holds mtOver back.
void TCenterForm::SiteStateChanged() {
    for (int lane = 0; lane < m_session->LaneCount(); ++lane) {
        if (m_session->LaneState(lane) != -1)
            continue;
        const LaneSession* l = Lane(lane);
        if (!l || l->messageKind != mtSold || PendingReportOf(lane))
            ShowViewsMessage(lane, mtOver, {});
        BothViews(lane, [](TTrrFrame& v) { v.ClearCurrentLot(); });
    }
}

// Every view gets the list, whatever its lane. The watched state of the next lot is read before
// the stored list is replaced, so a change can be detected.
void TCenterForm::AlarmList(int lane, const QList<AlarmItem>& list) {
    EveryView([lane, &list](TTrrFrame& v) { v.UpdateAlarmList(lane, list); });
    LaneSession* l = Lane(lane);
    if (!l)
        return;
    const int next = m_session->LaneNextExhibit(lane);
    const bool wasWatched = IsWatchedLot(lane, next);
    l->alarms = list;
    // A lot added to or taken off the watch list while it is next shows its mark at once.
    if (next != 0 && l->next.ExhibitNumber() == next && IsWatchedLot(lane, next) != wasWatched)
        ShowNextRecord(lane, false);
}

// Only the dealer's own items count; the lot number is the text before the first comma. For
// example, "1234,abc" matches exhibit 1234, and text that does not start with a number never
// matches.
bool TCenterForm::IsWatchedLot(int lane, int exhibit) const {
    if (exhibit <= 0 || lane < 0 || lane >= int(m_lanes.size()))
        return false;
    for (const AlarmItem& item : m_lanes[size_t(lane)].alarms) {
        if (!item.mine)
            continue;
        bool ok = false;
        const qsizetype comma = item.text.indexOf(',');
        const int number = (comma < 0 ? item.text : item.text.left(comma)).toInt(&ok);
        if (ok && number == exhibit)
            return true;
    }
    return false;
}

// The next lot's car line, marked when the dealer watches that lot.
void TCenterForm::ShowNextRecord(int lane, bool notCached) {
    // The mark uses the session's next exhibit number, not the number in the stored next record.
    LaneSession& l = *Lane(lane);
    const bool watched = IsWatchedLot(lane, m_session->LaneNextExhibit(lane));
    BothViews(lane, [&l, lane, notCached, watched](TTrrFrame& v) {
        v.ShowNextLot(lane, &l.next, notCached, watched);
    });
}

TSESForm* TCenterForm::LaneEffectsPlayer(int lane) {
    return m_effects->lane(lane);
}

// A lane at or beyond the session's lane count has no mark.
bool TCenterForm::LaneActiveMark(int lane) {
    return lane < m_session->LaneCount() && m_session->LaneMark(lane);
}

// Returns null for a lane without a session.
const TLotRecord* TCenterForm::CurrentLotRecord(int lane) {
    const LaneSession* l = Lane(lane);
    return l ? &l->current : nullptr;
}

bool TCenterForm::IsLotShown(int lane) {
    const LaneSession* l = Lane(lane);
    return l && l->lotShown;
}

TMessageType TCenterForm::LaneMessageKind(int lane) {
    const LaneSession* l = Lane(lane);
    return l ? l->messageKind : mtNone;
}

void TCenterForm::SetLaneMessageKind(int lane, TMessageType kind) {
    if (LaneSession* l = Lane(lane))
        l->messageKind = kind;
}

bool TCenterForm::IsNoReserve(int lane) {
    const LaneSession* l = Lane(lane);
    return l && l->noReserve;
}

QByteArray TCenterForm::CurrentExhibitorCode(int lane) {
    const LaneSession* l = Lane(lane);
    return l ? l->exhibitorCode : QByteArray();
}

// Called by the views; it restarts the countdown from the session's bid lot quota.
void TCenterForm::ResetBidOffCountdown() {
    m_bidOffCountdown = m_session->BidLotQuota();
    RefreshCountdown();
}

} // namespace qev
