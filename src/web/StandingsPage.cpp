/*
 * Builds what the live standings page is served from: the HTML frame, its script, the JSON with
 * the data and a tag for that JSON. The HTML carries only the title and empty tables; the script
 * fetches the JSON repeatedly and fills them in the browser. Table texts start as code page 932
 * and turn into UTF-8 on their way into the JSON. The JSON names the column index of each role,
 * and the script finds its cells by these, so a change of role names or element ids has to be made
 * on both sides.
 */
#include "web/StandingsPage.h"

#include "results/DantaiResults.h"
#include "results/KojinResults.h"
#include "sheet/Cp932.h"

#include <cstdio>
#include <vector>

namespace sp::web {
namespace {

// Code page 932 text as UTF-8; ASCII needs no decoding.
void appendUtf8String(std::string& out, std::string_view cp932)
{
    // A double-byte character can have a second byte below 0x80, but its first byte is always
    // above, so one high byte is enough to send the whole text to the decoder.
    bool ascii = true;
    for (const char c : cp932)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        appendJsonString(out, cp932);
    else
        appendJsonString(out, cp932::toUtf8(cp932));
}

void appendInt(std::string& out, int v)
{
    out += std::to_string(v);
}

void appendIntArray(std::string& out, const std::vector<int>& values)
{
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        appendInt(out, values[i]);
    }
    out += ']';
}

// One role of a column: its JSON name and index.
struct Role {
    // Written between quotes without escaping, so it must be plain text with no quote or
    // backslash.
    const char* name;
    int col;
};

// The column headings and the rows of a results table, cell texts by cellText.
template <class CellText> void appendTable(std::string& out, const TextTable& table, const CellText& cellText)
{
    const int cols = table.colCount();
    out += "\"columns\":[";
    for (int c = 0; c < cols; ++c) {
        if (c)
            out += ',';
        // Headings come straight from row 0; only the rows below go through cellText.
        appendUtf8String(out, table.cell(c, 0));
    }
    out += "],\"rows\":[";
    // Starts below the heading row, so a table with nothing else gives an empty rows array.
    for (int r = 1; r < table.rowCount(); ++r) {
        if (r > 1)
            out += ',';
        out += '[';
        for (int c = 0; c < cols; ++c) {
            if (c)
                out += ',';
            appendUtf8String(out, cellText(table, c, r));
        }
        out += ']';
    }
    out += ']';
}

// Every entry begins with a comma, so this must follow another member of an object that is still
// open.
void appendRoles(std::string& out, std::initializer_list<Role> roles)
{
    for (const Role& role : roles) {
        out += ",\"";
        out += role.name;
        out += "\":";
        appendInt(out, role.col);
    }
}

// The individual table's columns after the activation run (the work column gone): layout A
// for up to four games, layout B (15 columns) for six.
void appendKojin(std::string& out, const Standings& s)
{
    const TextTable& t = s.kojin;
    out += '{';
    appendTable(out, t, [](const TextTable& table, int c, int r) { return kojinCellText(table, c, r); });
    // The column count alone tells the layouts apart; nothing else in Standings is asked.
    const bool six = t.colCount() == 15;
    // Layout A has seven columns besides the games: four before them and three after. Eleven
    // columns thus give 4 games, in columns 4 to 7; a narrower table than seven counts as no
    // games.
    const int games = six ? 6 : std::max(0, t.colCount() - 7);
    std::vector<int> gameCols;
    for (int g = 0; g < games; ++g)
        gameCols.push_back(six ? 4 + g + g / 3 : 4 + g);
    // The first of the three columns after the games. With 4 games it is 8, so handicap is 9 and
    // total 10; in layout B they are 12, 13 and 14, which leaves column 11 without a role.
    const int scratch = six ? 12 : games + 4;
    appendRoles(out, {{"rank", 0},
                      {"lane", 1},
                      {"club", 2},
                      {"name", 3},
                      {"scratch", scratch},
                      {"handicap", scratch + 1},
                      {"total", scratch + 2}});
    out += ",\"games\":";
    appendIntArray(out, gameCols);
    out += ",\"notes\":[";
    for (std::size_t i = 0; i < s.marks.panels.size(); ++i) {
        if (i)
            out += ',';
        appendUtf8String(out, s.marks.panels[i]);
    }
    out += "]}";
}

// The team table has one layout, so its column positions are constants. The caller checks
// hasDantai first.
void appendDantai(std::string& out, const TextTable& t)
{
    out += '{';
    appendTable(out, t, [](const TextTable& table, int c, int r) { return dantaiCellText(table, c, r); });
    appendRoles(out, {{"rank", 0}, {"name", 1}, {"pins", 2}, {"members", 3}, {"average", 4}, {"perGame", 5}});
    out += '}';
}

// Replaces every occurrence of marker, which must not be empty. The search resumes behind the
// inserted text, so a marker contained in by is neither replaced again nor able to keep the loop
// running.
std::string replaced(std::string_view text, std::string_view marker, std::string_view by)
{
    std::string out(text);
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + by.size()))
        out.replace(at, marker.size(), by);
    return out;
}

// The markers are filled in by standingsPageHtml(); @TITLE@ stands both in the title element and
// in the heading. The script looks up the ids of the inputs, notes and tables and relies on each
// table having a thead and one tbody. A closing parenthesis directly followed by a double quote
// would end the literal.
constexpr std::string_view kPage = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>@TITLE@ 成績速報</title>
<style>
body{margin:0;font-family:"IPAPGothic","Hiragino Sans","Noto Sans JP",sans-serif;background:#f4f5f7;color:#111;font-size:16px}
header{background:#12345a;color:#fff;padding:10px 12px}
h1{font-size:1.15em;margin:0 0 4px}
#updated{margin:0;font-size:.9em}
#state{margin:4px 0 0;font-size:.85em;color:#ffd54a}
#state:empty{display:none}
nav{display:flex;gap:8px;padding:8px 12px}
nav a{flex:1;text-align:center;background:#fff;border:1px solid #bbb;border-radius:6px;padding:8px;color:#12345a;text-decoration:none;font-weight:bold}
.find{padding:0 12px 8px}
#search{width:100%;box-sizing:border-box;font-size:1.05em;padding:10px;border:1px solid #888;border-radius:6px}
section{padding:0 12px 16px}
h2{font-size:1.05em;margin:12px 0 6px}
.note{font-size:.85em;color:#444;margin:4px 0}
.scroll{overflow-x:auto;background:#fff;border:1px solid #ccc;border-radius:6px}
table{border-collapse:collapse;width:100%;white-space:nowrap}
th,td{padding:6px 8px;border-bottom:1px solid #e2e2e2;text-align:right}
th{background:#e8ecf2;font-size:.85em;position:sticky;top:0}
td.rank{font-weight:bold}
td.name,th.name{text-align:left;white-space:normal}
td.name small{display:block;color:#555;font-size:.8em}
td.total{font-weight:bold;font-size:1.05em}
td.game{color:#333;font-size:.9em}
</style>
</head>
<body>
<header>
<h1 id="title">@TITLE@</h1>
<p id="updated">読み込んでいます…</p>
<p id="state"></p>
</header>
<nav><a href="#kojin">個人成績</a><a href="#dantai">団体成績</a></nav>
<div class="find"><input id="search" type="search" placeholder="氏名で検索" aria-label="氏名で検索" autocomplete="off"></div>
<section><h2 id="kojin">個人成績</h2><p class="note" id="kojin-note"></p>
<div class="scroll"><table id="kojin-table"><thead></thead><tbody></tbody></table></div></section>
<section><h2 id="dantai">団体成績</h2><p class="note" id="dantai-note"></p>
<div class="scroll"><table id="dantai-table"><thead></thead><tbody></tbody></table></div></section>
<noscript><p>このページの表示には JavaScript を有効にしてください。</p></noscript>
<script src="@SCRIPT@" defer></script>
</body>
</html>
)";

// poll() sends the last ETag back: a 200 reply replaces data and redraws, a 304 leaves the tables
// alone. The next poll is scheduled only after the current one has finished or failed, so requests
// never overlap. Names and query both pass through key(), which folds full and half width, drops
// spaces and ignores case. Each row is an array with a tr() function added, so elements are built
// only for the at most 300 rows shown. Texts enter through textContent and are never parsed as
// HTML.
constexpr std::string_view kScript = R"('use strict';
(function () {
  const POLL = @POLL@;
  const LIMIT = 300;
  let etag = null;
  let data = null;
  const $ = (id) => document.getElementById(id);
  const trim = (s) => s.replace(/^[\s\u3000]+|[\s\u3000]+$/g, '');
  const key = (s) => s.normalize('NFKC').replace(/[\s\u3000]+/g, '').toLowerCase();

  function cell(tr, text, cls, tag) {
    const td = document.createElement(tag || 'td');
    if (cls) td.className = cls;
    td.textContent = text;
    tr.appendChild(td);
    return td;
  }

  function fill(table, head, rows, query, nameCol, note, unit) {
    const thead = table.tHead;
    const tbody = table.tBodies[0];
    const tr = document.createElement('tr');
    head.forEach(([text, cls]) => cell(tr, trim(text), cls, 'th'));
    thead.replaceChildren(tr);
    const found = query ? rows.filter((r) => key(r[nameCol]).includes(query)) : rows;
    const shown = found.slice(0, LIMIT);
    const frag = document.createDocumentFragment();
    shown.forEach((r) => frag.appendChild(r.tr()));
    tbody.replaceChildren(frag);
    let text = '';
    if (query) text = found.length ? found.length + ' ' + unit + ' 見つかりました。' : '見つかりません。';
    if (shown.length < found.length) text += '上位 ' + LIMIT + ' ' + unit + 'を表示しています（全 ' + found.length + ' ' + unit + '）。';
    note.textContent = text;
  }

  function renderKojin(k, query) {
    const table = $('kojin-table');
    if (!k) { table.tHead.replaceChildren(); table.tBodies[0].replaceChildren(); $('kojin-note').textContent = 'まだありません。'; return; }
    const head = [[k.columns[k.rank], ''], [k.columns[k.name], 'name'], [k.columns[k.total], '']]
      .concat(k.games.map((g) => [k.columns[g], '']));
    const rows = k.rows.map((r) => Object.assign([...r], { tr: () => {
      const tr = document.createElement('tr');
      cell(tr, trim(r[k.rank]), 'rank');
      const name = cell(tr, trim(r[k.name]), 'name');
      const club = document.createElement('small');
      club.textContent = trim(r[k.club]);
      name.appendChild(club);
      cell(tr, trim(r[k.total]), 'total');
      k.games.forEach((g) => cell(tr, trim(r[g]), 'game'));
      return tr;
    } }));
    fill(table, head, rows, query, k.name, $('kojin-note'), '人');
  }

  function renderDantai(d, query) {
    const table = $('dantai-table');
    if (!d) { table.tHead.replaceChildren(); table.tBodies[0].replaceChildren(); $('dantai-note').textContent = 'まだありません。'; return; }
    const cols = [[d.rank, 'rank'], [d.name, 'name'], [d.pins, 'total'], [d.members, ''], [d.average, ''], [d.perGame, '']];
    const head = cols.map(([c, cls]) => [d.columns[c], cls === 'name' ? 'name' : '']);
    const rows = d.rows.map((r) => Object.assign([...r], { tr: () => {
      const tr = document.createElement('tr');
      cols.forEach(([c, cls]) => cell(tr, trim(r[c]), cls));
      return tr;
    } }));
    fill(table, head, rows, query, d.name, $('dantai-note'), 'チーム');
  }

  function render() {
    if (!data) return;
    const query = key($('search').value);
    $('title').textContent = data.title;
    document.title = data.title + ' 成績速報';
    $('updated').textContent = data.updated ? '最終更新 ' + data.updated : '';
    renderKojin(data.kojin, query);
    renderDantai(data.dantai, query);
  }

  async function poll() {
    try {
      const headers = etag ? { 'If-None-Match': etag } : {};
      const reply = await fetch('@JSON@', { headers, cache: 'no-store' });
      if (reply.status === 200) {
        data = await reply.json();
        etag = reply.headers.get('ETag');
        render();
        $('state').textContent = '';
      } else if (reply.status === 304) {
        $('state').textContent = '';
      } else {
        $('state').textContent = '成績はまだ公開されていません。';
      }
    } catch (e) {
      $('state').textContent = '接続できません。再接続しています…';
    }
    setTimeout(poll, POLL);
  }

  $('search').addEventListener('input', render);
  poll();
})();
)";

} // namespace

// Works in one pass, so the ampersands it writes are not escaped again. Both kinds of quote are
// covered, which lets the result stand in an attribute value as well as in text. Bytes of
// multi-byte characters are all 0x80 or above and pass unchanged.
std::string htmlEscaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends utf8 as a complete JSON string, quotes included. Bytes that need no escape are gathered
// into runs and copied together. Angle brackets and ampersands are escaped too, though JSON does
// not ask for it, so that the text cannot form markup if the JSON is placed in HTML.
void appendJsonString(std::string& out, std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0; // start of the bytes that go as they are
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // U+2028 is E2 80 A8 and U+2029 is E2 80 A9; the mask drops the last bit so that one test
        // matches both. The length check comes first and keeps a sequence cut short at the end
        // from being read past.
        const bool lineSeparator = b == 0xE2 && i + 2 < utf8.size() &&
                                   static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                                   (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xA8;
        if (b >= 0x20 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&' && !lineSeparator)
            continue;
        // The waiting run has to go out before the escape, or the text would change its order.
        out.append(utf8, run, i - run);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (lineSeparator) {
            // U+2028 and U+2029 end a line in older script engines.
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Passes the two remaining bytes of the separator, so the next run starts after the
            // whole character.
            i += 2;
        } else {
            const char escape[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
            out.append(escape, sizeof escape);
        }
        run = i + 1;
    }
    // The last run has no escape after it to write it out; it may be empty.
    out.append(utf8, run, utf8.size() - run);
    out += '"';
}

std::string standingsJson(const Standings& s)
{
    std::string out;
    // A rough size to save reallocations, not a limit. A missing table counts as 0 through its
    // flag: 100 individual rows and 20 team rows reserve 256 + 16000 + 1600 = 17856 bytes.
    out.reserve(256 + std::size_t(s.hasKojin) * s.kojin.rowCount() * 160 +
                std::size_t(s.hasDantai) * s.dantai.rowCount() * 80);
    out += "{\"title\":";
    appendUtf8String(out, s.title);
    out += ",\"updated\":";
    appendUtf8String(out, s.updated);
    // A missing table becomes null rather than an empty object; the script tests for that and
    // shows a note instead of rows.
    out += ",\"kojin\":";
    if (s.hasKojin)
        appendKojin(out, s);
    else
        out += "null";
    out += ",\"dantai\":";
    if (s.hasDantai)
        appendDantai(out, s.dantai);
    else
        out += "null";
    out += "}";
    return out;
}

std::string entityTag(std::string_view body)
{
    // FNV-1a, 64 bits: cheap, and a change of any byte changes the tag.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : body) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise be
        // sign-extended and flip the upper bits of h as well.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    // The quotes belong to the tag, as HTTP requires of an ETag. With 16 zero-padded digits and
    // the terminating null it takes 19 of the 24 bytes.
    char tag[24];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(h));
    return tag;
}

std::string standingsPageHtml(std::string_view title)
{
    // The title goes in last, so a title that happens to contain @SCRIPT@ is left as it is. The
    // path is inserted unescaped and must be fit for a quoted attribute.
    const std::string page = replaced(kPage, "@SCRIPT@", kScriptPath);
    // The title arrives in code page 932 and is decoded before escaping, because htmlEscaped()
    // works on UTF-8.
    return replaced(page, "@TITLE@", htmlEscaped(cp932::toUtf8(title)));
}

std::string_view standingsPageScript()
{
    // Built on the first call and kept until the program ends, so the returned view stays valid.
    // The interval becomes a bare number in the script, while the path lands inside single quotes
    // and so must not contain one.
    static const std::string script =
        replaced(replaced(kScript, "@POLL@", std::to_string(kPollMilliseconds)), "@JSON@", kJsonPath);
    return script;
}

} // namespace sp::web
