// The board's HTTP routes: the API and the page, over the service. Holds no state.
#pragma once

#include "board/http_server.h"

bool RouteTakesBody(const std::string& method, const std::string& path);
HttpResponse Route(const HttpRequest& request);

// {"error": message}, escaped, with anything that is not UTF-8 replaced.
std::string ErrorJson(const std::string& message);
