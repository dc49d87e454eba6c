// How much one address may ask of the board: a bucket of requests per address that refills at a
// steady pace. Shared by the server's threads.
#pragma once

#include <string>

enum class RequestKind { Submission, Read };

// Takes one request from the address's bucket of that kind; false when it is empty (the answer is
// then 429). firstRefusal is set for the first refusal of a flood (the bucket has not been full
// since), so that a flood gives one line in the log, not one a request.
bool AllowRequest(const std::string& address, RequestKind kind, bool* firstRefusal);
