/*
 * Holds the lane state both view kinds share and the bidding flow. A press goes BidClick,
 * SendBidNow, BidAnswered, and a sent bid restarts m_timeBD, whose timeout turns price style 2
 * back to 1. m_timeMessageBox, started by the view on mtOver, ends a lane still held when it
 * fires. The report's identifiers are kept here and handed to OnConfirm from ReportOkClick.
 */
#include "lanes/views/ttrrframe.h"

#include "audio/device/sesform.h"
#include "common/clock.h"
#include "lanes/views/cardarea.h"
#include "lanes/views/laneviewhost.h"
#include "session/procsdm.h"
#include "session/sessiontypes.h"
#include "skin/qev2016resbutton.h"

namespace qev {

TTrrFrame::TTrrFrame(LaneViewHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host) {
    // The view's own pieces cover it: never erase to the panel colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    resize(879, 714);
    m_timeBD.setInterval(kBidWindowMs);
    m_timeMessageBox.setInterval(kLaneOverMs);
    // Each handler stops its timer first, so a timeout runs once per start.
    connect(&m_timeBD, &QTimer::timeout, this, [this] { TimeBDTimer(); });
    connect(&m_timeMessageBox, &QTimer::timeout, this, [this] { TimeMessageBoxTimer(); });
}

TTrrFrame::~TTrrFrame() = default;

void TTrrFrame::Attach(QWidget* panel, TProcsDm* session) {
    SetupView(panel, session);
}

void TTrrFrame::SetupView(QWidget* panel, TProcsDm* session) {
    SetupCommon(panel, session);
}

// The session pointer may be null; every session use in this class checks it first.
void TTrrFrame::SetupCommon(QWidget* panel, TProcsDm* session) {
    setParent(panel);
    m_session = session;
    hide();
    m_record = TLotRecord();
}

// Stopping both timers keeps a pending timeout from reaching the session; resetting m_card makes
// the card helpers do nothing again.
void TTrrFrame::Finalize() {
    m_timeBD.stop();
    m_timeMessageBox.stop();
    m_record = TLotRecord();
    m_card.reset();
}

void TTrrFrame::ResetLane() {
    m_record = TLotRecord();
    m_messageKind = mtInitialize;
    m_messageTexts.clear();
    m_price = -1;
    m_gauge = 0;
}

void TTrrFrame::ShowCurrentLot(const TLotRecord& record, bool, bool) {
    m_record = record;
}

void TTrrFrame::ShowMessage(TMessageType kind, const QStringList& texts) {
    m_messageKind = kind;
    m_messageTexts = texts;
    m_host.SetLaneMessageKind(Lane, kind);
    if (kind == mtSold && OnConfirmationRequest && m_session) {
        // The hook is copied before the call, so a handler that reassigns OnConfirmationRequest
        // does not destroy the function while it runs.
        const ReportEvent hook = OnConfirmationRequest;
        hook(*this, Lane, m_session->LaneSiteNumber(Lane), m_session->LaneExhibit(Lane),
             m_session->LanePrice(Lane));
    }
}

void TTrrFrame::ShowPendingReport(int, int, int, const QStringList& texts) {
    m_messageKind = mtSold;
    m_messageTexts = texts;
    m_host.SetLaneMessageKind(Lane, mtSold);
}

void TTrrFrame::CaptureReport() {
    if (m_session)
        SetReportIdentifiers(m_session->LaneSiteNumber(Lane), m_session->LaneExhibit(Lane),
                             m_session->LanePrice(Lane));
    else
        SetReportIdentifiers(0, 0, 0);
}

void TTrrFrame::SetReportIdentifiers(int siteNumber, int exhibit, int price) {
    m_reportSite = siteNumber;
    m_reportExhibit = exhibit;
    m_reportPrice = price;
}

// With the last accepted press at 1000 ms, a press at 1400 is dropped and one at 1500 goes
// through. At style 2 or 3 on a no-reserve lane a press sends nothing but still moves the window.
void TTrrFrame::BidClick() {
    TQEV2016ResButton* bid = BidButton();
    if (!bid || !bid->isEnabled())
        return;
    const qint64 now = Clock::current().monotonicMs();
    if (now < m_lastBidClickMs + kBidWindowMs)
        return; // a refused click does not move the window
    // Once the lot sells without reserve, a bid already placed or leading needs no other.
    if (!((m_priceStyle == 2 || m_priceStyle == 3) && m_host.IsNoReserve(Lane)))
        SendBidNow();
    m_lastBidClickMs = now;
}

void TTrrFrame::SendBidNow() {
    // The line goes on the wire before anything is drawn or played.
    const bool sent = m_session && m_session->SendBid(Lane);
    BidAnswered(sent);
}

void TTrrFrame::BidAnswered(bool sent) {
    // A refused press never looks or sounds like a bid, and it leaves the bid-off countdown alone.
    if (!sent) {
        ShowBidRefused();
        return;
    }
    if (TSESForm* effects = m_host.LaneEffectsPlayer(Lane))
        effects->PlayPush();
    SetPriceStyle(2);
    // Stop then start restarts the 500 ms countdown from this bid.
    m_timeBD.stop();
    m_timeBD.start();
    m_host.ResetBidOffCountdown();
}

// Only style 2 reverts; a mark set by style 3 meanwhile stays.
void TTrrFrame::TimeBDTimer() {
    m_timeBD.stop();
    if (m_priceStyle == 2)
        SetPriceStyle(1);
}

void TTrrFrame::TimeMessageBoxTimer() {
    m_timeMessageBox.stop();
    // Only a lane still at kLaneStateHeld is moved to kLaneStateEnded.
    if (m_session && m_session->LaneState(Lane) == kLaneStateHeld)
        m_session->SetLaneState(Lane, kLaneStateEnded);
}

void TTrrFrame::ReportOkClick() {
    if (TSESForm* effects = m_host.LaneEffectsPlayer(Lane))
        effects->PlayClick();
    UpdateBidButton();
    if (OnConfirm) {
        const ReportEvent hook = OnConfirm;
        // The identifiers come from CaptureReport or ShowPendingReport, not the session's current
        // values; the hook is copied before the call, as above.
        hook(*this, Lane, m_reportSite, m_reportExhibit, m_reportPrice);
    }
}

void TTrrFrame::CreateCardArea(QWidget* panel, int left, int top, int width, int height) {
    // Replacing m_card destroys any earlier card area.
    m_card = std::make_unique<TCardArea>(panel, QRect(left, top, width, height));
}

void TTrrFrame::SetCorrectionText(const QString& text) {
    if (m_card)
        m_card->SetCorrectionText(text);
}

void TTrrFrame::SetCardPicture(const QImage* card) {
    if (m_card)
        m_card->SetCardPicture(card);
}

void TTrrFrame::ClearCardArea() {
    if (m_card)
        m_card->Clear();
}

void TTrrFrame::paintEvent(QPaintEvent*) {
    // Nothing of the frame itself shows: its background picture covers it.
}

} // namespace qev
