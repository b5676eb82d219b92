#include "journal/dealerjournal.h"
#include "journal/journalexport.h"
#include "journal/journalstore.h"
#include "tools/qev-tool/commands.h"

namespace qev {

// A day of the dealer's record (today unless --date), read while the program may be writing it:
// plain lines, the won lots as CSV (as the screen exports them), or everything as JSON.
int RunJournalCommand(ToolContext& context) {
    const QByteArray usage = "usage: qev-tool journal [--date YYYY-MM-DD] [--csv|--json] [--file PATH]\n";
    QDate day = QDate::currentDate();
    QString path = DealerJournal::DefaultPath();
    enum { Text, Csv, Json } format = Text;
    for (qsizetype i = 0; i < context.args.size(); ++i) {
        const QByteArray& a = context.args.at(i);
        if (a == "--csv" && format == Text) {
            format = Csv;
        } else if (a == "--json" && format == Text) {
            format = Json;
        } else if (a == "--date" && i + 1 < context.args.size()) {
            day = QDate::fromString(QString::fromLatin1(context.args.at(++i)), Qt::ISODate);
            if (!day.isValid()) {
                context.err.write(usage);
                return 2;
            }
        } else if (a == "--file" && i + 1 < context.args.size()) {
            path = QString::fromLocal8Bit(context.args.at(++i));
        } else {
            context.err.write(usage);
            return 2;
        }
    }
    JournalStore store(path);
    if (!store.OpenForReading()) {
        context.err.write("cannot read the record: " + store.LastError().toLocal8Bit() + '\n');
        return 1;
    }
    const JournalDay record = store.ReadDay(day);
    context.out.write(format == Csv    ? WinsCsv(record.wins)
                      : format == Json ? DayJson(record)
                                       : DayText(record));
    return 0;
}

} // namespace qev
