/*
 * Builds one member's alarm settings page as UTF-8 bytes. It starts with a fixed head and styles,
 * then a heading with the member number. Each lane gets a section with one table row and checkbox
 * per lot, in the catalogue's running order. The posting script comes last. The watched list is
 * first turned into a set of (lane, exhibit) pairs, so each row's ticked state is a single lookup.
 * Checkbox ids take the form watch-<lane index>-<exhibit>, which the script splits to rebuild the
 * JSON change it sends.
 */
#include "tools/auction-house/web/alarmpage.h"

#include <QSet>

namespace qev {

namespace {

// The page is built as UTF-8 bytes; the literals below are UTF-8 as this file is.
constexpr char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
    "<style>body{font-family:sans-serif;margin:12px;background:#f6f8fc;color:#222}"
    "h1{font-size:16px;color:#1e3c78}h2{font-size:14px;color:#1e3c78;margin:16px 0 4px}"
    "table{border-collapse:collapse;font-size:13px}th,td{padding:2px 10px;border-bottom:1px solid #dde3ef}"
    "th{background:#e6ecf8;text-align:left}td.no{text-align:right}"
    "#alarm-status{min-height:1.3em;font-size:13px;color:#1e3c78}</style>";

// The script documents the page's element ids for whoever drives it, so they travel with the page.
constexpr char kScript[] = R"JS(<script>
// Element ids, for whoever drives this page (runJavaScript):
//   watch-<lane>-<exhibit>  a lot's checkbox (lane 0 = A, 1 = B), checked while the lot is on the list.
//     A click sends the change; the box is disabled with data-state="saving" until the house has
//     answered. Then it is enabled again and data-state is "saved" (every box shows the house's list)
//     or "error" (the box is back to what the house keeps).
//   alarm-status  the last outcome in words.
// The house's list wins over what was clicked, except on boxes still waiting for their own answer.
'use strict';
(() => {
  const base = '/qevweb/alarm/' + document.body.dataset.member;
  const status = document.getElementById('alarm-status');
  const show = (list, answered) => {
    const on = new Set(list.watches.map((w) => 'watch-' + w.lane + '-' + w.exhibit));
    for (const box of document.querySelectorAll('input.watch')) {
      if (box === answered || box.dataset.state !== 'saving')
        box.checked = on.has(box.id);
    }
  };
  const reload = async (answered) => {
    const answer = await fetch(base + '/list', {cache: 'no-store'});
    if (answer.ok)
      show(await answer.json(), answered);
  };
  document.addEventListener('change', async (event) => {
    const box = event.target;
    if (!box.classList.contains('watch'))
      return;
    const [, lane, exhibit] = box.id.split('-');
    const on = box.checked;
    box.disabled = true;
    box.dataset.state = 'saving';
    let state = 'error';
    try {
      const answer = await fetch(base + '/watch', {
        method: 'POST',
        cache: 'no-store',
        headers: {'Content-Type': 'application/json'},
        body: JSON.stringify({lane: Number(lane), exhibit: Number(exhibit), on: on}),
      });
      const body = await answer.json();
      if (answer.ok) {
        state = 'saved';
        show(body, box);
        status.textContent = (on ? '登録しました: ' : '解除しました: ') + exhibit;
      } else {
        status.textContent = 'エラー: ' + (body.error || answer.status);
      }
    } catch (e) {
      status.textContent = 'エラー: 接続できません';
    }
    if (state !== 'saved') {
      box.checked = !on;
      try {
        await reload(box);
      } catch (e) {
        // the box stays as it was before the click
      }
    }
    box.dataset.state = state;
    box.disabled = false;
  });
})();
</script>
)JS";

// Escapes before encoding, so a model year or car name containing <, & or quotes cannot break the
// row; the numeric cells need no escaping because QByteArray::number yields only digits and a
// sign.
QByteArray Cell(const QString& text) {
    return "<td>" + text.toHtmlEscaped().toUtf8() + "</td>";
}

} // namespace

QByteArray AlarmPage::Html(int member, const QList<AuctionWebLane>& lanes, const CarCatalogue& catalogue,
                           const QList<AlarmWatch>& watched) {
    // Pairs make the row test a plain contains({l, exhibit}); repeated entries in watched collapse
    // into one.
    QSet<std::pair<int, int>> on;
    for (const AlarmWatch& w : watched)
        on.insert({w.lane, w.exhibit});
    // The same text goes into body's data-member, from which the script builds
    // /qevweb/alarm/<member>, and into the visible heading.
    const QByteArray memberText = QByteArray::number(member);
    QByteArray html = kHead;
    html += "<title>アラーム設定</title></head><body data-member=\"" + memberText +
            "\"><h1>アラーム設定 会員番号 " + memberText +
            "</h1><p>ウォッチする出品車にチェックを入れると、その車の順番が近づいたときにお知らせします。</p>"
            "<p id=\"alarm-status\" aria-live=\"polite\"></p>";
    // The 0-based index l, not the lane code, names sections and checkbox ids, so the lane the
    // script posts is the index ParseChange validates; the code only appears in the heading,
    // escaped.
    for (int l = 0; l < lanes.size(); ++l) {
        const QByteArray laneText = QByteArray::number(l);
        html += "<section id=\"lane-" + laneText + "\"><h2>レーン " + lanes[l].code.toHtmlEscaped().toUtf8() +
                "</h2><table><tr><th>出品番号</th><th>年式</th><th>車名</th><th>ウォッチ</th></tr>";
        // For lane 0 and exhibit 12 the box gets id watch-0-12, which the script splits on '-'
        // into lane 0 and exhibit 12.
        for (int exhibit : catalogue.RunningOrder(l, lanes[l].lots)) {
            const CatalogueLot lot = catalogue.Lot(exhibit);
            const QByteArray number = QByteArray::number(exhibit);
            html += "<tr><td class=\"no\">" + number + "</td>" + Cell(lot.modelYear) + Cell(lot.carName) +
                    "<td><input type=\"checkbox\" class=\"watch\" id=\"watch-" + laneText + '-' + number +
                    '"' + (on.contains({l, exhibit}) ? " checked" : "") + "></td></tr>";
        }
        html += "</table></section>";
    }
    // Appended last inside body, so document.body.dataset.member and the alarm-status element
    // already exist when the script runs immediately.
    html += kScript;
    html += "</body></html>";
    return html;
}

} // namespace qev
