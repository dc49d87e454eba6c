// The board's HTTP side: one listening socket served by libmicrohttpd, a thread per connection,
// with limits on a request's headers, body, pace and total time, and on the requests an address
// sends. Routes go to the handler it is given; it knows nothing of the board.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string path;                          // without the query
    std::string address;                       // the client's, numeric
    std::map<std::string, std::string> query;  // decoded arguments, the first of each name
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string note;  // for the log line: why, when it is not a plain success
};

// Whether a route takes a body (a POST to the recordings) and so how it is rate-limited; asked
// once the headers are in, before the body is read.
using BodyRoute = bool (*)(const std::string& method, const std::string& path);
using HttpHandler = HttpResponse (*)(const HttpRequest& request);

constexpr int kRequestSeconds = 20;      // a request's headers and body must be in by then
constexpr int kIdleSeconds = 10;         // a connection that sends nothing this long is closed

// Binds host:port (port 0: a free one, put in boundPort) and starts serving. False with the
// reason when the address cannot be used.
bool StartHttpServer(const std::string& host, int port, BodyRoute takesBody, HttpHandler handler, int* boundPort,
                     std::string* error);
void StopHttpServer();
