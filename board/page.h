// The board as an HTML page: readable without scripts, every value from outside escaped, and laid
// out for a phone's screen as well as a desktop's. Holds no state.
#pragma once

#include <string>
#include <vector>

#include "board/http_server.h"
#include "board/store.h"

HttpResponse BoardPage(const ListQuery& query, const std::vector<Entry>& entries, std::int64_t total);
HttpResponse PageError(int status, const std::string& message);

// Text made safe to stand in HTML, in an element or a quoted attribute.
std::string EscapeHtml(const std::string& text);
