// The API under /api/v1 and the page at /. A submission is judged here only as far as its first
// line: the check itself is the workers'.
#include "board/routes.h"

#include <nlohmann/json.hpp>

#include "board/log.h"
#include "board/page.h"
#include "board/service.h"
#include "record/script.h"

namespace {

// Turns a parsed request into a response. Route picks a handler by path and method: Submit hands a
// recording to the service, Scores lists games as JSON or as the page, and Download returns one
// recording's bytes. Bad input is answered before the service is called. When the database fails,
// its own message goes to the log and the client gets a general 503. Nothing here is kept between
// requests.
constexpr const char* kRecordings = "/api/v1/recordings";
constexpr const char* kScores = "/api/v1/scores";
constexpr std::int64_t kMostPerPage = 1000;

std::string Dump(const nlohmann::json& value)
{
    // Bytes that are not valid UTF-8 are replaced; the library's default would throw on them, and
    // a name or message may hold text from outside.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

HttpResponse Json(int status, const nlohmann::json& value, const std::string& note = {})
{
    HttpResponse response;
    response.status = status;
    response.body = Dump(value) + "\n";
    response.note = note;
    return response;
}

// Gives the same message to the client and to the note, so it should hold nothing that is meant
// for the log alone.
HttpResponse Error(int status, const std::string& message)
{
    return Json(status, nlohmann::json{{"error", message}}, message);
}

nlohmann::json EntryJson(const Entry& entry)
{
    // Each inner pair starts with a string, which makes the library build an object and not an
    // array. The reason for a refusal is not among the fields.
    return {{"place", entry.place},
            {"id", entry.id},
            {"score", entry.score},
            {"level", entry.level},
            {"rows", entry.rows},
            {"name", entry.name},
            {"date", entry.date},
            {"window", std::to_string(entry.windowWidth) + "x" + std::to_string(entry.windowHeight)},
            {"shape", entry.shape},
            {"submitted", entry.submitted},
            {"recording", std::string(kRecordings) + "/" + entry.id}};
}

// The first line a recording starts with, before anything else is read of it.
bool LooksLikeRecording(const std::string& body)
{
    return body.starts_with(std::string(kRecordingFormatName) + " ");
}

HttpResponse Submit(const HttpRequest& request)
{
    // An empty body would fail the next test as well; testing it first gives the sender a clearer
    // answer.
    if (request.body.empty()) {
        return Error(422, "the body is empty: send a game's recording");
    }
    if (!LooksLikeRecording(request.body)) {
        return Error(422, "not a recording: its first line is not '" + std::string(kRecordingFormatName) + " N'");
    }
    const auto name = request.query.find("name");
    const SubmitResult result = SubmitRecording(request.body, name == request.query.end() ? std::string() : name->second);
    // A new game gives 201 and one already on the board 200, both with its entry. Refused is the
    // recording's fault and gives 422; NotChecked gives 503, as no verdict was reached.
    // Unavailable leaves the switch for the database answer below.
    switch (result.status) {
    case SubmitStatus::Proven: {
        nlohmann::json body = EntryJson(result.entry);
        return Json(result.added ? 201 : 200, body,
                    result.entry.id + " score " + std::to_string(result.entry.score) + " place " +
                        std::to_string(result.entry.place) + (result.added ? "" : " (sent before)"));
    }
    case SubmitStatus::Refused:
        return Error(422, result.error);
    case SubmitStatus::NotChecked:
        return Error(503, result.error);
    case SubmitStatus::Unavailable:
        break;
    }
    LogLine("database: " + result.error);
    HttpResponse response = Error(503, "the board's database is not answering; send it again later");
    // Tells the client to wait 5 seconds before it sends the recording again.
    response.headers.emplace_back("Retry-After", "5");
    return response;
}

// A whole number from 0 to most, or the fallback when absent; false when present and bad.
bool Argument(const HttpRequest& request, const char* name, std::int64_t most, std::int64_t* value)
{
    const auto found = request.query.find(name);
    if (found == request.query.end() || found->second.empty()) {
        return true;
    }
    return ParseNumber(found->second, *value) == NumberStatus::Ok && *value >= 0 && *value <= most;
}

// limit, offset and shape from the query; empty, or what is wrong.
std::string ReadListQuery(const HttpRequest& request, ListQuery* query)
{
    // Argument lets 0 through because an offset may be 0, so a limit of 0 is refused here. An
    // absent or empty limit keeps the value ListQuery starts with.
    if (!Argument(request, "limit", kMostPerPage, &query->limit) || query->limit == 0) {
        return "limit must be a whole number from 1 to " + std::to_string(kMostPerPage);
    }
    // The bound of 2 to the power 40 leaves ample room in 64 bits for adding a page of at most
    // 1000 rows to the offset.
    if (!Argument(request, "offset", std::int64_t(1) << 40, &query->offset)) {
        return "offset must be a whole number, 0 or more";
    }
    if (const auto shape = request.query.find("shape"); shape != request.query.end() && !shape->second.empty()) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        const std::size_t colon = shape->second.find(':');
        // The colon is tested first, since the substr calls need a real position. A second colon
        // lands in the height, which then has to parse as a number.
        const bool good = colon != std::string::npos &&
                          ParseNumber(std::string_view(shape->second).substr(0, colon), width) == NumberStatus::Ok &&
                          ParseNumber(std::string_view(shape->second).substr(colon + 1), height) == NumberStatus::Ok &&
                          width > 0 && height > 0;
        if (!good) {
            return "shape must be W:H, a window's width and height (4:3 for 640x480)";
        }
        // Settle stores shapes through the same function, so a request for 640:480 finds the games
        // kept as 4:3.
        query->shape = WindowShape(width, height);
    }
    return {};
}

// One path serves both the page and the API; the flag changes only the form of the answer, errors
// included.
HttpResponse Scores(const HttpRequest& request, bool page)
{
    ListQuery query;
    if (const std::string wrong = ReadListQuery(request, &query); !wrong.empty()) {
        return page ? PageError(400, wrong) : Error(400, wrong);
    }
    std::vector<Entry> entries;
    std::int64_t total = 0;
    std::string error;
    if (!ListScores(query, &entries, &total, &error)) {
        LogLine("database: " + error);
        const std::string message = "the board's database is not answering; try again later";
        return page ? PageError(503, message) : Error(503, message);
    }
    if (page) {
        return BoardPage(query, entries, total);
    }
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& entry : entries) {
        list.push_back(EntryJson(entry));
    }
    return Json(200, {{"total", total}, {"offset", query.offset}, {"limit", query.limit}, {"shape", query.shape},
                      {"entries", list}});
}

HttpResponse Download(const std::string& id)
{
    // An id is 24 lowercase hex digits. Anything else skips the database, leaves found false and
    // ends in the same 404 as an unknown id.
    const bool wellFormed = id.size() == 24 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    std::string bytes;
    bool found = false;
    std::string error;
    if (wellFormed && !FindRecording(id, &bytes, &found, &error)) {
        LogLine("database: " + error);
        return Error(503, "the board's database is not answering; try again later");
    }
    if (!found) {
        // Cuts the id to 40 characters, so a very long path is not echoed in full.
        return Error(404, "no recording on this board has the id " + id.substr(0, 40));
    }
    HttpResponse response;
    response.type = "text/plain; charset=utf-8";
    response.body = std::move(bytes);
    // Only a well-formed id gets this far, so no quote or line break can enter the header.
    response.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + id + ".vrec\"");
    return response;
}

}  // namespace

// Must name the same method and path that Route hands to Submit, the one handler that reads a
// body.
bool RouteTakesBody(const std::string& method, const std::string& path)
{
    return method == "POST" && path == kRecordings;
}

HttpResponse Route(const HttpRequest& request)
{
    const std::string prefix = std::string(kRecordings) + "/";
    // HEAD is routed as GET and gets the full response, body included.
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (request.path == kRecordings) {
        return request.method == "POST" ? Submit(request) : Error(405, "send a recording with POST");
    }
    if (request.path == kScores || request.path == "/") {
        return get ? Scores(request, request.path == "/") : Error(405, "this is read with GET");
    }
    // The prefix ends in a slash, so "/api/v1/recordingsX" falls through to the last 404. With
    // nothing after the slash, Download gets an empty id and answers 404 too.
    if (request.path.starts_with(prefix)) {
        return get ? Download(request.path.substr(prefix.size())) : Error(405, "this is read with GET");
    }
    return Error(404, "no such page");
}

// Gives errors raised outside Route the same JSON form as Error, but without the newline that Json
// adds.
std::string ErrorJson(const std::string& message)
{
    return Dump(nlohmann::json{{"error", message}});
}
