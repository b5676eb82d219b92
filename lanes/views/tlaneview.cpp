/*
 * Builds and drives the lane view's widgets. BuildParts creates every child once from the layout
 * and images, SetupView places the view in its lane column and creates the card area, and the
 * window's lane events then arrive through the overrides. Most overrides let TTrrFrame record the
 * value first, then touch only widgets whose shown value differs, through SetTextIfChanged and the
 * Value or SourceY checks. Lot state, message and report changes end in UpdateBidButton, which
 * recomputes BidConditionsHold and touches the bid button only when its enabled state flips.
 */
#include "lanes/views/tlaneview.h"

#include "audio/device/sesform.h"
#include "common/imageholder.h"
#include "lanes/views/alarmrows.h"
#include "lanes/views/bidrefusalcue.h"
#include "lanes/views/cardarea.h"
#include "lanes/views/laneviewhost.h"
#include "lanes/views/laneviewimages.h"
#include "lanes/views/picturebox.h"
#include "lanes/views/viewstyle.h"
#include "lanes/widgets/auctiongauge.h"
#include "lanes/widgets/qev2016pricepanel.h"
#include "session/procsdm.h"
#include "skin/qev2016grespanel.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016panel.h"
#include "skin/qev2016resbutton.h"

namespace qev {

namespace {

// Starting auto-click interval of the bid button; SetAutoBidInterval replaces it later.
constexpr int kBidRepeatMs = 3000;
constexpr int kReportOkRepeatMs = 500;
// Goes through LayoutColor, in the same form as the layout's own colour values, to give the notice
// its font colour.
constexpr int kNoticeColour = 11954688;

// An unchanged text never reaches SetText, so a repeated event leaves the panel alone; most text
// updates in this file go through here.
template <typename Panel> void SetTextIfChanged(Panel& panel, const QString& text) {
    if (panel.Text() != text)
        panel.SetText(text);
}

// The panel is created with a parent, so Qt frees it with the view; callers may drop the returned
// pointer, as the report captions do.
template <typename Panel> Panel* MakeText(QWidget* parent, const TextPlace& place, const char* name) {
    auto* panel = new Panel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    ApplyLook(*panel, place);
    return panel;
}

} // namespace

// Copies a TextPlace onto a J panel: geometry, font, both colours, and the alignment and text top
// that only this panel kind takes.
void ApplyLook(TQEV2016JPanel& panel, const TextPlace& place) {
    const TextLook& l = place.look;
    panel.setGeometry(place.rect);
    panel.setFont(LayoutFont(l.family, l.height, l.bold));
    panel.SetFontColor(LayoutColor(l.fontColor));
    panel.SetColor(LayoutColor(l.color));
    panel.SetAlignment(l.alignment);
    panel.SetTextTop(l.textTop);
    panel.SetCharExtra(l.charExtra);
}

// The plain panel gets the same fields except alignment and text top, which this overload does not
// set.
void ApplyLook(TQEV2016Panel& panel, const TextPlace& place) {
    const TextLook& l = place.look;
    panel.setGeometry(place.rect);
    panel.setFont(LayoutFont(l.family, l.height, l.bold));
    panel.SetFontColor(LayoutColor(l.fontColor));
    panel.SetColor(LayoutColor(l.color));
    panel.SetCharExtra(l.charExtra);
}

TLaneView::TLaneView(LaneViewHost& host, const LaneViewImages& images, const LaneViewLayout& layout,
                     QWidget* parent)
    : TTrrFrame(host, parent)
    , m_images(images)
    , m_layout(layout) {
    // Every child exists from construction on, so the accessors are valid before SetupView, which
    // only places and shows the view.
    BuildParts();
}

TLaneView::~TLaneView() = default;

// SetupCommon reparents the view to the window's panel and hides it; the view then moves to its
// lane column. With origin (10, 20) and laneStep 500, lane 1 lands at (510, 20), and the base
// shows its image from x = 1 times the layout width.
void TLaneView::SetupView(QWidget* panel, TProcsDm* session) {
    SetupCommon(panel, session);
    move(m_layout.origin + QPoint(Lane * m_layout.laneStep, 0));
    resize(m_layout.size);
    m_base->SetSourceX(Lane * m_layout.size.width());
    const QRect& card = m_layout.cardArea;
    // The card area exists only from here on, so the base's card helpers do nothing before
    // SetupView.
    CreateCardArea(this, card.x(), card.y(), card.width(), card.height());
    SetupOwnParts();
    // The report stays above everything, the card area included.
    m_report->raise();
    // ResetLane runs before show, so the first visible frame is already blank.
    ResetLane();
    show();
}

// Children are created back to front: a later sibling paints over an earlier one unless raise is
// called, so this order is the stacking order.
void TLaneView::BuildParts() {
    const LaneViewLayout& l = m_layout;
    const bool one = l.oneLane;
    resize(l.size);

    m_base = new TQEV2016GResPanel(this);
    m_base->setObjectName(QStringLiteral("WinBase"));
    m_base->setGeometry(0, 0, l.size.width(), l.size.height());
    m_base->SetImage(one ? m_images.oneLaneBase : m_images.twoLaneBase);

    m_exhibitNo = MakeText<TQEV2016JPanel>(this, l.exhibitNo, "LblItemExhibitNo");
    m_carInfo = MakeText<TQEV2016JPanel>(this, l.carInfo, "CarInfo");

    // ShowThisLaneAlarm picks the badge state by source y: 0 for the top half, half the image
    // height for the lower half.
    m_badge = new TQEV2016GResPanel(this);
    m_badge->setObjectName(QStringLiteral("PnlAlarm"));
    m_badge->setGeometry(l.alarmBadge);
    m_badge->SetImage(m_images.alarm);

    m_photo = new TPictureBox(this);
    m_photo->setObjectName(QStringLiteral("ImgCurrCar"));
    m_photo->setGeometry(l.photo);

    m_message = new TQEV2016GResPanel(this);
    m_message->setObjectName(QStringLiteral("PnlMessage"));
    m_message->setGeometry(l.message);
    m_message->SetImage(one ? m_images.oneLaneMessage : m_images.twoLaneMessage);

    m_gauge = new TAuctionGauge(this);
    m_gauge->setObjectName(QStringLiteral("GgBid"));
    m_gauge->setGeometry(l.gauge);
    m_gauge->SetBitmapOn(one ? m_images.oneLaneGaugeOn : m_images.twoLaneGaugeOn);
    m_gauge->SetBitmapOff(one ? m_images.oneLaneGaugeOff : m_images.twoLaneGaugeOff);

    // The designed rectangle first: the strip's columns follow from the button's width.
    m_bid = new TQEV2016ResButton(this);
    m_bid->setObjectName(QStringLiteral("Bid"));
    m_bid->setGeometry(l.bid);
    m_bid->setCursor(Qt::PointingHandCursor);
    m_bid->SetClickSoundWait(false);
    m_bid->SetTwoState(false);
    m_bid->SetChecked(false);
    m_bid->SetAutoSize(true);
    m_bid->SetButtonCols(1);
    m_bid->SetButtonDisablity(true);
    m_bid->SetButtonCouldBeDowned(false);
    m_bid->SetButtonIndex(0);
    m_bid->SetTransparent(false);
    m_bid->SetTransparentColor(QColor(255, 255, 255));
    m_bid->SetTransparentBaseX(0);
    m_bid->SetTransparentBaseY(0);
    m_bid->SetAutoClickInterval(kBidRepeatMs);
    m_bid->SetAutoClick(true);
    m_bid->SetBitmap(one ? m_images.oneLaneBid : m_images.twoLaneBid);
    m_bid->SetMask(one ? m_images.oneLaneBidMask : m_images.twoLaneBidMask);
    // Each click reaches BidClick, which drops any click within kBidWindowMs of the last accepted
    // one.
    m_bid->OnClick = [this](TResButton*) { BidClick(); };

    m_price = new TQEV2016PricePanel(this);
    m_price->setObjectName(QStringLiteral("Price"));
    m_price->SetOneLane(one);
    // Only the top-left is set; the price panel keeps its own size.
    m_price->move(l.price);

    m_overall = MakeText<TQEV2016JPanel>(this, l.ratingOverall, "PnlRatingSogo");
    m_exterior = MakeText<TQEV2016JPanel>(this, l.ratingExterior, "PnlRatingGaiso");
    m_interior = MakeText<TQEV2016JPanel>(this, l.ratingInterior, "PnlRatingNaiso");
    m_next = MakeText<TQEV2016JPanel>(this, l.nextCarLine, "LblNextShamei");
    m_alarmRow = MakeText<TQEV2016Panel>(this, l.alarmThisLane, "PnlAlarmThisLane");

    // Our own addition: a lane that waits, fetches or has ended says so instead of staying blank.
    m_notice = MakeText<TQEV2016JPanel>(this, l.carInfo, "PnlLaneNotice");
    // The notice shares the car line's place, so it covers that line exactly; only its font colour
    // differs from the car line's look.
    m_notice->SetFontColor(LayoutColor(kNoticeColour));
    m_notice->hide();
    m_notice->SetFitWidth(true); // the two-lane box is narrower than the longest notice

    // Hidden until OpenReport centres and shows it; it carries its own captions, values and OK
    // button as children.
    m_report = new TQEV2016JPanel(this);
    m_report->setObjectName(QStringLiteral("PnlReport"));
    m_report->setGeometry(l.report);
    m_report->SetBackImage(m_images.confirmBox);
    m_report->SetBackFromOrigin(true);
    m_report->hide();
    MakeText<TQEV2016JPanel>(m_report, l.reportExhibitCaption, "PnlRakusatsuExhibitNo")
        ->SetText(QStringLiteral("出品番号"));
    m_reportExhibit = MakeText<TQEV2016JPanel>(m_report, l.reportExhibit, "PnlNotifyRakusatsuExhibitNo");
    MakeText<TQEV2016JPanel>(m_report, l.reportPriceCaption, "PnlRakusatsuPrice")
        ->SetText(QStringLiteral("落札金額"));
    m_reportPrice = MakeText<TQEV2016JPanel>(m_report, l.reportPrice, "PnlNotifyRakusatsuPrice");
    m_reportPrice->SetFitWidth(true);
    MakeText<TQEV2016JPanel>(m_report, l.reportUnit, "PnlRakusatsuUnit")->SetText(QStringLiteral("万円"));

    m_reportOk = new TResButton(m_report);
    m_reportOk->setObjectName(QStringLiteral("ReportOk"));
    m_reportOk->setGeometry(l.reportOk);
    m_reportOk->setCursor(Qt::PointingHandCursor);
    m_reportOk->SetAutoSize(false);
    m_reportOk->SetButtonCols(1);
    m_reportOk->SetButtonDisablity(true);
    m_reportOk->SetAutoClickInterval(kReportOkRepeatMs);
    m_reportOk->SetAutoClick(false);
    m_reportOk->SetBitmap(m_images.confirmButton);
    // ReportOkClick plays the click, rechecks the bid button and hands the stored report
    // identifiers to OnConfirm.
    m_reportOk->OnClick = [this](TResButton*) { ReportOkClick(); };

    // Over the bid button only, for a moment, after a press that sent nothing.
    m_refusal = new TBidRefusalCue(this);
}

void TLaneView::ShowBidRefused() {
    // The cue takes the bid button's rectangle as it is at the moment of the refusal.
    m_refusal->Flash(m_bid->geometry());
    // The report stays above everything.
    m_report->raise();
}

// Drops this lane's alarms before the base stops both timers and destroys the card area; the
// widgets keep what they show.
void TLaneView::Finalize() {
    m_thisLaneAlarms.clear();
    TTrrFrame::Finalize();
}

// The base clears the record, message kind, texts, price and gauge first; the clears below then
// blank every widget, and UpdateBidButton rechecks against the cleared state.
void TLaneView::ResetLane() {
    TTrrFrame::ResetLane();
    ClearCurrentLot();
    ClearNextLot();
    ClearPhoto();
    UpdateBidButton();
    if (m_badge->SourceY() != 0)
        m_badge->SetSourceY(0);
    // -1 marks no current lot until ShowCurrentLot stores a real exhibit number.
    m_currentExhibit = -1;
}

void TLaneView::RefreshLayout() {
    m_price->Refresh();
}

void TLaneView::RepaintPrice() {
    m_price->repaint();
}

void TLaneView::SetAutoBidInterval(int ms) {
    m_bid->SetAutoClickInterval(ms);
}

// State 1 falls to strip row 0 through StripIndex's default, price -1 is the same no-price value
// ResetLane uses, and style 1 turns the mark off.
void TLaneView::ClearCurrentLot() {
    SetTextIfChanged(*m_exhibitNo, QString());
    m_gauge->SetValue(0);
    SetLotState(1);
    ShowGrades({}, {}, {});
    SetPrice(-1);
    SetPriceStyle(1);
    SetTextIfChanged(*m_carInfo, QString());
    SetCorrectionText(QString());
}

void TLaneView::ClearNextLot() {
    // ShowNextLot stores only positive numbers, so 0 means no next lot is known.
    m_nextExhibit = 0;
    SetTextIfChanged(*m_next, QString());
    m_next->show();
}

void TLaneView::ClearPhoto() {
    m_photo->ClearPicture();
    ClearCardArea();
}

void TLaneView::ShowCurrentLot(const TLotRecord& record, bool newLot, bool started) {
    TTrrFrame::ShowCurrentLot(record, newLot, started);
    // A lot on show is no longer waited or fetched for.
    if (ShownMessage() == mtWait || ShownMessage() == mtFetching)
        m_notice->hide();
    // SetPrice also records the start price in the base.
    SetPrice(record.StartPrice());
    // The correction goes straight in: clearing it first would draw the card area twice.
    ShowCorrection(record);
    // Stored before ShowThisLaneAlarm below, which looks the alarm row up by this number.
    m_currentExhibit = record.ExhibitNumber();
    SetTextIfChanged(*m_exhibitNo, WireText(record.ExhibitNumberText()));
    ShowGrades(record.Value("REAL_GAISO"), record.Value("REAL_NAISO"), record.Value("REAL_HYOKA"));
    SetTextIfChanged(*m_carInfo, WireText(record.CarLine()));
    // Only a new lot rechecks the alarm row, with sound; a repeat of the same lot leaves badge and
    // row as they are.
    if (newLot)
        ShowThisLaneAlarm(true);
}

// Looks up the current exhibit's row in this lane's list. A badge row moves the badge to its lower
// half: a 40-pixel-high image shows from y 20. The alarm plays only for a fiveAhead row, when
// sound is asked for and the host has an effects player for the lane.
void TLaneView::ShowThisLaneAlarm(bool playSound) {
    const ThisLaneAlarm row = ThisLaneAlarmRow(m_thisLaneAlarms, m_currentExhibit);
    const int badgeY = row.badge ? m_images.alarm.height() / 2 : 0;
    if (m_badge->SourceY() != badgeY)
        m_badge->SetSourceY(badgeY);
    SetTextIfChanged(*m_alarmRow, row.text);
    if (row.fiveAhead && playSound)
        if (TSESForm* effects = Host().LaneEffectsPlayer(Lane))
            effects->PlayAlarm();
}

// On exactly when the badge shows from anywhere but the top, as ShowThisLaneAlarm and ResetLane
// set it.
bool TLaneView::AlarmBadgeOn() const {
    return m_badge->SourceY() != 0;
}

// A record with an exhibit number of 0 or less keeps the last positive number but still replaces
// the line; a null record blanks it. Either way the line is shown.
void TLaneView::ShowNextLot(int, const TLotRecord* record, bool, bool watched) {
    if (record) {
        const int next = record->ExhibitNumber();
        if (next > 0)
            m_nextExhibit = next;
        // A star before the car line tells the dealer that the next lot is one he watches.
        const QString line = WireText(record->CarLine()).trimmed();
        // Watched, " ABC " becomes "★ ABC"; a blank car line stays empty, with no lone star.
        SetTextIfChanged(*m_next, watched && !line.isEmpty() ? QStringLiteral("★ ") + line : line);
    } else {
        SetTextIfChanged(*m_next, QString());
    }
    m_next->show();
}

// Maps a lot state to a row of the message strip. States 5 and 6 return -1 so the strip keeps its
// row; any unlisted state, 0 and 1 included, gives row 0.
int TLaneView::StripIndex(int state) {
    switch (state) {
    case 2:
    case 3:
        return 1; // スタート
    case 7:
        return 2; // 売りきり
    case 8:
    case 9:
        return 3; // 落札
    case 10:
        return 4; // 流れ
    case 5:
    case 6:
        return -1;
    default:
        return 0;
    }
}

// An unchanged state returns before anything, UpdateBidButton included. Otherwise the row times
// the strip height gives the source y: with stripHeight 30, state 8 gives row 3 and y 90. The
// state is stored even when the strip stays, and the bid button is rechecked because states 8 to
// 11 block bidding.
void TLaneView::SetLotState(int state) {
    if (state == LotState())
        return;
    const int strip = StripIndex(state);
    if (strip >= 0 && m_message->SourceY() != strip * m_layout.stripHeight)
        m_message->SetSourceY(strip * m_layout.stripHeight);
    StoreLotState(quint8(state));
    UpdateBidButton();
}

// A repeated style returns at once; the mark is on only for style 3.
void TLaneView::SetPriceStyle(int style) {
    if (style == PriceStyle())
        return;
    // Only a change of the 権利 mark redraws: a bid sent (style 2) after a plain price draws nothing.
    if (m_price->Mark() != (style == 3))
        m_price->SetMark(style == 3);
    StorePriceStyle(quint8(style));
}

// The base records every price, even one the panel already shows, so Price() always holds the
// latest call.
void TLaneView::SetPrice(int price) {
    TTrrFrame::SetPrice(price);
    if (m_price->Value() != price)
        m_price->SetValue(price);
}

// As SetPrice: the base records every value, the gauge widget changes only when the value differs.
void TLaneView::SetGauge(int value) {
    TTrrFrame::SetGauge(value);
    if (m_gauge->Value() != value)
        m_gauge->SetValue(value);
}

void TLaneView::ShowGrades(const QByteArray& exterior, const QByteArray& interior,
                           const QByteArray& overall) {
    SetTextIfChanged(*m_exterior, WireText(exterior));
    SetTextIfChanged(*m_interior, WireText(interior));
    SetTextIfChanged(*m_overall, WireText(overall));
}

// Goes through the base's card helper, so it does nothing until SetupView has created the card
// area.
void TLaneView::ShowCorrection(const TLotRecord& record) {
    SetCorrectionText(WireText(record.Correction()));
}

// Trims blanks and strips leading zeros before comparing: " 00123" and "123 " match. An empty core
// never matches, so a blank or all-zero code, or the empty member number without a session, never
// counts as the exhibitor.
bool TLaneView::SameMemberCode(const QByteArray& a, const QByteArray& b) {
    // Codes differ in padding between the member list and the lot files: blanks and leading
    // zeros do not make another member.
    const auto core = [](const QByteArray& code) {
        QByteArray c = code.trimmed();
        qsizetype zeros = 0;
        while (zeros < c.size() && c[zeros] == '0')
            ++zeros;
        return c.mid(zeros);
    };
    const QByteArray x = core(a);
    return !x.isEmpty() && x == core(b);
}

// All must hold: the lot is shown, the lane is marked active, the host's message for the lane is
// not mtSold, the status is icsConnectedBD, the member is not the exhibitor, the shown message is
// not mtOver, the record is not bid-locked, the lot state is outside 8 to 11, and, for views that
// check it, no report is open. Without a session the status is nsDisconnected, so the result is
// false.
bool TLaneView::BidConditionsHold() {
    LaneViewHost& host = Host();
    TProcsDm* session = Session();
    const TConnectionStatus status = session ? session->LaneStatus(Lane) : nsDisconnected;
    const TLotRecord* record = host.CurrentLotRecord(Lane);
    const QByteArray member = session ? session->MemberNumber() : QByteArray();
    const int state = LotState();
    return host.IsLotShown(Lane) && host.LaneActiveMark(Lane) && host.LaneMessageKind(Lane) != mtSold &&
           status == icsConnectedBD && !SameMemberCode(member, host.CurrentExhibitorCode(Lane)) &&
           ShownMessage() != mtOver && !(record && record->BidLocked()) && !(state >= 8 && state <= 11) &&
           !(ChecksReportOpen() && ReportOpen());
}

// An unchanged answer returns at once, so frequent calls cost one condition check; on a change
// CaptureLost runs before the enable flip.
void TLaneView::UpdateBidButton() {
    const bool enable = BidConditionsHold();
    if (enable == m_bid->isEnabled())
        return;
    m_bid->CaptureLost(); // a held button stops repeating
    m_bid->setEnabled(enable);
    m_bid->update();
}

// The base always records kind and texts, tells the host and may fire the confirmation hook, even
// when the shown kind is unchanged; widgets change only on a new kind. A new kind first hides the
// report; mtSold reopens it with the session's current identifiers, and mtOver starts the
// 10-second timer after which a held lane is ended.
void TLaneView::ShowMessage(TMessageType kind, const QStringList& texts) {
    TTrrFrame::ShowMessage(kind, texts);
    if (kind == ShownMessage())
        return;
    m_report->hide();
    if (kind == mtSold) {
        OpenReport(texts);
        CaptureReport();
    } else if (kind == mtOver) {
        TimeMessageBox().start(kLaneOverMs);
    }
    StoreShownMessage(kind);
    ShowNotice(kind, texts);
    UpdateBidButton();
}

// Returns when the same report, by site, exhibit and price, is already visible. Otherwise it
// reopens the report and stores the given identifiers rather than the session's, which
// CaptureReport would take.
void TLaneView::ShowPendingReport(int siteNumber, int exhibit, int price, const QStringList& texts) {
    TTrrFrame::ShowPendingReport(siteNumber, exhibit, price, texts);
    if (ShownMessage() == mtSold && ReportSiteNumber() == siteNumber && ReportExhibit() == exhibit &&
        ReportPrice() == price && !m_report->isHidden())
        return;
    OpenReport(texts);
    SetReportIdentifiers(siteNumber, exhibit, price);
    StoreShownMessage(mtSold);
    ShowNotice(mtSold, texts);
    UpdateBidButton();
}

// Centres the report over the base: a 600x400 base and a 300x200 report put it at (150, 100). A
// missing text becomes an empty string through QStringList::value.
void TLaneView::OpenReport(const QStringList& texts) {
    m_report->move((m_base->width() - m_report->width()) / 2, (m_base->height() - m_report->height()) / 2);
    m_reportExhibit->SetText(texts.value(0));
    m_reportPrice->SetText(texts.value(1));
    m_report->show();
    m_report->raise();
    m_report->update();
    SetReportOpen(true);
    UpdateBidButton();
}

void TLaneView::ShowNotice(TMessageType kind, const QStringList& texts) {
    const QString notice = NoticeText(kind, texts);
    // An empty notice hides the panel, so the kinds that show no line clear any earlier notice.
    if (notice.isEmpty()) {
        m_notice->hide();
    } else {
        SetTextIfChanged(*m_notice, notice);
        m_notice->show();
        m_notice->raise();
    }
}

QString TLaneView::NoticeText(TMessageType kind, const QStringList& texts) {
    switch (kind) {
    case mtWait:
        // The caller's first text, or empty when none is given, which hides the notice.
        return texts.value(0);
    case mtFetching:
        return QStringLiteral("出品情報を取得しています");
    case mtOver:
        return QStringLiteral("このレーンのオークションは終了しました");
    default:
        return {};
    }
}

// Only a close matching the stored identifiers clears the sold message, through
// ShowMessage(mtNone), which hides the report panel; any close still marks the report closed and
// rechecks the bid button.
void TLaneView::CloseReport(int, int siteNumber, int exhibit, int price) {
    if (ShownMessage() == mtSold && siteNumber == ReportSiteNumber() && exhibit == ReportExhibit() &&
        price == ReportPrice())
        ShowMessage(mtNone, {});
    SetReportOpen(false);
    UpdateBidButton();
}

void TLaneView::UpdateAlarmList(int lane, const QList<AlarmItem>& list) {
    // Lists for other lanes are ignored; the kept list is read at the next ShowThisLaneAlarm.
    if (lane == Lane)
        m_thisLaneAlarms = list;
}

// Returns unless HasKey matches this view's SiteNumber, ExhibitNo and Lane. Kind 0 copies the main
// image on a one-lane view and the thumbnail otherwise; kind 1 hands the card area a pointer to
// the slot's large image; any other kind does nothing.
void TLaneView::ShowPhoto(int kind, const TImageHolder& slot) {
    if (!slot.HasKey(SiteNumber, ExhibitNo, Lane))
        return;
    if (kind == 0)
        m_photo->CopyFrom(m_layout.oneLane ? slot.Main() : slot.Thumbnail());
    else if (kind == 1)
        SetCardPicture(&slot.Large());
}

} // namespace qev
