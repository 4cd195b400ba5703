#pragma once

#include "web/Standings.h"

#include <cstdint>
#include <string>
#include <string_view>

// The network page's resources, made from the standings without any computation of their own:
// the JSON the page polls, the page itself and its script. All of them are UTF-8.
namespace sp::web {

// Text for an HTML element or a quoted attribute: & < > " ' as character references.
std::string htmlEscaped(std::string_view utf8);

// A JSON string literal with its quotes. Besides the quote, the backslash and the control
// characters, < > & and the line and paragraph separators are written as \u escapes, so the
// text stays inert wherever it lands.
void appendJsonString(std::string& out, std::string_view utf8);

// The standings as JSON (UTF-8): title, updated, and for each table shown its column
// headings, its rows of cell texts exactly as the result windows draw them (kojinCellText,
// dantaiCellText, before alignment) and the columns that hold rank, name, affiliation, totals
// and games; a table not shown is null.
std::string standingsJson(const Standings& standings);

// A strong entity tag for a body: the same bytes always give the same tag.
std::string entityTag(std::string_view body);

// The page: Japanese, UTF-8, for phones; title is the competition's file name (code page 932).
std::string standingsPageHtml(std::string_view title);

// The page's script: it polls the JSON with If-None-Match and redraws on a change.
std::string_view standingsPageScript();

// How often the page polls, in milliseconds.
constexpr int kPollMilliseconds = 1000;

// The page's routes.
inline constexpr std::string_view kPagePath = "/";
inline constexpr std::string_view kJsonPath = "/standings.json";
inline constexpr std::string_view kScriptPath = "/standings.js";

} // namespace sp::web
