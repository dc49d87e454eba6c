// The board's page. Its only style is inline; a Content-Security-Policy lets the browser run no
// script and load nothing from elsewhere, whatever a name holds.
#include "board/page.h"

namespace {

// Builds the score board's HTML as one string and wraps it in a response. BoardPage joins a
// heading, a table with one Row per entry and the paging links; PageError puts a message in place
// of the table. Both pass their body through PageShell, which adds the head and this style, and
// then through Html, which sets the type and the policy header. Text is escaped where it is joined
// in, since neither PageShell nor Html escapes the body.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:0;padding:0 1em 2em;background:#0b0d17;color:#e8e8f0}"
    "h1{font-size:1.4em;margin:.8em 0 .2em}p{margin:.3em 0 .8em;color:#b8bcd0}"
    "a{color:#7fd4ff}.scroll{overflow-x:auto}"
    "table{border-collapse:collapse;width:100%;font-size:1em}"
    "th,td{padding:.45em .6em;text-align:left;white-space:nowrap;border-bottom:1px solid #2a2e45}"
    "th{color:#9aa0c0;font-weight:normal}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "@media (max-width:600px){body{padding:0 .4em 1em}th,td{padding:.4em .25em;font-size:.85em}.wide{display:none}}";

// Escapes the title but inserts the body as it stands, so a caller must have escaped any outside
// text in it.
std::string PageShell(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + EscapeHtml(title) + "</title><style>" + kStyle + "</style></head><body>\n" + body +
           "</body></html>\n";
}

HttpResponse Html(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.type = "text/html; charset=utf-8";
    response.body = std::move(body);
    // The policy starts from nothing allowed and opens inline styles alone, which the style
    // element in PageShell needs. An image, script or outside style sheet added to the page would
    // stay blocked until it is listed here.
    response.headers.emplace_back("Content-Security-Policy",
                                  "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'");
    return response;
}

// Keeps the reader's page size while offset and shape vary. The whole link is escaped at the end,
// which turns its '&' into "&amp;" for the href; escaping the result again would break it.
std::string Link(const ListQuery& query, std::int64_t offset, const std::string& shape)
{
    std::string link = "/?offset=" + std::to_string(offset) + "&limit=" + std::to_string(query.limit);
    if (!shape.empty()) {
        link += "&shape=" + shape;
    }
    return EscapeHtml(link);
}

std::string Row(const Entry& entry, const ListQuery& query)
{
    const std::string window = std::to_string(entry.windowWidth) + "\xC3\x97" + std::to_string(entry.windowHeight);
    // The cells must keep the order of the headings in BoardPage, and the "wide" class must sit on
    // the same columns in both, or a narrow screen hides a heading without its cells. The window
    // link starts at offset 0, since a place in this list means nothing in the list of one shape.
    return "<tr><td class=\"n\">" + std::to_string(entry.place) + "</td><td class=\"n\">" +
           std::to_string(entry.score) + "</td><td class=\"n\">" + std::to_string(entry.level) +
           "</td><td class=\"n wide\">" + std::to_string(entry.rows) + "</td><td>" + EscapeHtml(entry.name) +
           "</td><td>" + EscapeHtml(entry.date.substr(0, 10)) + "</td><td class=\"wide\"><a href=\"" +
           Link(query, 0, entry.shape) + "\">" + EscapeHtml(window) + " (" + EscapeHtml(entry.shape) +
           ")</a></td><td><a href=\"/api/v1/recordings/" + EscapeHtml(entry.id) + "\">file</a></td></tr>\n";
}

}  // namespace

// Works byte by byte and copies what it does not replace, so multi-byte UTF-8 characters come
// through whole.
std::string EscapeHtml(const std::string& text)
{
    std::string safe;
    for (const char c : text) {
        switch (c) {
        case '&': safe += "&amp;"; break;
        case '<': safe += "&lt;"; break;
        case '>': safe += "&gt;"; break;
        case '"': safe += "&quot;"; break;
        case '\'': safe += "&#39;"; break;
        default: safe += c;
        }
    }
    return safe;
}

HttpResponse BoardPage(const ListQuery& query, const std::vector<Entry>& entries, std::int64_t total)
{
    std::string body = "<h1>Vektrel score board</h1>\n<p>" + std::to_string(total) + (total == 1 ? " game" : " games");
    body += query.shape.empty() ? "" : " in windows of shape " + EscapeHtml(query.shape) + " (<a href=\"/\">every shape</a>)";
    body += ". Each was played again here from its recording to the score shown; anyone may download a "
            "recording and check it with <code>vektrel-sim --verify</code>.</p>\n";
    if (entries.empty()) {
        body += "<p>No game here yet.</p>\n";
    } else {
        body += "<div class=\"scroll\"><table>\n<tr><th>Place</th><th>Score</th><th>Level</th><th class=\"wide\">Rows</th>"
                "<th>Name</th><th>Date</th><th class=\"wide\">Window</th><th>Proof</th></tr>\n";
        for (const Entry& entry : entries) {
            body += Row(entry, query);
        }
        body += "</table></div>\n";
    }
    // The offset just past the last row shown, which is also where the next page begins. With
    // offset 40, 20 entries and a total of 75 it is 60, so there is a link onward to 60 and, at
    // limit 20, one back to 20.
    const std::int64_t shown = query.offset + static_cast<std::int64_t>(entries.size());
    if (query.offset > 0 || shown < total) {
        body += "<p>";
        if (query.offset > 0) {
            // An offset smaller than the limit would give a negative start, so offset 10 with
            // limit 20 goes back to 0.
            body += "<a href=\"" + Link(query, std::max<std::int64_t>(0, query.offset - query.limit), query.shape) +
                    "\">better scores</a> ";
        }
        if (shown < total) {
            body += "<a href=\"" + Link(query, shown, query.shape) + "\">more scores</a>";
        }
        body += "</p>\n";
    }
    return Html(200, PageShell("Vektrel score board", body));
}

HttpResponse PageError(int status, const std::string& message)
{
    HttpResponse response = Html(status, PageShell("Vektrel score board", "<h1>Vektrel score board</h1>\n<p>" +
                                                                             EscapeHtml(message) + "</p>\n"));
    // The note carries the message unescaped, apart from the HTML body.
    response.note = message;
    return response;
}
