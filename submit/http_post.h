// One HTTP(S) POST through libcurl, the only place the game uses it: blocking, so only the board's
// sender thread calls it.
#pragma once

#include <string>

struct HttpAnswer {
    bool reached = false;  // an HTTP answer came back
    long status = 0;
    std::string body;      // at most 64 KiB of it
    std::string error;     // not reached: why, one line
};

// POSTs body to url (http or https only, no redirects followed), within timeoutSeconds.
HttpAnswer PostBody(const std::string& url, const std::string& body, long timeoutSeconds);

// Text made safe for a URL's query (percent-encoded).
std::string EscapeForQuery(const std::string& text);
