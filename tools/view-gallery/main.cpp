// Renders the one-lane and the two-lane view of both lanes offscreen in the states a dealer
// meets, one PNG per state, against a session signed in to scripted lanes of the local house.
#include "common/imageholder.h"
#include "lanes/views/laneviewimages.h"
#include "lanes/views/twin1of2.h"
#include "lanes/views/twin1of4.h"
#include "skin/fontsetup.h"
#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/web/carphotopainter.h"
#include "tools/auction-house/web/exhibitcardpainter.h"
#include "tools/lane-harness/signedinsession.h"
#include "tools/lane-harness/standinhost.h"
#include "tools/skin-gallery/gallery.h"

#include <QApplication>
#include <QStringEncoder>
#include <cstdio>
#include <memory>

using namespace qev;

namespace {

// The lot every scene shows as current. FillSlot keys the photo slot with it, Make sets it as
// ExhibitNo, and kLot + 1 becomes the next lot.
constexpr int kLot = 105;

// Writes the lot as key=value lines and parses them with RecordFromText. The six-argument arg call
// fills %2 to %7 in one pass, so a name containing a %-marker is not substituted again. With
// correction false, REAL_TEISEI is written with no text after the equals sign.
TLotRecord LotRecord(const CatalogueLot& lot, bool correction) {
    return RecordFromText(QStringLiteral("REAL_EXHIBIT_NO=%1\nREAL_NENSHIKI=%2\nREAL_CAR_NAME=%3 %4\n"
                                         "REAL_HYOKA=%5\nREAL_GAISO=%6\nREAL_NAISO=%7\nREAL_START_PRICE=%8\n"
                                         "REAL_TEISEI=%9\n")
                              .arg(lot.exhibit)
                              .arg(lot.modelYear, lot.maker, lot.carName, lot.overallGrade, lot.exteriorGrade,
                                   lot.interiorGrade)
                              .arg(lot.startPriceYen)
                              .arg(correction ? QStringLiteral("走行距離　不明　修復歴あり") : QString()));
}

// The pictures of the lot, scaled as the picture pipeline leaves them in a photo slot.
void FillSlot(TImageHolder& slot, const CatalogueLot& lot, int lane) {
    // The main and thumbnail images come from the car photo, and the large image comes from the
    // exhibit card.
    const QImage photo = CarPhotoPainter::Paint(lot);
    const QImage card = ExhibitCardPainter::Paint(lot);
    // Uses the same site 12 and lot kLot that Make gives the view, plus the lane being drawn.
    slot.SetKey(12, kLot, lane);
    // The aspect ratio is ignored, so each image exactly fills its slot size.
    slot.Main() = photo.scaled(TImageHolder::MainSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    slot.Thumbnail() =
        photo.scaled(TImageHolder::ThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    slot.Large() = card.scaled(TImageHolder::LargeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
}

// Builds one alarm line per exhibit: the number, a comma, then maker and car name encoded as
// Shift-JIS. For exhibits {105, 106} with watched {105}, it gives two items, and only the first is
// flagged.
QList<AlarmItem> AlarmList(const QList<int>& exhibits, const QList<int>& watched, const CarCatalogue& cars) {
    QList<AlarmItem> out;
    // One encoder serves the whole loop.
    QStringEncoder sjis("windows-31j");
    for (int e : exhibits) {
        const CatalogueLot lot = cars.Lot(e);
        const QByteArray name = sjis(lot.maker + QLatin1Char(' ') + lot.carName);
        const QByteArray text = QByteArray::number(e) + ',' + name;
        out.append({text, watched.contains(e)});
    }
    return out;
}

// Draws every pairing of view kind and lane in three scenes. Each scene gets a fresh host and
// view, so nothing set in one scene leaks into the next.
class Renderer {
public:
    Renderer(Gallery& gallery, SignedInSession& session, const LaneViewImages& images)
        : m_gallery(gallery)
        , m_session(session)
        , m_images(images)
        , m_cars(2016) {}

    // One-lane views for lanes A then B come first, then the two-lane views.
    void RenderAll() {
        for (const bool one : {true, false})
            for (int lane = 0; lane < 2; ++lane)
                Render(one, lane);
    }

private:
    // The view is attached to the shared hidden panel and the session's dm. Its Qt parent is then
    // cleared, so the returned unique_ptr alone deletes it.
    std::unique_ptr<TLaneView> Make(StandInHost& host, bool one, int lane) {
        std::unique_ptr<TLaneView> view;
        if (one)
            view = std::make_unique<TWin1Of2>(host, m_images);
        else
            view = std::make_unique<TWin1Of4>(host, m_images);
        view->Lane = lane;
        view->Attach(&m_panel, m_session.dm.get());
        view->setParent(nullptr);
        view->SiteNumber = 12;
        view->ExhibitNo = kLot;
        return view;
    }

    // Builds names such as "onelane_laneA_empty" or "twolane_laneB_won_report"; lane 0 is A and
    // any other lane is B.
    void Save(TLaneView& view, bool one, int lane, const char* state) {
        const QString name = QStringLiteral("%1_lane%2_%3")
                                 .arg(one ? QStringLiteral("onelane") : QStringLiteral("twolane"))
                                 .arg(QLatin1Char(lane == 0 ? 'A' : 'B'))
                                 .arg(QLatin1String(state));
        m_gallery.Save(view, name);
    }

    // host.record is set before ShowCurrentLot reads it. The same slot fills photo positions 0 and
    // 1.
    void ShowLot(StandInHost& host, TLaneView& view, bool correction, int lane) {
        const CatalogueLot lot = m_cars.Lot(kLot);
        host.record = LotRecord(lot, correction);
        host.exhibitor = "2002";
        TImageHolder slot;
        FillSlot(slot, lot, lane);
        view.ShowCurrentLot(*host.record, true, false);
        view.ShowPhoto(0, slot);
        view.ShowPhoto(1, slot);
        const TLotRecord next = LotRecord(m_cars.Lot(kLot + 1), false);
        view.ShowNextLot(lane, &next, false, false);
        // Only the one-lane view shows the other lane's lot, at exhibit LaneSpan * (1 - lane) +
        // 12. For lane 0 that is LaneSpan + 12, and for lane 1 it is 12.
        if (auto* oneLane = dynamic_cast<TWin1Of2*>(&view)) {
            const TLotRecord other = LotRecord(m_cars.Lot(CarCatalogue::LaneSpan * (1 - lane) + 12), false);
            oneLane->ShowOtherLaneLot(1 - lane, &other);
        }
    }

    void Render(bool one, int lane) {
        {
            StandInHost host;
            auto view = Make(host, one, lane);
            Save(*view, one, lane, "empty");
        }
        {
            // This scene saves seven images from one view. Each Save captures the view as it
            // stands, so each state builds on the ones set before it.
            StandInHost host;
            auto view = Make(host, one, lane);
            ShowLot(host, *view, false, lane);
            view->SetLotState(2);
            view->SetPrice(1234);
            view->SetGauge(3);
            view->UpdateBidButton();
            Save(*view, one, lane, "bidding_enabled");
            host.exhibitor = "1001"; // the dealer's own lot
            // The button is refreshed again so it reads the changed exhibitor.
            view->UpdateBidButton();
            Save(*view, one, lane, "own_lot_disabled");
            // Puts back another dealer's exhibitor before the remaining states.
            host.exhibitor = "2002";
            view->SetPriceStyle(3);
            view->SetGauge(2);
            Save(*view, one, lane, "own_lead");
            // Each lot state is set on top of the own-lead price style and gauge 2.
            for (const auto& [state, name] : {std::pair{7, "state7_no_reserve"}, std::pair{9, "state9_won"},
                                              std::pair{10, "state10_unsold"}}) {
                view->SetLotState(state);
                Save(*view, one, lane, name);
            }
            view->ShowMessage(mtSold, {QStringLiteral("0045"), QStringLiteral("123.4")});
            Save(*view, one, lane, "won_report");
        }
        {
            StandInHost host;
            auto view = Make(host, one, lane);
            // The view's own lane lists five lots, with kLot and base + 108 watched. The other
            // lane lists three lots, with otherBase + 14 watched.
            const int base = lane * CarCatalogue::LaneSpan;
            view->UpdateAlarmList(lane, AlarmList({base + 104, kLot, base + 106, base + 107, base + 108},
                                                  {kLot, base + 108}, m_cars));
            const int otherBase = (1 - lane) * CarCatalogue::LaneSpan;
            view->UpdateAlarmList(1 - lane, AlarmList({otherBase + 12, otherBase + 13, otherBase + 14},
                                                      {otherBase + 14}, m_cars));
            // With correction true, REAL_TEISEI carries the correction text.
            ShowLot(host, *view, true, lane);
            view->SetLotState(3);
            view->SetPrice(987);
            view->SetGauge(1);
            Save(*view, one, lane, "correction_alarms");
        }
    }

    Gallery& m_gallery;
    SignedInSession& m_session;
    const LaneViewImages& m_images;
    CarCatalogue m_cars;
    // The hidden panel every view is attached to.
    QWidget m_panel;
};

} // namespace

// A nonzero status from OpenFolder becomes the exit code. A refused session exits with 1, and so
// does any failed save.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QDir out;
    if (const int status = Gallery::OpenFolder(app.arguments(), "qev-view-gallery", out))
        return status;
    SignedInSession session;
    if (!session.Start()) {
        std::fprintf(stderr, "the local auction house did not take the session\n");
        return 1;
    }
    const LaneViewImages images = LaneViewImages::Load();
    Gallery g(out);
    Renderer(g, session, images).RenderAll();
    return g.Failures() == 0 ? 0 : 1;
}
