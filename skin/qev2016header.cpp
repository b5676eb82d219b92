/*
 * Builds the top bar: a fixed-size widget painting a base image, or a flat blue, under child
 * panels for the user caption and the bid-off countdown, and strip buttons for bid mode, volume,
 * auction, alarm setting and exit. Children exist only once the header has a parent, made either
 * in the constructor or on a later ParentChange. Until then the setters just store values, and
 * CreateChildren and ApplyFlags copy them onto the children. Button clicks become the header's own
 * callbacks, each called through a copy so a handler may reassign it.
 */
#include "skin/qev2016header.h"

#include "common/clock.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016jresbutton.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/skinimages.h"

#include <QEvent>
#include <QPainter>

namespace qev {

namespace {

// User captions are cut to this many characters before display.
constexpr int kUserCaptionLength = 6;

// Shared by the caption box and the countdown text, sized in pixels and antialiased.
QFont HeaderFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The strip is set last, so the cell size worked out from it already uses the columns and disabled
// row, and the resize to one cell replaces the given size.
template <typename Button>
Button* MakeButton(QWidget* parent, const QRect& place, const QImage& strip, int cols, bool disablity) {
    auto* b = new Button(parent);
    b->setGeometry(place);
    b->SetButtonCols(cols);
    b->SetButtonDisablity(disablity);
    b->SetBitmap(strip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TQEV2016Header::TQEV2016Header(QWidget* parent)
    : QWidget(parent)
    , m_base(LoadSkinImage(QStringLiteral("QEV2016_HEADER_BASE")))
    , m_bidModeStrip(LoadSkinImage(QStringLiteral("QEV2016_HEADER_BIDMODE")))
    , m_volumeStrip(LoadSkinImage(QStringLiteral("QEV2016_HEADER_VOLUME")))
    , m_alarmSettingStrip(LoadSkinImage(QStringLiteral("QEV2016_HEADER_ALARMSETTING")))
    , m_auctionStrip(LoadSkinImage(QStringLiteral("QEV2016_HEADER_AUCTION")))
    , m_exitStrip(LoadSkinImage(QStringLiteral("QEV2016_HEADER_EXIT"))) {
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent)
        CreateChildren();
}

TQEV2016Header::~TQEV2016Header() = default;

// Puts the lot count into the countdown text, which is shown only while the count is positive.
QString TQEV2016Header::CountdownTextFor(int lots) {
    return QStringLiteral("あと%1台で応札offになります").arg(lots);
}

// A header made without a parent builds its children the first time it gets one; later parent
// changes find them present and only reassert the size.
bool TQEV2016Header::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && parentWidget())
        CreateChildren();
    return QWidget::event(event);
}

void TQEV2016Header::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_base.isNull())
        p.fillRect(rect(), QColor(32, 149, 211));
    else
        p.drawImage(0, 0, m_base);
}

// Runs on every parent change, so the size is set each time while the HasChildren test keeps
// children from being made twice. ApplyFlags comes last because it touches every child.
void TQEV2016Header::CreateChildren() {
    setFixedSize(kWidth, kHeight);
    if (HasChildren())
        return;
    const QFont font = HeaderFont();

    m_userBox = new TQEV2016JPanel(this);
    // 51 pixels wide in the original layout, where six characters of the Windows Gothic fit; the
    // substitute face needs up to 78 for six digits or letters, so the box takes the room up to
    // the bid buttons and the "ID" label moves left.
    m_userBox->setGeometry(163, 11, 86, 20);
    m_userBox->setFont(font);
    m_userBox->SetFontColor(QColor(69, 105, 122));
    m_userBox->SetColor(QColor(254, 254, 254));
    m_userBox->SetAlignment(TQEV2016JPanel::AlignCenter);
    m_userBox->SetTextTop(0);
    m_userBox->SetText(m_userCaption);

    m_countdownText = new TQEV2016JPanel(this);
    m_countdownText->setGeometry(466, 13, 245, 16);
    m_countdownText->setFont(font);
    m_countdownText->SetFontColor(Qt::white);
    m_countdownText->SetColor(QColor(32, 160, 211));
    m_countdownText->SetAlignment(TQEV2016JPanel::AlignCenter);
    m_countdownText->SetTextTop(-3);
    m_countdownText->SetText(CountdownTextFor(m_countdown));

    // The bid-mode buttons share one two-column strip and act as a pair: the index picks the
    // column, and the tag tells BidModeButtonClick which mode the button stands for (1 means on).
    m_bidOff = MakeButton<TQEV2016OrgResButton>(this, {251, 3, 102, 35}, m_bidModeStrip, 2, true);
    m_bidOff->SetButtonIndex(0);
    m_bidOff->SetTwoState(true);
    m_bidOff->setProperty("tag", 0);
    m_bidOn = MakeButton<TQEV2016OrgResButton>(this, {351, 3, 102, 35}, m_bidModeStrip, 2, true);
    m_bidOn->SetButtonIndex(1);
    m_bidOn->SetTwoState(true);
    m_bidOn->setProperty("tag", 1);

    m_volume = MakeButton<TQEV2016JResButton>(this, {720, 3, 41, 35}, m_volumeStrip, 4, false);
    m_volume->SetButtonCols(4);
    m_volume->SetValue(m_volumeLevel);

    // The auction and alarm-setting buttons share one place; their visibility flags decide which
    // shows.
    m_auction = MakeButton<TQEV2016OrgResButton>(this, {767, 3, 154, 35}, m_auctionStrip, 1, true);
    m_alarmSetting = MakeButton<TQEV2016OrgResButton>(this, {767, 3, 154, 35}, m_alarmSettingStrip, 1, true);
    m_exit = MakeButton<TQEV2016OrgResButton>(this, {928, 3, 82, 35}, m_exitStrip, 1, true);

    m_bidOff->OnClick = [this](TResButton* b) { BidModeButtonClick(b); };
    m_bidOn->OnClick = [this](TResButton* b) { BidModeButtonClick(b); };
    // Reads the level the button now shows and reports it, calling a copy of the handler.
    m_volume->OnClick = [this](TResButton*) {
        m_volumeLevel = m_volume->Value();
        const auto handler = OnVolumeChange;
        if (handler)
            handler(this, m_volumeLevel);
    };
    m_alarmSetting->OnClick = [this](TResButton*) { Fire(OnAlarmSettingClick); };
    m_auction->OnClick = [this](TResButton*) { Fire(OnAuctionClick); };
    m_exit->OnClick = [this](TResButton*) { Fire(OnExitClick); };

    ApplyFlags();
}

// Without children it does nothing; CreateChildren calls it again once they exist.
void TQEV2016Header::ApplyFlags() {
    if (!HasChildren())
        return;
    m_bidOff->SetChecked(!m_bidMode);
    m_bidOn->SetChecked(m_bidMode);
    m_bidOff->setVisible(m_bidModeVisible);
    m_bidOn->setVisible(m_bidModeVisible);
    m_bidOff->setEnabled(m_bidModeEnabled);
    m_bidOn->setEnabled(m_bidModeEnabled);
    m_volume->setVisible(m_volumeVisible);
    m_volume->setEnabled(m_volumeEnabled);
    m_alarmSetting->setVisible(m_alarmSettingVisible);
    m_alarmSetting->setEnabled(m_alarmSettingEnabled);
    m_auction->setVisible(m_auctionVisible);
    m_auction->setEnabled(m_auctionEnabled);
    m_exit->setVisible(m_exitVisible);
    m_exit->setEnabled(m_exitEnabled);
    m_countdownText->setVisible(m_countdown > 0);
}

// The handler runs from a copy, so reassigning the event inside it does not cut the running call
// short.
void TQEV2016Header::Fire(const std::function<void(TQEV2016Header*)>& event) {
    const auto handler = event;
    if (handler)
        handler(this);
}

// Clicking the already checked button does nothing. Otherwise the change is taken when none has
// been taken yet, or at least kBidModeGuardMs has passed since the last one: with guard G and a
// change at t, a click at t + G − 1 is refused, one at t + G is taken.
void TQEV2016Header::BidModeButtonClick(TResButton* button) {
    if (button->Checked())
        return;
    // The guard is for the user's quick changes; what the program sets always shows.
    const qint64 now = Clock::current().monotonicMs();
    if (!(m_lastBidModeChangeMs && now - *m_lastBidModeChangeMs < kBidModeGuardMs)) {
        SetBidMode(button->property("tag").toInt() == 1);
        m_lastBidModeChangeMs = now;
    }
    // Also when the guard refused the change: the event then carries the unchanged mode.
    const auto handler = OnBidModeChange;
    if (handler)
        handler(this, m_bidMode);
}

// Stored even before the children exist, so CreateChildren can show it; an eight-character caption
// keeps its first six.
void TQEV2016Header::SetUserCaption(const QString& caption) {
    m_userCaption = caption.left(kUserCaptionLength);
    if (m_userBox)
        m_userBox->SetText(m_userCaption);
}

// A programmatic change: no guard, no OnBidModeChange.
void TQEV2016Header::SetBidMode(bool on) {
    m_bidMode = on;
    if (HasChildren()) {
        m_bidOff->SetChecked(!on);
        m_bidOn->SetChecked(on);
    }
}

void TQEV2016Header::SetBidModeEnabled(bool on) {
    if (on == m_bidModeEnabled)
        return;
    m_bidModeEnabled = on;
    if (HasChildren()) {
        m_bidOff->setEnabled(on);
        m_bidOn->setEnabled(on);
    }
}

void TQEV2016Header::SetBidModeVisible(bool on) {
    if (on == m_bidModeVisible)
        return;
    m_bidModeVisible = on;
    if (HasChildren()) {
        m_bidOff->setVisible(on);
        m_bidOn->setVisible(on);
    }
}

// Levels outside 0 to 3 are ignored, matching the volume strip's four columns; 4 leaves the level
// unchanged.
void TQEV2016Header::SetVolumeDisplay(int level) {
    if (level < 0 || level >= 4)
        return;
    m_volumeLevel = level;
    if (!m_volume)
        return;
    // The header reports volume only from clicks, so showing a level fires nothing of its own.
    m_volume->SetValue(level);
}

void TQEV2016Header::SetVolumeEnabled(bool on) {
    if (on == m_volumeEnabled)
        return;
    m_volumeEnabled = on;
    if (m_volume)
        m_volume->setEnabled(on);
}

void TQEV2016Header::SetAlarmSettingVisible(bool on) {
    if (on == m_alarmSettingVisible)
        return;
    m_alarmSettingVisible = on;
    if (m_alarmSetting)
        m_alarmSetting->setVisible(on);
}

void TQEV2016Header::SetAlarmSettingEnabled(bool on) {
    if (on == m_alarmSettingEnabled)
        return;
    m_alarmSettingEnabled = on;
    if (m_alarmSetting)
        m_alarmSetting->setEnabled(on);
}

void TQEV2016Header::SetAuctionVisible(bool on) {
    if (on == m_auctionVisible)
        return;
    m_auctionVisible = on;
    if (m_auction)
        m_auction->setVisible(on);
}

void TQEV2016Header::SetAuctionEnabled(bool on) {
    if (on == m_auctionEnabled)
        return;
    m_auctionEnabled = on;
    if (m_auction)
        m_auction->setEnabled(on);
}

// The text is updated even while hidden, so it reads right as soon as a positive count shows it.
void TQEV2016Header::SetBidOffCountdown(int lots) {
    m_countdown = lots;
    if (!m_countdownText)
        return;
    m_countdownText->SetText(CountdownTextFor(lots));
    m_countdownText->setVisible(lots > 0);
}

} // namespace qev
