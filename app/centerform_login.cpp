// The login: sign in, wait for the session and the lanes, the outcome messages.
#include "app/centerform.h"
#include "app/credentialstore.h"
#include "app/loginpanel.h"
#include "app/messagedialogs.h"
#include "app/web/webpane.h"
#include "common/clock.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "session/codec/linecodec.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringEncoder>

namespace qev {

namespace {
// The lanes get 15 × 1000 = 15000 ms to settle after sign-in.
constexpr int kLaneWaitSeconds = 15;
// The third wrong-password answer ends the program.
constexpr int kWrongPasswordsToQuit = 3;

// The user id, the password and the server name go to the session as `windows-31j` bytes.
QByteArray Sjis(const QString& text) {
    QStringEncoder encode("windows-31j");
    return encode(text);
}
} // namespace

// A tag of 2 selects two lanes; any other value selects one lane.
void TCenterForm::Login(int laneModeTag) {
    PlayClickSound();
    // The waits below let other events run until the session settles, so a second press could
    // reach this method while a login is still in progress.
    if (m_loginBusy)
        return;
    // A login asked for while not offline only shows a wait message. A live session is cleared,
    // and the user must press again.
    if (m_session->State() != ssOffline) {
        ShowMessageDialog(this, QStringLiteral("しばらくお待ちください"), DialogKind::Information,
                          DialogSound::Exclamation);
        if (m_session->State() == ssInSession)
            ClearSession();
        return;
    }
    m_loginBusy = true;
    m_login->SetControlsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_laneMode = laneModeTag == 2 ? lmTwoLane : lmOneLane;
    m_userId = m_login->EdtLoginID().text().trimmed();
    // Fetches left over from an earlier session are cancelled before signing in again.
    for (LaneSession& l : m_lanes)
        if (l.fetch)
            l.fetch->CancelAll();
    m_session->SetMemberNumber(Sjis(m_userId));
    bool failed = false;
    // The member number is sent as plain encoded text, while the id and password also pass through
    // `LineCipher`.
    const QByteArray id = LineCipher(Sjis(m_userId));
    const QByteArray password = LineCipher(Sjis(m_login->EdtLoginPassword().text()));
    m_session->SignIn(Sjis(m_config.signInServer), id, password);
    // The wait ends when the form is closing, when sign-in is refused (offline) or when the
    // session is in place.
    PumpWait(
        [this] { return m_closing || m_session->State() == ssOffline || m_session->State() == ssInSession; });
    if (!m_closing) {
        if (m_session->State() != ssInSession) {
            ShowSignInOutcome(m_session->LastNoticeCode());
            failed = true;
        }
        if (failed) {
            ClearSession();
        } else {
            DropOtherMembersConfirmations();
            // The wait cursor is lifted only while this notice is shown. The login then carries on
            // as usual.
            if (m_session->MemberClass() == "z") {
                QApplication::restoreOverrideCursor();
                ShowMessageDialog(this, QStringLiteral("Unable to BID"), DialogKind::Information,
                                  DialogSound::Exclamation);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            const QByteArray site = m_session->FirstSiteName();
            if (site.isEmpty()) {
                // A session with no site ends the login as a failure, with no message.
                failed = true;
            } else {
                // The deadline is taken before the site is selected, so selecting the site and
                // connecting the lanes both count toward the 15 seconds.
                const qint64 deadline = Clock::current().monotonicMs() + kLaneWaitSeconds * 1000;
                m_session->SelectSite(site);
                m_laneCount = m_session->CurrentSite().LaneCount();
                ShowLaneMessage(mtNone, -1);
                ResetLanes();
                m_session->ConnectLanes(rcNB);
                // The lanes count as settled when they are gone or connected without bidding. Only
                // `icsConnectedNB` counts as success afterwards.
                const auto settled = [this] {
                    const TConnectionStatus s = m_session->CombinedLaneStatus();
                    return s == nsNone || s == nsDisconnected || s == icsConnectedNB;
                };
                bool timedOut = false;
                PumpWait([&] {
                    if (m_closing || settled())
                        return true;
                    // `timedOut` is set only while the lanes are still unsettled, so lanes that
                    // settle just in time never count as a timeout.
                    timedOut = Clock::current().monotonicMs() > deadline;
                    return timedOut;
                });
                if (!m_closing && timedOut) {
                    failed = true;
                    ShowMessageDialog(this, QStringLiteral("大変混雑しております\rしばらくお待ちください"),
                                      DialogKind::Information, DialogSound::Exclamation);
                } else if (!m_closing && m_session->CombinedLaneStatus() != icsConnectedNB && !m_quietClose) {
                    ShowSignInOutcome(m_session->LastNoticeCode());
                    failed = true;
                }
            }
            if (m_closing) {
                // Leave at once; the close takes the session down.
            } else if (failed) {
                ClearSession();
            } else {
                FinishLogin();
            }
        }
    }
    // This cleanup runs on every path after the busy guard, including when the form is closing.
    QApplication::restoreOverrideCursor();
    m_loginBusy = false;
    m_login->SetControlsEnabled(true);
    // The hidden login fields never keep the keys once the auction screen is up.
    if (m_screen == scAuction)
        m_focusSink->setFocus();
    else
        m_login->EdtLoginPassword().setFocus();
}

void TCenterForm::FinishLogin() {
    if (m_alarmBrowser)
        m_alarmBrowser->Navigate(QUrl(m_config.AlarmUrlFor(m_userId)), kNavigateFresh);
    // Credentials are saved only after the lanes have connected, together with whether the login
    // box is ticked.
    SaveCredentials(m_services.settings->user(),
                    {m_login->Ticked(), m_login->EdtLoginID().text(), m_login->EdtLoginPassword().text()},
                    m_services.keyring.get());
    // One-lane mode always starts on lane A after a fresh login.
    m_oneLaneShowsA = true;
    SetScreen(scAuction);
}

void TCenterForm::ShowSignInOutcome(int code) {
    // Override cursors stack, so this restore pops the login's wait cursor for the dialog, and the
    // set at the end pushes it back for `Login` to pop.
    QApplication::restoreOverrideCursor();
    QLineEdit& password = m_login->EdtLoginPassword();
    switch (code) {
    // Codes 101 and 107 both count toward `kWrongPasswordsToQuit`. On each, the password field is
    // emptied for the next try.
    case 101:
    case 107:
        ++m_failedLogins;
        password.clear();
        if (m_failedLogins >= kWrongPasswordsToQuit) {
            ShowMessageDialog(this, QStringLiteral("ID/パスワードが間違っています\r終了します"),
                              DialogKind::Error, DialogSound::Error);
            // `m_quietClose` is set before the close is posted, so `Login` will not show a second
            // lane message.
            m_quietClose = true;
            PostQuietClose();
        } else {
            ShowMessageDialog(this, QStringLiteral("ID/パスワードが間違っています"), DialogKind::Information,
                              DialogSound::Exclamation);
        }
        break;
    case 102:
        ShowMessageDialog(this, QStringLiteral("現在リアルオークションは御利用いただけません"),
                          DialogKind::Error, DialogSound::Error);
        m_quietClose = true;
        PostQuietClose();
        break;
    case 103:
        // Code 103 shows its message only when the session carries no refusal text.
        if (m_session->RefusalText().isEmpty())
            ShowMessageDialog(this, QStringLiteral("オークション開始までお待ちください"),
                              DialogKind::Information, DialogSound::Exclamation);
        break;
    case 111:
        ShowMessageDialog(this, QStringLiteral("利用制限がかかっております\rQEVまでお問い合わせください"),
                          DialogKind::Error, DialogSound::Error);
        break;
    case 112:
        ShowMessageDialog(this, QStringLiteral("退会手続き済みです"), DialogKind::Error, DialogSound::Error);
        m_quietClose = true;
        PostQuietClose();
        break;
    // Any other code, including an unknown one, gets the general cannot-log-in message and leaves
    // the program open.
    default:
        ShowMessageDialog(this, QStringLiteral("現在ログインできません"), DialogKind::Information,
                          DialogSound::Exclamation);
        break;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace qev
