#pragma once

#include "journal/journalentry.h"

#include <QDate>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;

namespace qev {

class DealerJournal;
class TResButton;

// 本日の落札: the day's won lots over the lanes, with their answers, count and sum; a lot whose
// report still waits can be confirmed here through the window's own confirmation path. It lies
// over the auction screen's lanes (the auction goes on underneath) and is opened and closed by a
// header button at the bar's left end, which shows only on the auction screen. Export to CSV and
// a PDF day report work on the day shown, which the day buttons change.
class TWonLotsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 15;
    static constexpr int kRowsTop = 82;
    static constexpr int kRowHeight = 34;
    // Column edges: time, lane, exhibit, car line, price, answer, confirm button.
    static constexpr std::array<int, 8> kColumns{16, 110, 170, 270, 660, 780, 898, 1008};

    // auctionPanel is the parent; headerButton (not owned) follows its visibility.
    TWonLotsScreen(DealerJournal& journal, QWidget* auctionPanel, TResButton* headerButton);

    // A live report waits for this lot (only then a confirm button shows).
    std::function<bool(const WonLot&)> CanConfirm;
    // The window's confirmation of a lot: the same single "CF:" as the report's own button.
    std::function<void(const WonLot&)> OnConfirm;
    // A file to write (suggested name, filter); empty when the dealer cancelled.
    std::function<QString(const QString& suggested, const QString& filter)> ChooseFile;
    // A picture of the lot for the day report; empty when none.
    std::function<QString(const WonLot&)> PhotoOf;
    QString member;

    void Open();
    void Close();
    void Toggle();
    void ShowDay(const QDate& day);
    QDate Day() const { return m_day; }
    const QList<WonLot>& Lots() const { return m_lots; }
    int FirstShown() const { return m_first; }
    QString StatusText() const { return m_status; }
    QLabel& Notice() { return *m_notice; }

    TResButton* ConfirmButton(int shownRow) const { return m_confirm.at(size_t(shownRow)); }
    TResButton* PreviousDayButton() const { return m_previous; }
    TResButton* NextDayButton() const { return m_next; }
    TResButton* CsvButton() const { return m_csv; }
    TResButton* PdfButton() const { return m_pdf; }
    TResButton* CloseButton() const { return m_close; }

    bool ExportCsv(const QString& path);
    bool ExportPdf(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reload();
    void Refresh();
    void Scroll(int rows);
    void Export(bool pdf);
    void JournalFault(const QString& words);
    TResButton* MakeButton(int column, const QRect& place);

    DealerJournal& m_journal;
    TResButton* m_headerButton;
    QImage m_base;
    QImage m_buttons;
    QDate m_day;
    QList<WonLot> m_lots;
    int m_first = 0;
    QString m_status;
    QLabel* m_notice = nullptr;
    std::array<TResButton*, kRows> m_confirm{};
    TResButton* m_up = nullptr;
    TResButton* m_down = nullptr;
    TResButton* m_previous = nullptr;
    TResButton* m_next = nullptr;
    TResButton* m_csv = nullptr;
    TResButton* m_pdf = nullptr;
    TResButton* m_close = nullptr;
};

} // namespace qev
