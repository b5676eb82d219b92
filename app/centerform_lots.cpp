// Lot pages and photos as they arrive, and the won-bid reports waiting for the user.
#include "app/centerform.h"
#include "app/lotdownloads.h"
#include "common/pumpwait.h"
#include "common/texthelpers.h"
#include "lanes/views/ttrrframe.h"

#include <QFile>

namespace qev {

namespace {
// How long a close waits for lanes on their way back to take the answers they are owed.
constexpr int kAnswerWaitMs = 5000;
} // namespace

void TCenterForm::FetchLotPages(int lane, int site, int e, int n, int f) {
    LaneSession* l = Lane(lane);
    if (!l || !l->fetch || !m_session->HasCurrentSite())
        return;
    TProcsDm& dm = *m_session;
    const TSiteInfo& s = dm.CurrentSite();
    const LotAddresses at{s.DetailUrlBase(lane), s.PhotoUrlBase(lane), dm.CardPhotoFolder(),
                          dm.CarPhotoFolder(),   s.CardPhotoExtension, s.CarPhotoExtension};
    // Each request draws its own start delay.
    for (const LotDownload& d : LotDownloads(at, site, lane, {e, n, f})) {
        switch (d.what) {
        case LotDownload::Detail:
            l->fetch->QueueDetail(site, d.exhibit, 0, d.url,
                                  RandomInRange(dm.DetailDelayBase(), dm.DetailDelaySpread()));
            break;
        case LotDownload::Card:
            l->fetch->QueuePhoto(site, d.exhibit, 1, QString::fromLatin1(s.CardPhotoExtension), d.url,
                                 RandomInRange(dm.PhotoDelayBase(), dm.PhotoDelaySpread()));
            break;
        case LotDownload::Photo:
            l->fetch->QueuePhoto(site, d.exhibit, 0, QString::fromLatin1(s.CarPhotoExtension), d.url,
                                 RandomInRange(dm.PhotoDelayBase(), dm.PhotoDelaySpread()));
            break;
        }
    }
}

void TCenterForm::PrefetchLot(int lane, int site, int lot) {
    if (lot != 0)
        FetchLotPages(lane, site, lot, 0, 0);
}

void TCenterForm::DetailDone(int lane, int site, int exhibit, int status, const QString& path) {
    if (status == 200)
        DetailArrived(lane, path, exhibit, site);
}

void TCenterForm::PhotoDone(int lane, int kind, int site, int exhibit, const QString& path) {
    if (m_session->HasCurrentSite() && site == m_session->CurrentSiteNumber() &&
        (exhibit == m_session->LaneExhibit(lane) || exhibit == m_session->LaneNextExhibit(lane)))
        LoadLotImage(lane, kind, path, exhibit, site);
}

void TCenterForm::DetailArrived(int lane, const QString& path, int lot, int site) {
    LaneSession* l = Lane(lane);
    if (!l || !m_session->HasCurrentSite() || m_session->CurrentSiteNumber() != site)
        return;
    if (m_session->LaneExhibit(lane) == lot && !l->lotShown) {
        PointViewsAt(lane, site, lot);
        l->lotShown = true;
        if (l->lotActive && l->messageKind != mtSold)
            ShowLaneMessage(mtNone, lane);
        if (!CountLot(lane, lot))
            return;
        m_session->SetLaneMark(lane, false);
        BothViews(lane, [](TTrrFrame& v) {
            v.UpdateBidButton();
            v.SetPriceStyle(1);
            v.SetGauge(0);
        });
        ShowArrivedRecord(lane, path);
        const TSiteInfo& s = m_session->CurrentSite();
        LoadLotImage(lane, 1,
                     l->fetch->PhotoFileName(site, lot, QString::fromLatin1(s.CardPhotoExtension), 1), lot,
                     site);
        LoadLotImage(lane, 0, l->fetch->PhotoFileName(site, lot, QString::fromLatin1(s.CarPhotoExtension), 0),
                     lot, site);
    } else if (m_session->LaneExhibit(lane) == lot && l->current.IsEmpty() && QFile::exists(path)) {
        // The lot went on the block after a shown one, before its record was here: the record
        // comes on screen now, and the lane's price, state and bid button stay as they are.
        ShowArrivedRecord(lane, path);
    }
    if (m_session->LaneNextExhibit(lane) == lot && QFile::exists(path)) {
        l->next = TLotRecord::FromFile(path);
        ShowNextRecord(lane, false);
    }
}

void TCenterForm::ShowArrivedRecord(int lane, const QString& path) {
    LaneSession& l = *Lane(lane);
    l.current = TLotRecord::FromFile(path);
    l.exhibitorCode = l.current.ExhibitorCode();
    ShowCurrentRecord(lane, false);
    // A record that comes after the lot's first prices must not put the start price back on
    // screen: the dealer would see one price and a bid would carry another.
    if (l.lotActive && m_session->LanePrice(lane) > 0) {
        const int price = m_session->LanePrice(lane);
        BothViews(lane, [price](TTrrFrame& v) { v.SetPrice(price); });
    }
    BothViews(lane, [](TTrrFrame& v) { v.UpdateBidButton(); });
}

void TCenterForm::LoadLotImage(int lane, int kind, const QString& path, int lot, int site) {
    const TImageHolder& slot = m_imageLoader.LoadLotImage(lane, kind, path, lot, site);
    BothViews(lane, [kind, &slot](TTrrFrame& v) { v.ShowPhoto(kind, slot); });
}

QStringList TCenterForm::ReportTexts(int exhibit, int price) {
    return {QStringLiteral("%1").arg(exhibit, 4, 10, QLatin1Char('0')),
            QString::number(price / 10.0, 'f', 1)};
}

const TCenterForm::Confirmation* TCenterForm::PendingReportOf(int lane) const {
    for (const Confirmation& c : m_confirmations)
        if (c[0] == lane)
            return &c;
    return nullptr;
}

void TCenterForm::KeepReportShown(int lane) {
    const Confirmation* c = PendingReportOf(lane);
    if (!c)
        return;
    const Confirmation record = *c;
    const QStringList texts = ReportTexts(record[2], record[3]);
    BothViews(lane, [&record, &texts](TTrrFrame& v) {
        v.ShowPendingReport(record[1], record[2], record[3], texts);
    });
}

void TCenterForm::ConfirmationRequest(int lane, int site, int exhibit, int price) {
    NoteWin(lane, site, exhibit, price);
    const Confirmation key{lane, site, exhibit, price};
    if (std::find(m_confirmations.begin(), m_confirmations.end(), key) == m_confirmations.end())
        m_confirmations.push_back(key);
    m_confirmationsMember = m_userId;
}

void TCenterForm::DropOtherMembersConfirmations() {
    // Wins kept over a return to the login screen belong to the member who won them: another
    // member signing in on this desk must neither see them nor answer them under his own ID.
    // They stay unanswered in the dealer's record.
    if (m_confirmations.empty() || m_confirmationsMember == m_userId)
        return;
    for (const Confirmation& c : m_confirmations)
        m_log.WriteLog(QStringLiteral("Confirmation of member %1 left unanswered: lane %2 lot %3")
                           .arg(m_confirmationsMember)
                           .arg(c[0])
                           .arg(c[2]));
    m_confirmations.clear();
}

bool TCenterForm::AnswerConfirmation(const Confirmation& c, const char* answer) {
    return m_session->SendConfirmation(c[0], c[1], c[2], c[3], answer);
}

void TCenterForm::Confirm(int lane, int site, int exhibit, int price) {
    const Confirmation key{lane, site, exhibit, price};
    const auto it = std::find(m_confirmations.begin(), m_confirmations.end(), key);
    if (it == m_confirmations.end())
        return;
    // A confirmation that did not go (the lane's channel is closed) stays pending with its report
    // open, so the dealer can press again once the lane is back; it is never dropped unsent.
    if (!AnswerConfirmation(key, "C")) {
        m_log.WriteLog(QStringLiteral("Confirmation not sent: lane %1 lot %2").arg(lane).arg(exhibit));
        return;
    }
    m_confirmations.erase(it);
    EveryView([&key](TTrrFrame& v) { v.CloseReport(key[0], key[1], key[2], key[3]); });
    // The lane's next won lot, else what the lane said while the report was up.
    if (PendingReportOf(lane)) {
        KeepReportShown(lane);
    } else if (LaneSession* l = Lane(lane); l && l->heldMessage) {
        const auto held = *l->heldMessage;
        l->heldMessage.reset();
        if (held.first != mtNone)
            ShowViewsMessage(lane, held.first, held.second);
    }
}

bool TCenterForm::AnswerWaitingReports() {
    std::erase_if(m_confirmations, [this](const Confirmation& c) {
        const TConnectionStatus status = m_session->LaneStatus(c[0]);
        return (status == icsConnectedBD || status == icsConnectedNB) && AnswerConfirmation(c, "N");
    });
    return m_confirmations.empty();
}

void TCenterForm::AnswerPendingConfirmations() {
    // A lane on its way back (a cut line, a change of router) gets a moment to take its answers:
    // an answer owed to the house is not dropped because the dealer closed at the wrong second.
    // Reports shown while waiting are owed an answer as well.
    if (!AnswerWaitingReports() && m_session->State() == ssInSession)
        PumpWait([this] { return AnswerWaitingReports() || m_session->State() != ssInSession; },
                 kAnswerWaitMs);
    for (const Confirmation& c : m_confirmations)
        m_log.WriteLog(QStringLiteral("Confirmation not sent at close: lane %1 lot %2").arg(c[0]).arg(c[2]));
    m_confirmations.clear();
}

} // namespace qev
