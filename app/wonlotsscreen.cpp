/*
 * A panel laid over the auction screen that lists one day's won lots fifteen rows at a time. It
 * offers a confirm button on each row whose report still waits, plus day navigation, scrolling and
 * export to CSV or PDF. Reload pulls the lots from the journal: today's live list, or a stored
 * day. Refresh then sets each button's visibility and enablement from m_first and m_lots before
 * repainting, and paintEvent draws the rows, totals and status line from that same state. Journal
 * win notices arrive queued and reload only while today is shown. Journal faults go to the status
 * line, or to a notice label on the auction panel while this screen is hidden.
 */
#include "app/wonlotsscreen.h"

#include "app/wonlotsreport.h"
#include "journal/dealerjournal.h"
#include "journal/journalexport.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/skinimages.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWheelEvent>

namespace qev {

namespace {

// Each value picks the column of the shared button sheet used for that button's face. kColumnCount
// tells every button how many columns the sheet has.
enum ButtonColumn {
    kConfirmCol,
    kPreviousCol,
    kNextCol,
    kCsvCol,
    kPdfCol,
    kCloseCol,
    kUpCol,
    kDownCol,
    kColumnCount
};

// The y positions of the footer totals line and of the bottom button row, in the fixed 1024x689
// layout.
constexpr int kFooterLine = 610;
constexpr int kButtonTop = 640;
// The notice line in the strip under the lanes, left of the connection line.
constexpr QRect kNoticePlace(16, 678, 650, 11);

// Sizes are set in pixels rather than points, to match the fixed pixel layout.
QFont ScreenFont(int px, bool bold = false) {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

// A time of zero or less gives an empty cell.
QString TimeOfDay(qint64 ms) {
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss")) : QString();
}

} // namespace

TWonLotsScreen::TWonLotsScreen(DealerJournal& journal, QWidget* auctionPanel, TResButton* headerButton)
    : QWidget(auctionPanel)
    , m_journal(journal)
    , m_headerButton(headerButton)
    , m_base(LoadSkinImage(QStringLiteral("QEV2016_WONLOTS_BASE")))
    , m_buttons(LoadSkinImage(QStringLiteral("QEV2016_WONLOTS_BUTTONS")))
    , m_day(QDate::currentDate()) {
    setObjectName(QStringLiteral("WonLotsScreen"));
    // Opaque painting is possible because paintEvent always covers the whole rectangle, either
    // with the base image or with grey.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1024, 689);
    hide();
    // One confirm button is made per visible row. Its lot is worked out at click time from
    // m_first, so after a page down (m_first 15) row 2 confirms lot 15 + 2 = 17.
    for (int i = 0; i < kRows; ++i) {
        TResButton* b = MakeButton(kConfirmCol, {kColumns[6], kRowsTop + i * kRowHeight, 110, kRowHeight});
        b->OnClick = [this, i](TResButton*) {
            const int index = m_first + i;
            // Ignores a row past the end of the list, and any click when no OnConfirm handler is
            // set.
            if (index < m_lots.size() && OnConfirm)
                OnConfirm(m_lots.at(index));
        };
        m_confirm[size_t(i)] = b;
    }
    m_up = MakeButton(kUpCol, {16, kButtonTop, 110, 34});
    m_down = MakeButton(kDownCol, {132, kButtonTop, 110, 34});
    m_previous = MakeButton(kPreviousCol, {300, kButtonTop, 110, 34});
    m_next = MakeButton(kNextCol, {416, kButtonTop, 110, 34});
    m_csv = MakeButton(kCsvCol, {560, kButtonTop, 110, 34});
    m_pdf = MakeButton(kPdfCol, {676, kButtonTop, 110, 34});
    m_close = MakeButton(kCloseCol, {898, kButtonTop, 110, 34});
    // Up and Down move by a whole page of kRows; Scroll clamps the result.
    m_up->OnClick = [this](TResButton*) { Scroll(-kRows); };
    m_down->OnClick = [this](TResButton*) { Scroll(kRows); };
    m_previous->OnClick = [this](TResButton*) { ShowDay(m_day.addDays(-1)); };
    m_next->OnClick = [this](TResButton*) { ShowDay(m_day.addDays(1)); };
    m_csv->OnClick = [this](TResButton*) { Export(false); };
    m_pdf->OnClick = [this](TResButton*) { Export(true); };
    m_close->OnClick = [this](TResButton*) { Close(); };

    // The notice label is a child of the auction panel rather than of this screen, so it can show
    // while this screen is hidden.
    m_notice = new QLabel(auctionPanel);
    m_notice->setObjectName(QStringLiteral("JournalNotice"));
    m_notice->setGeometry(kNoticePlace);
    m_notice->setFont(ScreenFont(11, true));
    m_notice->setStyleSheet(QStringLiteral("color: rgb(255, 240, 120);"));
    m_notice->hide();

    // The header button is optional. When present, it starts out matching the panel's visibility,
    // and the event filter keeps it in step afterwards.
    if (m_headerButton) {
        m_headerButton->OnClick = [this](TResButton*) { Toggle(); };
        m_headerButton->setVisible(auctionPanel->isVisible());
    }
    auctionPanel->installEventFilter(this);
    // Queued: a win is noted before the window has filed its pending report, and the row's
    // confirm button depends on both.
    connect(
        &m_journal, &DealerJournal::WinsChanged, this,
        [this] {
            // New wins only change today's list, so a past day on display is left as it is.
            if (m_day == QDate::currentDate())
                Reload();
        },
        Qt::QueuedConnection);
    connect(&m_journal, &DealerJournal::Fault, this, &TWonLotsScreen::JournalFault);
    // The default chooser uses Qt's own dialog. ChooseFile is a public member and can be replaced.
    ChooseFile = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("保存先"), suggested, filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    // Fills the list for today, so it is ready before the first Open.
    Reload();
}

// Every button draws from the one sheet image m_buttons, and column selects its face.
TResButton* TWonLotsScreen::MakeButton(int column, const QRect& place) {
    auto* b = new TQEV2016OrgResButton(this);
    b->setGeometry(place);
    b->SetButtonCols(kColumnCount);
    b->SetButtonIndex(column);
    b->SetButtonDisablity(true);
    b->SetBitmap(m_buttons);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

bool TWonLotsScreen::eventFilter(QObject* watched, QEvent* event) {
    // The header button belongs to the auction screen: it comes and goes with its panel.
    if (watched == parent() && m_headerButton) {
        if (event->type() == QEvent::Show)
            m_headerButton->show();
        else if (event->type() == QEvent::Hide)
            m_headerButton->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void TWonLotsScreen::JournalFault(const QString& words) {
    m_status = words;
    m_notice->setText(words);
    // The notice label shows only while this screen is hidden; while it is visible, the same words
    // appear on the status line painted from m_status.
    m_notice->setVisible(!isVisible());
    m_notice->raise();
    update();
}

void TWonLotsScreen::Open() {
    // Opening always returns to today, whatever day was shown last.
    m_day = QDate::currentDate();
    Reload();
    m_notice->hide(); // its words stay on the screen's own status line
    show();
    raise();
}

void TWonLotsScreen::Close() {
    hide();
}

void TWonLotsScreen::Toggle() {
    if (isVisible())
        Close();
    else
        Open();
}

void TWonLotsScreen::ShowDay(const QDate& day) {
    // Invalid and future days are ignored, which stops the Next button at today.
    if (!day.isValid() || day > QDate::currentDate())
        return;
    m_day = day;
    // A newly chosen day starts at the top of its list.
    m_first = 0;
    Reload();
}

void TWonLotsScreen::Reload() {
    m_lots = m_day == QDate::currentDate() ? m_journal.TodayWins() : m_journal.ReadDay(m_day).wins;
    // Clamps m_first to the new list's last index. For example, m_first 20 with 8 lots becomes 7,
    // and an empty list gives 0.
    m_first = qBound(0, m_first, qMax(0, int(m_lots.size()) - 1));
    Refresh();
}

void TWonLotsScreen::Scroll(int rows) {
    // Clamps to the start of the last full page. With 40 lots, last is 25, so paging down from 20
    // lands on 25 rather than 35.
    const int last = qMax(0, int(m_lots.size()) - kRows);
    m_first = qBound(0, m_first + rows, last);
    Refresh();
}

void TWonLotsScreen::Refresh() {
    for (int i = 0; i < kRows; ++i) {
        const int index = m_first + i;
        // A confirm button shows only for an existing row with no answer yet, and only when
        // CanConfirm is set and accepts the lot.
        const bool can = index < m_lots.size() && m_lots.at(index).answer.isEmpty() && CanConfirm &&
                         CanConfirm(m_lots.at(index));
        m_confirm[size_t(i)]->setVisible(can);
    }
    m_up->setEnabled(m_first > 0);
    // Down stays enabled while lots remain past the shown page.
    m_down->setEnabled(m_first + kRows < m_lots.size());
    // Next is enabled only for days before today.
    m_next->setEnabled(m_day < QDate::currentDate());
    update();
}

void TWonLotsScreen::wheelEvent(QWheelEvent* event) {
    // Each wheel event moves three rows, whatever its size. A zero vertical delta counts as
    // downward.
    Scroll(event->angleDelta().y() > 0 ? -3 : 3);
    event->accept();
}

void TWonLotsScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Grey fills in when the skin image did not load.
    if (m_base.isNull())
        p.fillRect(rect(), QColor(136, 136, 136));
    else
        p.drawImage(0, 0, m_base);
    p.setFont(ScreenFont(18, true));
    p.setPen(Qt::white);
    QString title = m_day.toString(QStringLiteral("yyyy年M月d日"));
    if (!member.isEmpty())
        title += QStringLiteral("　会員 ") + member;
    p.drawText(QRect(200, 0, 800, 44), Qt::AlignRight | Qt::AlignVCenter, title);

    static const QStringList heads{QStringLiteral("落札時刻"),
                                   QStringLiteral("レーン"),
                                   QStringLiteral("出品番号"),
                                   QStringLiteral("車名"),
                                   QStringLiteral("価格(万円)"),
                                   QStringLiteral("回答"),
                                   QString()};
    p.setFont(ScreenFont(15, true));
    // Seven headings against eight column edges, so index c + 1 is always valid; the last heading
    // is blank, above the confirm buttons. Cells are inset 4 px on each side, and the price column
    // is right-aligned.
    for (int c = 0; c < heads.size(); ++c)
        p.drawText(QRect(kColumns[size_t(c)] + 4, 54, kColumns[size_t(c) + 1] - kColumns[size_t(c)] - 8, 28),
                   Qt::AlignVCenter | (c == 4 ? Qt::AlignRight : Qt::AlignLeft), heads.at(c));

    p.setFont(ScreenFont(16));
    // Stops at kRows or at the end of the list, whichever comes first.
    for (int i = 0; i < kRows && m_first + i < m_lots.size(); ++i) {
        const WonLot& w = m_lots.at(m_first + i);
        const int top = kRowsTop + i * kRowHeight;
        const QString car =
            w.modelYear.isEmpty() ? w.carName : w.modelYear + QStringLiteral("年 ") + w.carName;
        const QStringList cells{TimeOfDay(w.atMs),
                                LaneText(w.lane),
                                QStringLiteral("%1").arg(w.exhibit, 4, 10, QLatin1Char('0')),
                                car,
                                ManYenText(w.price),
                                AnswerText(w.answer)};
        for (int c = 0; c < cells.size(); ++c) {
            QColor ink(20, 30, 50);
            // The answer colour: "C" is green, no answer yet is red, and any other answer is grey.
            if (c == 5)
                ink = w.answer == "C"      ? QColor(20, 130, 60)
                      : w.answer.isEmpty() ? QColor(210, 40, 30)
                                           : QColor(90, 90, 90);
            p.setPen(ink);
            const QRect cell(kColumns[size_t(c)] + 4, top, kColumns[size_t(c) + 1] - kColumns[size_t(c)] - 8,
                             kRowHeight);
            p.drawText(cell, Qt::AlignVCenter | (c == 4 ? Qt::AlignRight : Qt::AlignLeft),
                       p.fontMetrics().elidedText(cells.at(c), Qt::ElideRight, cell.width()));
        }
    }
    // An empty day shows a message across the first three row heights.
    if (m_lots.isEmpty()) {
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRect(0, kRowsTop, width(), kRowHeight * 3), Qt::AlignCenter,
                   QStringLiteral("この日の落札はありません"));
    }

    // The sum and the pending count cover every lot of the day, not just the rows shown.
    qint64 sum = 0;
    int pending = 0;
    for (const WonLot& w : m_lots) {
        sum += w.price;
        pending += w.answer.isEmpty() ? 1 : 0;
    }
    p.setFont(ScreenFont(17, true));
    p.setPen(Qt::white);
    QString totals = QStringLiteral("落札 %1台　合計 %2万円").arg(m_lots.size()).arg(ManYenText(sum));
    if (pending > 0)
        totals += QStringLiteral("　未確認 %1台").arg(pending);
    p.drawText(QRect(20, kFooterLine - 6, 460, 26), Qt::AlignLeft | Qt::AlignVCenter, totals);
    p.setFont(ScreenFont(13));
    p.setPen(QColor(255, 240, 120));
    // The status text is elided from the left, so the end of a long saved path stays readable.
    p.drawText(QRect(480, kFooterLine - 6, 528, 26), Qt::AlignRight | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_status, Qt::ElideLeft, 528));
}

void TWonLotsScreen::Export(bool pdf) {
    // Suggests a file in the user's Documents folder, named after the shown day in ISO form, with
    // the extension chosen by the format.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name =
        QStringLiteral("落札_%1.%2")
            .arg(m_day.toString(Qt::ISODate), pdf ? QLatin1String("pdf") : QLatin1String("csv"));
    const QString path = ChooseFile
                             ? ChooseFile(QDir(folder).filePath(name),
                                          pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("CSV (*.csv)"))
                             : QString();
    // An empty path means the dealer cancelled or no chooser is set; the status line is left
    // unchanged.
    if (path.isEmpty())
        return;
    const bool ok = pdf ? ExportPdf(path) : ExportCsv(path);
    m_status = ok ? QStringLiteral("保存しました: ") + path : QStringLiteral("保存できませんでした: ") + path;
    update();
}

bool TWonLotsScreen::ExportCsv(const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(WinsCsv(m_lots));
    return file.commit();
}

bool TWonLotsScreen::ExportPdf(const QString& path) {
    // Reads the stored day for its other fields, then swaps in the lots held on screen, so the PDF
    // matches the list being shown.
    JournalDay day = m_journal.ReadDay(m_day);
    day.wins = m_lots;
    return WriteWonLotsPdf(path, day, member, PhotoOf);
}

} // namespace qev
