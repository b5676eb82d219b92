// The window's creation, layout, screens, launch sequence, closing and destruction.
#include "app/centerform.h"

#include "app/connectionindicator.h"
#include "app/credentialstore.h"
#include "app/loginpanel.h"
#include "app/messagedialogs.h"
#include "app/web/webpane.h"
#include "audio/device/soundeffects.h"
#include "common/clock.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "common/tempfolder.h"
#include "common/texthelpers.h"
#include "common/usersettings.h"
#include "common/versioninfo.h"
#include "journal/dealerjournal.h"
#include "lanes/views/tdumwin.h"
#include "lanes/views/twin1of2.h"
#include "lanes/views/twin1of4.h"
#include "lanes/views/viewstyle.h"
#include "session/clientfacts.h"
#include "session/sessiontweaks.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jnulpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace qev {

namespace {
// These colours go through LayoutColor: kWindowColour fills behind the panels in paintEvent,
// kLaneBackground fills the auction and lane panels, and kAlarmBackground fills the alarm settings
// page.
constexpr int kWindowColour = 13866016;
constexpr int kLaneBackground = 8947848;
constexpr int kAlarmBackground = 8355711;
// The longest time Launch keeps pumping events while the login notice page loads, in milliseconds.
constexpr int kLaunchWaitMs = 2000;
// The connection line sits in the strip between the lanes' bottom edge and the window's.
constexpr int kIndicatorRight = 1007;
// With these values the indicator's left edge is 1007 − 320 = 687. kIndicatorTop is in window
// coordinates, so LayoutPanels subtracts the header height to place the indicator inside
// m_panelAuc.
constexpr int kIndicatorWidth = 320;
constexpr int kIndicatorTop = 719; // in the window
constexpr int kIndicatorHeight = 11;

// Creates a hidden child that fills itself with the Window palette colour. It stays hidden until
// ShowScreenPanel or the lane arrangement shows it.
QWidget* MakePanel(QWidget* parent, const char* name, int colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, LayoutColor(colour));
    panel->setPalette(p);
    panel->hide();
    return panel;
}
} // namespace

// Builds every widget hidden, then creates the sound effects, images and session module. It wires
// the session callbacks and the views, and only then sets m_initialized. The launch sequence is
// queued, so it runs from the event loop after construction, not inside it.
TCenterForm::TCenterForm(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_config(AppConfig::Read(m_services.settings->config()))
    , m_log(m_services.logPath.isEmpty() ? LogFile::defaultPath() : m_services.logPath, false)
    , m_size(WindowSizeFor(m_services.screen)) {
    // The fetchers work in this folder and ConfirmClose empties and removes it, so it must never
    // stay empty.
    if (m_services.cacheFolder.isEmpty())
        m_services.cacheFolder = TempFolder();
    setObjectName(QStringLiteral("CenterForm"));
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A fixed client that cannot be resized or maximized; closing asks first.
    setWindowFlags(m_size.captioned ? Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                                    : Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(m_size.client);
    // The title shows the first and fourth version parts only when the build part can be read;
    // otherwise the window keeps its default title.
    const QString build = VersionPart(3);
    if (!build.isEmpty())
        setWindowTitle(ApplicationTitle() + QStringLiteral(" ver ") + VersionPart(0) + QLatin1Char('.') +
                       build);

    // An off-screen widget, placed outside the client area, that holds keyboard focus on the
    // auction screens so that no edit or button keeps it.
    m_focusSink = new QWidget(this);
    m_focusSink->setObjectName(QStringLiteral("EdtFocus"));
    m_focusSink->setFocusPolicy(Qt::StrongFocus);
    m_focusSink->setGeometry(-20, -20, 10, 10);

    m_login = new TLoginPanel(this);
    m_login->hide();
    m_panelAuc = MakePanel(this, "PanelAuc", kLaneBackground);
    // The lane panels below are children of this panel, so hiding or resizing it carries them
    // along.
    m_panelAuction = new TQEV2016JNulPanel(m_panelAuc);
    m_panelAuction->setObjectName(QStringLiteral("PanelAuction"));
    m_pnl2Ch = MakePanel(m_panelAuction, "Pnl2ChBase", kLaneBackground);
    m_pnl1ChA = MakePanel(m_panelAuction, "Pnl1ChABase", kLaneBackground);
    m_pnl1ChB = MakePanel(m_panelAuction, "Pnl1ChBBase", kLaneBackground);
    // The indicator asks for line health whenever it needs it. Until m_session is created further
    // down, and whenever it is null, the indicator gets a default LineHealth.
    m_indicator = new TConnectionIndicator(
        [this] {
            return m_session ? EvaluateLineHealth(ReadLineHealth(*m_session, Clock::current().monotonicMs()))
                             : LineHealth{};
        },
        m_panelAuc);
    m_panelAlarm = MakePanel(this, "PanelAlarmSettings", kAlarmBackground);
    m_header = new TQEV2016Header(this);
    m_header->setObjectName(QStringLiteral("AuctionTitle"));
    // The header commands are installed before LayoutPanels sets the header's enabled buttons and
    // geometry.
    InstallHeaderCommands();
    LayoutPanels();

    // Without a factory both browsers stay null, and every later use checks them.
    if (m_services.makeWebPane) {
        m_loginBrowser = m_services.makeWebPane(m_login);
        m_alarmBrowser = m_services.makeWebPane(m_panelAlarm);
    }
    if (m_loginBrowser) {
        m_login->PlaceNotice(m_loginBrowser->Widget());
        m_loginBrowser->SetScrollBarsVisible(false);
    }
    if (m_alarmBrowser) {
        QWidget* page = m_alarmBrowser->Widget();
        page->setObjectName(QStringLiteral("BrowserAlarm"));
        page->move(16, 16);
    }
    m_login->OnLogin = [this](TLoginPanel&, int tag) { Login(tag); };
    m_login->OnClose = [this](TLoginPanel&) { RequestClose(); };
    m_login->OnBoxPressed = [this](TLoginPanel&) { PlayClickSound(); };
    // Filtering the whole application lets eventFilter drop typed spaces before any child control
    // sees them. The destructor removes this filter before anything else.
    qApp->installEventFilter(this);

    m_effects = std::make_unique<SoundEffects>(m_services.effectVoices);
    m_images = LaneViewImages::Load();
    // Live audio is optional; the session receives a null device when no factory is given.
    std::unique_ptr<AudioDevice> audio = m_services.makeAudioDevice ? m_services.makeAudioDevice() : nullptr;
    // The facts are moved out of m_services here, so m_services.facts is empty from now on.
    m_session = std::make_unique<TProcsDm>(std::move(m_services.facts), std::move(audio));
    LoadSessionTweaks(*m_session, m_services.settings->user());
    // The session callbacks are installed before the views exist. Those callbacks reach views only
    // through TwoLaneViewOf and OneLaneViewOf.
    InstallSessionEvents();
    CreateViews();
    CreateJournal();
    // The close question, the space filter and the destructor's teardown all look at this flag.
    m_initialized = true;

    // Launch checks and clears this flag, so the queued call runs the sequence only once.
    m_launchPending = true;
    QMetaObject::invokeMethod(
        this, [this] { Launch(); }, Qt::QueuedConnection);
}

// Each lane gets a two-lane view on the shared two-lane panel and a one-lane view on its own
// panel, A for lane 0 and B for lane 1. m_dummy sits on m_panelAuc and takes the calls meant for a
// view kind the lane mode does not use.
void TCenterForm::CreateViews() {
    m_dummy = new TDumWin(*this);
    m_dummy->Attach(m_panelAuc, m_session.get());
    // Wiring common to both view kinds: the auto-bid interval known at creation, and the won-bid
    // confirmation callbacks.
    const auto hooks = [this](TTrrFrame& view) {
        view.SetAutoBidInterval(m_autoBidInterval);
        view.OnConfirmationRequest = [this](TTrrFrame&, int lane, int site, int exhibit, int price) {
            ConfirmationRequest(lane, site, exhibit, price);
        };
        view.OnConfirm = [this](TTrrFrame&, int lane, int site, int exhibit, int price) {
            Confirm(lane, site, exhibit, price);
        };
    };
    for (int lane = 0; lane < 2; ++lane) {
        auto* two = new TWin1Of4(*this, m_images);
        two->setObjectName(QStringLiteral("Win1Of4_%1").arg(lane));
        two->Lane = lane;
        two->Attach(m_pnl2Ch, m_session.get());
        hooks(*two);
        m_twoLane[size_t(lane)] = two;
        auto* one = new TWin1Of2(*this, m_images);
        one->setObjectName(QStringLiteral("Win1Of2_%1").arg(lane));
        one->Lane = lane;
        // A shown value of 1 switches the one-lane screen to panel B; any other value switches it
        // to panel A.
        one->OnToOtherLane = [this](TTrrFrame&, int shown) {
            m_oneLaneShowsA = shown != 1;
            ShowOneLanePanel();
        };
        one->Attach(lane == 0 ? m_pnl1ChA : m_pnl1ChB, m_session.get());
        hooks(*one);
        m_oneLane[size_t(lane)] = one;
    }
}

// Places every panel for the fixed client size. The login, auction and alarm panels are shifted by
// the size's horizontal offset, the header spans the full width, and the panels below the header
// get the client height minus the header height.
void TCenterForm::LayoutPanels() {
    const int offset = m_size.horizontalOffset();
    const QSize client = m_size.client;
    const int below = client.height() - TQEV2016Header::kHeight;
    m_login->setGeometry(offset, 0, 1024, client.height());
    m_header->setGeometry(0, 0, client.width(), TQEV2016Header::kHeight);
    m_header->SetVolumeEnabled(true);
    m_header->SetAlarmSettingEnabled(true);
    m_header->SetAuctionEnabled(true);
    // At construction m_screen is scNone, so the header starts hidden.
    m_header->setVisible(m_screen == scAuction || m_screen == scAlarmSettings);
    // The panel is never narrower than 1024; for a client 800 wide it is still 1024 wide.
    m_panelAuc->setGeometry(offset, TQEV2016Header::kHeight, qMax(client.width(), 1024), below);
    // The thin strip under the lanes, right-aligned with their right edge.
    m_indicator->setGeometry(kIndicatorRight - kIndicatorWidth, kIndicatorTop - TQEV2016Header::kHeight,
                             kIndicatorWidth, kIndicatorHeight);
    // The indicator and m_panelAuction are siblings, and the indicator was created earlier, so it
    // must be raised to stay above the lanes.
    m_indicator->raise();
    m_panelAuction->setGeometry(0, 0, m_panelAuc->width(), below);
    m_panelAuction->show();
    // All three lane panels fill the same area; ArrangeLanePanels decides which one is visible.
    for (QWidget* p : {m_pnl2Ch, m_pnl1ChA, m_pnl1ChB})
        p->setGeometry(0, 0, m_panelAuc->width(), below);
    m_panelAlarm->setGeometry(offset, TQEV2016Header::kHeight, qMax(client.width(), 1024), below);
}

// Shows only the front panel, or none when front is null, and raises it. The header is raised
// above the front panel except on the login screen, which covers it.
void TCenterForm::ShowScreenPanel(QWidget* front) {
    for (QWidget* p : {static_cast<QWidget*>(m_login), m_panelAuc, m_panelAlarm})
        p->setVisible(p == front);
    // The launch and login screens cover the header: no member's ID and no command without a
    // session.
    m_header->setVisible(front == m_panelAuc || front == m_panelAlarm);
    if (front) {
        front->raise();
        if (front != m_login)
            m_header->raise();
        // repaint paints at once instead of waiting for the event loop.
        front->repaint();
    }
}

// Returns early for the screen already shown, so entering scAuction twice does not rerun
// EnterAuctionScreen. m_screen changes only after the switch, so code called from a case still
// sees the previous screen. For example, ApplyVolume in scLaunching compares against the old
// screen.
void TCenterForm::SetScreen(TScreenKind kind) {
    if (kind == m_screen)
        return;
    switch (kind) {
    // Reloads the volume and tweaks from the user settings, turns off live audio and effects, and
    // shows the login panel with its cover.
    case scLaunching: {
        m_session->SetAudioWanted(false);
        QSettings& user = m_services.settings->user();
        m_volume = LoadVolume(user);
        Tweaks tweaks;
        LoadTweaks(user, tweaks);
        m_log.setEnabled(tweaks.systemLog);
        LoadSessionTweaks(*m_session, user);
        m_header->SetVolumeDisplay(m_volume);
        ApplyVolume();
        m_effects->MuteEffects();
        m_header->SetBidMode(false);
        // Lane -1 with mtNone clears the messages on every view.
        ShowLaneMessage(mtNone, -1);
        m_login->ShowCover(true);
        ShowScreenPanel(m_login);
        break;
    }
    case scLogin: {
        m_effects->MuteEffects();
        m_session->SetAudioWanted(false);
        m_header->SetBidMode(false);
        ShowLaneMessage(mtNone, -1);
        m_login->ShowCover(false);
        // The keyring may be null; LoadCredentials receives it as it is.
        const Credentials saved = LoadCredentials(m_services.settings->user(), m_services.keyring.get());
        m_login->SetTicked(saved.ticked);
        m_login->EdtLoginID().setText(saved.id);
        m_login->EdtLoginPassword().setText(saved.password);
        // Called after the fields are filled, so the enabling rule sees the loaded texts.
        m_login->ApplyEnablingRule();
        ShowScreenPanel(m_login);
        // The failed-login count starts again at zero on each entry to the login screen.
        m_failedLogins = 0;
        m_login->EdtLoginID().setFocus();
        break;
    }
    case scAuction:
        EnterAuctionScreen();
        break;
    case scAlarmSettings:
        m_effects->MuteEffects();
        if (m_alarmBrowser)
            m_alarmBrowser->Widget()->resize(992, 657);
        ArrangeLanePanels();
        ShowScreenPanel(m_panelAlarm);
        m_header->SetBidModeVisible(false);
        m_header->SetAlarmSettingVisible(false);
        m_header->SetAuctionVisible(true);
        break;
    // scNone and any other value hide all three screen panels.
    default:
        ShowScreenPanel(nullptr);
        break;
    }
    m_screen = kind;
}

// The width of 6 with zero fill pads short values. For example, 93000 becomes "093000", which
// gives hour "09" and minutes "30"; the seconds are dropped.
QString TCenterForm::OpeningText(int opening) {
    // HHMMSS from the sign-in data; times before 10:00 have five digits and keep their hour.
    const QString t = QStringLiteral("%1").arg(opening, 6, 10, QLatin1Char('0'));
    return t.mid(0, 2) + QStringLiteral("時") + t.mid(2, 2) + QStringLiteral("分より開催いたします");
}

// Turns on effects and live audio, shows the user's ID and the lane panels, then chooses the lane
// messages. With no current site, or all lanes ended, every lane shows mtOver. If some lane is
// running or not all are waiting, lanes in state 0 show mtFetching. Otherwise every lane shows
// mtWait with the earliest opening time.
void TCenterForm::EnterAuctionScreen() {
    m_effects->RestoreEffectsVolume(m_volume);
    m_session->SetAudioWanted(true);
    m_header->SetUserCaption(m_userId);
    ArrangeLanePanels();
    ShowScreenPanel(m_panelAuc);
    m_focusSink->setFocus();
    // When m_viaAuctionButton is set, the messages already on the lanes stay. The flag is cleared
    // at the end, so it affects one entry only.
    const bool viaButton = m_viaAuctionButton;
    if (!viaButton)
        ShowLaneMessage(mtNone, -1);
    if (!m_session->HasCurrentSite() || m_session->AllLanesEnded()) {
        ShowLaneMessage(mtOver, -1);
    } else if (m_session->AnyLaneRunning() || !m_session->AllLanesWaiting()) {
        if (!viaButton)
            for (int lane = 0; lane < m_session->LaneCount(); ++lane)
                if (m_session->LaneState(lane) == 0)
                    ShowLaneMessage(mtFetching, lane);
    } else {
        ShowLaneMessage(mtWait, -1, {OpeningText(m_session->EarliestOpening())});
    }
    m_header->SetBidModeVisible(true);
    m_header->SetAlarmSettingVisible(true);
    m_header->SetAuctionVisible(false);
    m_viaAuctionButton = false;
}

// In two-lane mode the two-lane panel is shown on top and ShowOneLanePanel hides both one-lane
// panels. In one-lane mode only the chosen one-lane panel shows. In lmNone every lane panel ends
// up hidden.
void TCenterForm::ArrangeLanePanels() {
    if (m_laneMode == lmTwoLane) {
        m_pnl2Ch->show();
        m_pnl2Ch->raise();
        ShowOneLanePanel();
    } else {
        ShowOneLanePanel();
        m_pnl2Ch->hide();
    }
    // In one-lane mode TwoLaneViewOf returns m_dummy, so the placeholder also gets these
    // refreshes.
    for (int lane = 0; lane < 2; ++lane) {
        TwoLaneViewOf(lane).RefreshLayout();
        OneLaneViewOf(lane).RefreshLayout();
    }
    m_focusSink->setFocus();
}

// The chosen panel is visible only in one-lane mode; the other one-lane panel is always hidden.
void TCenterForm::ShowOneLanePanel() {
    QWidget* chosen = m_oneLaneShowsA ? m_pnl1ChA : m_pnl1ChB;
    QWidget* other = m_oneLaneShowsA ? m_pnl1ChB : m_pnl1ChA;
    chosen->setVisible(m_laneMode == lmOneLane);
    chosen->raise();
    other->hide();
    for (int lane = 0; lane < 2; ++lane)
        OneLaneViewOf(lane).RefreshLayout();
}

// In lmNone both real views are returned. A wrong mode, an out-of-range lane or a missing view
// returns m_dummy, so callers such as BothViews always have a target. For example, in lmOneLane
// TwoLaneViewOf(0) returns m_dummy.
TTrrFrame& TCenterForm::TwoLaneViewOf(int lane) {
    if ((m_laneMode == lmNone || m_laneMode == lmTwoLane) && lane >= 0 && lane < 2 && m_twoLane[size_t(lane)])
        return *m_twoLane[size_t(lane)];
    return *m_dummy;
}

TTrrFrame& TCenterForm::OneLaneViewOf(int lane) {
    if ((m_laneMode == lmNone || m_laneMode == lmOneLane) && lane >= 0 && lane < 2 && m_oneLane[size_t(lane)])
        return *m_oneLane[size_t(lane)];
    return *m_dummy;
}

// Any value other than 0 or 1 selects panel B.
QWidget& TCenterForm::LanePanel(int which) {
    return *(which == 0 ? m_pnl2Ch : which == 1 ? m_pnl1ChA : m_pnl1ChB);
}

// LayoutPanels runs again here, because the window is now being shown from the event loop. After
// the notice page loads, the build check decides whether the login screen appears at all.
void TCenterForm::Launch() {
    if (!m_launchPending || m_closing)
        return;
    m_launchPending = false;
    LayoutPanels();
    SetScreen(scLaunching);
    if (m_loginBrowser) {
        m_loginBrowser->Navigate(QUrl(m_config.LoginNoticeUrl()), kNavigateFresh);
        // PumpWait keeps events flowing, so a close can arrive while it waits. This is why
        // m_closing is tested in the wait condition and again afterwards.
        PumpWait([this] { return m_closing || m_loginBrowser->NavigationComplete(); }, kLaunchWaitMs);
    }
    if (m_closing || !OfferNewBuild())
        return;
    SetScreen(scLogin);
}

// Queued, so the close happens after the current handler returns. m_quietClose makes ConfirmClose
// skip the question.
void TCenterForm::PostQuietClose() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_quietClose = true;
            close();
        },
        Qt::QueuedConnection);
}

void TCenterForm::RequestClose() {
    close();
}

// Before initialization the window closes without asking and without cleanup. Otherwise it asks
// unless the close is quiet, answers the waiting reports, and deletes the cache folder.
bool TCenterForm::ConfirmClose() {
    WriteLog("Begin CloseQuery");
    if (!m_initialized)
        return true;
    if (!m_quietClose) {
        PlayClickSound();
        if (!AskMessageDialog(this, QStringLiteral("終了しますか？")))
            return false;
    }
    // Closing from here on: a close asked again while the answers wait for a lane goes through.
    m_closing = true;
    AnswerPendingConfirmations();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString temp = m_services.cacheFolder;
    DeleteFolderContents(temp);
    // rmdir removes only an empty folder, so its contents are deleted first.
    QDir().rmdir(temp);
    QApplication::restoreOverrideCursor();
    WriteLog("End CloseQuery");
    return true;
}

// Once m_closing is set, later close events are accepted without asking again or repeating the
// cleanup.
void TCenterForm::closeEvent(QCloseEvent* event) {
    if (m_closing || ConfirmClose())
        event->accept();
    else
        event->ignore();
}

void TCenterForm::paintEvent(QPaintEvent*) {
    // The panels cover the client area; only the colour behind a narrower panel shows.
    QPainter(this).fillRect(rect(), LayoutColor(kWindowColour));
}

// Only widgets whose top-level window is this form lose the space. A dialog is its own top-level
// window, so its fields still receive spaces.
bool TCenterForm::eventFilter(QObject* watched, QEvent* event) {
    // Typed spaces never reach a control: no field holds one and no key bids.
    if (m_initialized && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(" ")) {
        const auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCenterForm::WriteLog(const char* line) const {
    m_log.WriteLog(QString::fromLatin1(line));
}

// Outside the auction screen only the session volume and the click volume change; the other
// effects stay muted.
void TCenterForm::ApplyVolume() {
    m_session->SetAudioVolume(VolumeToAttenuation(m_volume));
    m_effects->ApplyClickVolume(m_volume);
    if (m_screen == scAuction)
        m_effects->RestoreEffectsVolume(m_volume);
}

bool TCenterForm::AnyLaneBidding() const {
    for (int lane = 0; lane < m_session->LaneCount(); ++lane)
        if (m_session->LaneStatus(lane) == icsConnectedBD)
            return true;
    return false;
}

// The header shows zero whenever no lane is bidding, whatever m_bidOffCountdown holds.
void TCenterForm::RefreshCountdown() {
    m_header->SetBidOffCountdown(AnyLaneBidding() ? m_bidOffCountdown : 0);
}

void TCenterForm::PlayClickSound() {
    m_effects->PlayClickSound();
}

// The teardown order matters. The event filter goes first. Waiting reports are answered and the
// session is shut down while the views still exist, and then the callbacks are detached. Fetchers
// are cancelled before they are released, and the real views go before the placeholder they fall
// back to. The session is released last.
TCenterForm::~TCenterForm() {
    qApp->removeEventFilter(this);
    WriteLog("Begin Destroy");
    // While this is set, ShowDisconnectedAndQuit shows no dialog.
    m_shuttingDown = true;
    if (m_initialized) {
        WriteLog("Program Initialized");
        WriteLog("End Frees");
        // A window taken down without a close (the application quitting) still answers the won
        // lots waiting on screen before the sign-out.
        if (!m_confirmations.empty())
            AnswerPendingConfirmations();
        m_session->SetProgramClosing(true);
        m_session->Shutdown();
        // Nothing the module does from now on may reach views that are about to go.
        DetachSessionEvents();
        WriteLog("End Finalize Core");
        m_confirmations.clear();
        // Every fetcher is cancelled before any is released.
        for (LaneSession& l : m_lanes)
            if (l.fetch)
                l.fetch->CancelAll();
        for (LaneSession& l : m_lanes)
            l.fetch.reset();
        WriteLog("Free Retrieves");
        // Zero lanes releases the lane effect voices.
        m_effects->CreateLaneEffects(0, 0);
        WriteLog("Free Voices");
        // The views are deleted here and their pointers cleared, so the QWidget base destructor
        // does not reach them later.
        for (int n = 0; n < 2; ++n) {
            const QString index = QString::number(n);
            m_oneLane[size_t(n)]->Finalize();
            m_log.WriteLog(QString::fromLatin1("Finalize 1/2 ") + index);
            delete m_oneLane[size_t(n)];
            m_oneLane[size_t(n)] = nullptr;
            m_log.WriteLog(QString::fromLatin1("Free 1/2 ") + index);
            m_twoLane[size_t(n)]->Finalize();
            m_log.WriteLog(QString::fromLatin1("Finalize 1/4 ") + index);
            delete m_twoLane[size_t(n)];
            m_twoLane[size_t(n)] = nullptr;
            m_log.WriteLog(QString::fromLatin1("Free 1/4 ") + index);
        }
        // The placeholder goes after the real views, because view lookups fall back to it.
        m_dummy->Finalize();
        WriteLog("Finalize Dummy");
        delete m_dummy;
        m_dummy = nullptr;
        WriteLog("Free Dummy");
        WriteLog("Free LInfos");
        m_lanes.clear();
        WriteLog("Free Params");
        // The session is released after the views and fetchers that referred to it.
        m_session.reset();
        WriteLog("Free Core");
    }
    WriteLog("End Destroy");
}

} // namespace qev
