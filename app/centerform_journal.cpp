// The dealer's record: what the session reports of bids and answers, the wins the views report,
// sign-in and sign-out, and the won-lots screen with its header button.
#include "app/centerform.h"
#include "app/wonlotsscreen.h"
#include "journal/dealerjournal.h"
#include "lanes/views/viewstyle.h"
#include "skin/qev2016header.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/skinimages.h"

#include <QDateTime>
#include <QFileInfo>

namespace qev {

void TCenterForm::CreateJournal() {
    // The journal is opened first, because the won-lots screen and every handler below write to or
    // read from it through `m_journal`.
    m_journal = std::make_unique<DealerJournal>(DealerJournal::Options{m_services.journalPath, 0});

    // The bar's left end, before the product name: nothing else sits there.
    m_wonLotsButton = new TQEV2016OrgResButton(m_header);
    m_wonLotsButton->setObjectName(QStringLiteral("BtnWonLots"));
    // The button is a child of the header, placed at the bar's left end in the header's own
    // coordinates.
    m_wonLotsButton->setGeometry(4, 3, 90, 35);
    m_wonLotsButton->SetButtonCols(1);
    m_wonLotsButton->SetButtonDisablity(true);
    m_wonLotsButton->SetBitmap(LoadSkinImage(QStringLiteral("QEV2016_HEADER_WONLOTS")));
    m_wonLotsButton->setCursor(Qt::PointingHandCursor);

    // `*m_journal` is dereferenced here, so this construction must follow the journal's creation
    // above.
    m_wonLots = new TWonLotsScreen(*m_journal, m_panelAuc, m_wonLotsButton);
    // A win can be confirmed only while all four of its values match one entry in
    // `m_confirmations`: lot 1203 on lane 1 at price 500 does not match an entry for the same lot
    // at price 480.
    m_wonLots->CanConfirm = [this](const WonLot& w) {
        const std::array<int, 4> key{w.lane, w.site, w.exhibit, w.price};
        return std::find(m_confirmations.begin(), m_confirmations.end(), key) != m_confirmations.end();
    };
    m_wonLots->OnConfirm = [this](const WonLot& w) {
        PlayClickSound();
        Confirm(w.lane, w.site, w.exhibit, w.price);
    };
    // Photo names are looked up in the folder that holds the journal file.
    const QString folder = QFileInfo(m_journal->Path()).absolutePath();
    m_wonLots->PhotoOf = [folder](const WonLot& w) {
        // The candidates are tried in order: the win's own photo name in that folder, then the
        // kept-photo name, then the fetcher's source path. The first one that is an existing
        // regular file wins. An empty photo name gives an empty candidate, which is skipped. If
        // none exists, an empty string comes back.
        const QStringList candidates{w.photo.isEmpty() ? QString() : folder + QLatin1Char('/') + w.photo,
                                     folder + QLatin1Char('/') + KeptPhotoName(w), w.photoSource};
        for (const QString& path : candidates)
            if (!path.isEmpty() && QFileInfo(path).isFile())
                return path;
        return QString();
    };

    TProcsDm& dm = *m_session;
    // Reported after the bid line went: the note costs the bid nothing.
    dm.OnBidReported = [this](TProcsDm& s, int lane, int outcome, const QByteArray& text) {
        // The site, exhibit and price are read from the lane when the report arrives, not from the
        // bid line that was sent.
        BidEntry b;
        b.atMs = QDateTime::currentMSecsSinceEpoch();
        b.lane = lane;
        b.site = s.LaneSiteNumber(lane);
        b.exhibit = s.LaneExhibit(lane);
        b.price = s.LanePrice(lane);
        b.outcome = outcome;
        b.reason = text;
        b.router = int(s.CurrentRouterKind());
        m_journal->NoteBid(b);
    };
    dm.OnConfirmationSent = [this](TProcsDm&, int lane, int site, int exhibit, int price,
                                   const QByteArray& answer) {
        m_journal->NoteAnswer({QDateTime::currentMSecsSinceEpoch(), lane, site, exhibit, price, answer});
        // The screen is repainted so that a newly answered confirmation shows at once.
        m_wonLots->update();
    };
    // Any handler installed earlier is taken over and still runs, after the journal note.
    auto stateChanged = std::move(dm.OnSessionStateChanged);
    dm.OnSessionStateChanged = [this, stateChanged](TProcsDm& s, TSessionState was, TSessionState now) {
        // A sign-in is noted only on entering `ssInSession`, so a repeated in-session report adds
        // no second sign-in.
        if (now == ssInSession && was != ssInSession) {
            m_journal->NoteSignIn(m_userId);
            m_wonLots->member = m_userId;
        } else if (now == ssOffline || now == ssSigningOut) {
            m_journal->NoteSignOut();
        }
        if (stateChanged)
            stateChanged(s, was, now);
    };
}

void TCenterForm::NoteWin(int lane, int site, int exhibit, int price) {
    WonLot w;
    w.atMs = QDateTime::currentMSecsSinceEpoch();
    w.lane = lane;
    w.site = site;
    w.exhibit = exhibit;
    w.price = price;
    const LaneSession* l = Lane(lane);
    // The lot's own record: the one on screen, or its cached file when the screen has not read it.
    TLotRecord record;
    // The record on screen is used only if it shows this exhibit. Otherwise the cached detail file
    // is read, and otherwise the record stays empty.
    if (const TLotRecord* shown = CurrentLotRecord(lane);
        shown && shown->ExhibitNumberText().toInt() == exhibit)
        record = *shown;
    else if (l && l->fetch && l->fetch->IsDetailCached(site, exhibit, 0))
        record = TLotRecord::FromFile(l->fetch->DetailFileName(site, exhibit, 0));
    // This checks again because the empty record or the file may not belong to this exhibit. On a
    // mismatch the car details stay blank.
    if (record.ExhibitNumberText().toInt() == exhibit) {
        w.carName = WireText(record.Value("REAL_CAR_NAME")).trimmed();
        w.modelYear = WireText(record.Value("REAL_NENSHIKI")).trimmed();
        w.gradeTotal = WireText(record.Value("REAL_HYOKA")).trimmed();
        w.gradeExterior = WireText(record.Value("REAL_GAISO")).trimmed();
        w.gradeInterior = WireText(record.Value("REAL_NAISO")).trimmed();
    }
    // The photo source needs both a fetcher and a current site, whose photo extension completes
    // the file name.
    if (l && l->fetch && m_session->HasCurrentSite())
        w.photoSource = l->fetch->PhotoFileName(
            site, exhibit, QString::fromLatin1(m_session->CurrentSite().CarPhotoExtension), 0);
    m_journal->NoteWin(w);
}

} // namespace qev
