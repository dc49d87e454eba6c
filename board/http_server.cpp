// The HTTP server on libmicrohttpd. Each request is read into a RequestState: the rate limit and
// the body's announced size are judged as soon as its headers are in, before any body is read;
// the body is taken up to kMaxRecordingBody. A reaper thread closes connections whose request
// has not come whole within kRequestSeconds, so that a client trickling bytes holds nothing long.
#include "board/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "board/log.h"
#include "board/rate_limit.h"
#include "board/routes.h"
#include "board/service.h"

namespace {

constexpr std::size_t kHeaderBytes = 16 * 1024;    // the request line and headers fit in this
constexpr unsigned kMostConnections = 512;
// Sixteen addresses at this limit (16 x 32 = 512) fill kMostConnections, so one address can hold
// at most a sixteenth of the connections.
constexpr unsigned kMostConnectionsPerAddress = 32;
constexpr std::size_t kMostBodyBytesAtOnce = std::size_t(1) << 30;  // all bodies being received

// One connection, from its accept to its close.
struct Connection {
    // The descriptor is libmicrohttpd's to close; here it serves the reaper's shutdown().
    int fd = -1;
    std::string address;
    std::chrono::steady_clock::time_point since;  // when the request being read began
    bool busy = false;    // a whole request is being answered: not the client's time
    // The entry stays in connections until the library reports the close. Without this mark, each
    // scan in between would shut the socket down and log it again.
    bool reaped = false;
};

// One request, from its headers to its answer.
struct RequestState {
    HttpRequest request;
    bool takesBody = false;
    bool overflowed = false;
    std::size_t counted = 0;  // bytes of this body counted in bodyBytes
};

struct MHD_Daemon* server = nullptr;
// Both function pointers are set by StartHttpServer before the library starts its threads, so the
// callbacks read them without a lock.
BodyRoute routeTakesBody = nullptr;
HttpHandler handle = nullptr;
// The sum of counted over the live requests, changed by several connection threads at once. What a
// request has in counted is given back once: in Answer when its body is dropped, otherwise in
// Completed.
std::atomic<std::size_t> bodyBytes{0};

// Guards connections, reaperStop, and the busy, since and reaped fields of each entry. An entry's
// fd and address are set before it is inserted and do not change afterwards, so they need no
// guard.
std::mutex connectionMutex;
std::unordered_set<Connection*> connections;
std::condition_variable reaperWake;
bool reaperStop = false;
std::thread reaper;

// Gives "?" for a null address or a family other than IPv4 and IPv6. The result is also the key
// given to the rate limit, so such clients count as one address.
std::string NumericAddress(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "?";
    if (address != nullptr && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address != nullptr && address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

// Finds the entry that NoteConnection stored as the socket's context. Null when there is none,
// which callers must check.
Connection* ConnectionOf(struct MHD_Connection* connection)
{
    const union MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? static_cast<Connection*>(info->socket_context) : nullptr;
}

// The context here belongs to the connection and outlasts its requests. It is a different slot
// from the context of Answer and Completed, which holds one request's RequestState.
void NoteConnection(void*, struct MHD_Connection* connection, void** context, enum MHD_ConnectionNotificationCode code)
{
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* state = new Connection;
        const union MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const union MHD_ConnectionInfo* from = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        state->fd = fd != nullptr ? fd->connect_fd : -1;
        state->address = NumericAddress(from != nullptr ? from->client_addr : nullptr);
        state->since = std::chrono::steady_clock::now();
        // The entry is filled in before the lock is taken, so the reaper can see it only complete.
        std::lock_guard<std::mutex> hold(connectionMutex);
        connections.insert(state);
        *context = state;
        return;
    }
    // Closed: taken out under the lock before its socket closes, so the reaper never touches a
    // descriptor number that another connection may get next.
    auto* state = static_cast<Connection*>(*context);
    std::lock_guard<std::mutex> hold(connectionMutex);
    connections.erase(state);
    delete state;
    *context = nullptr;
}

// The library's idle timeout starts again whenever bytes arrive, so a client sending one byte
// every 5 s would stay under kIdleSeconds (10). The scan measures from since instead, which
// arriving bytes do not move, and such a client is cut off soon after 20 s.
void Reap()
{
    std::unique_lock<std::mutex> hold(connectionMutex);
    while (!reaperStop) {
        // The wait releases the lock, so connections can come and go between scans. An early
        // wake-up merely scans sooner. With scans about 500 ms apart, a request that began at 0 s
        // may pass a scan at 19.9 s and be closed by the one at 20.4 s.
        reaperWake.wait_for(hold, std::chrono::milliseconds(500));
        const auto now = std::chrono::steady_clock::now();
        for (Connection* state : connections) {
            if (!state->busy && !state->reaped && now - state->since > std::chrono::seconds(kRequestSeconds)) {
                state->reaped = true;
                // A shutdown, not a close: it wakes the connection's thread, which then ends the
                // connection through the library, and NoteConnection removes the entry. Closing
                // here would free the number while the library still uses it.
                shutdown(state->fd, SHUT_RDWR);
                LogLine(state->address + ": no whole request within " + std::to_string(kRequestSeconds) +
                        " s; connection closed");
            }
        }
    }
}

enum MHD_Result Queue(struct MHD_Connection* connection, const HttpResponse& response)
{
    // The library must copy the body, because the response may be destroyed before the last byte
    // is sent.
    struct MHD_Response* reply = MHD_create_response_from_buffer(response.body.size(), const_cast<char*>(response.body.data()),
                                                                 MHD_RESPMEM_MUST_COPY);
    if (reply == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(reply, "Content-Type", response.type.c_str());
    MHD_add_response_header(reply, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(reply, "Cache-Control", "no-store");
    for (const auto& [name, value] : response.headers) {
        MHD_add_response_header(reply, name.c_str(), value.c_str());
    }
    const enum MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
    // Drops this function's own reference; a queued reply is kept by the library until it has been
    // sent.
    MHD_destroy_response(reply);
    return queued;
}

// Queues the answer with its line in the log: every submission and every failure has one.
enum MHD_Result Send(struct MHD_Connection* connection, const HttpRequest& request, const HttpResponse& response)
{
    // A GET answered 200 with no note is left out of the log, while a POST answered 200 gets a
    // line.
    if (!response.note.empty() || response.status >= 300 || request.method != "GET") {
        LogLine(request.address + " " + request.method + " " + request.path + " " + std::to_string(response.status) +
                (response.note.empty() ? "" : " " + response.note));
    }
    return Queue(connection, response);
}

HttpResponse Refusal(int status, const std::string& error)
{
    HttpResponse response;
    response.status = status;
    response.body = ErrorJson(error) + "\n";
    response.note = error;
    return response;
}

enum MHD_Result CollectArgument(void* cls, enum MHD_ValueKind, const char* key, const char* value)
{
    auto* query = static_cast<std::map<std::string, std::string>*>(cls);
    // try_emplace keeps the value already there when a name comes again. An argument without a
    // value, as in "?a", arrives as null and is stored as an empty string.
    query->try_emplace(key != nullptr ? key : "", value != nullptr ? value : "");
    return MHD_YES;
}

// The first call for a request: the headers are in. An answer that needs no body is given here.
enum MHD_Result Begin(struct MHD_Connection* connection, const char* url, const char* method, void** context)
{
    // Stored in the context before any return, so that Completed frees it even when the request is
    // refused here, and so that the next call of Answer does not begin the request again.
    auto* state = new RequestState;
    *context = state;
    HttpRequest& request = state->request;
    request.method = method;
    request.path = url;
    const union MHD_ConnectionInfo* from = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    request.address = NumericAddress(from != nullptr ? from->client_addr : nullptr);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectArgument, &request.query);
    state->takesBody = routeTakesBody(request.method, request.path);
    bool first = false;
    if (!AllowRequest(request.address, state->takesBody ? RequestKind::Submission : RequestKind::Read, &first)) {
        // One line for a flood: the refusals after the first are answered without one.
        if (first) {
            LogLine(request.address + ": too many requests; answering 429 until it slows down");
        }
        HttpResponse response = Refusal(429, "too many requests from this address; try again later");
        response.headers.emplace_back("Retry-After", "10");
        // Queue rather than Send, since Send would log every refusal.
        return Queue(connection, response);
    }
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // A number too large for the type becomes the largest value and is refused too. A body sent
    // without a Content-Length passes here and is measured in Answer as it arrives.
    if (state->takesBody && length != nullptr && std::strtoull(length, nullptr, 10) > kMaxRecordingBody) {
        return Send(connection, request,
                    Refusal(413, "a body of " + std::string(length).substr(0, 20) + " bytes is larger than the " +
                                     std::to_string(kMaxRecordingBody >> 20) + " MiB a recording may be"));
    }
    return MHD_YES;
}

// The library calls this several times for one request: first with a null context, then with each
// piece of the body, and at last with a size of 0, when the request is whole and is answered.
// Setting the size to 0 tells the library that the piece was consumed.
enum MHD_Result Answer(void*, struct MHD_Connection* connection, const char* url, const char* method, const char*,
                       const char* upload, size_t* uploadSize, void** context)
{
    if (*context == nullptr) {
        return Begin(connection, url, method, context);
    }
    auto* state = static_cast<RequestState*>(*context);
    if (*uploadSize > 0) {
        const std::size_t size = *uploadSize;
        *uploadSize = 0;
        if (state->overflowed) {
            return MHD_YES;  // what follows is read and dropped, then the answer is 413
        }
        // On a route that takes no body, the first byte already counts as overflow.
        const bool fits = state->takesBody && state->request.body.size() + size <= kMaxRecordingBody;
        // The piece is added first and judged by the new total, so two threads cannot both take
        // the last free space. With 1,073,700,000 bytes counted, a piece of 65,536 makes
        // 1,073,765,536, over the limit of 1,073,741,824, and is taken off again below. A body too
        // large by itself adds nothing, as fits is tested first.
        if (fits && bodyBytes.fetch_add(size) + size <= kMostBodyBytesAtOnce) {
            state->counted += size;
        } else {
            if (fits) {
                bodyBytes.fetch_sub(size);
            }
            state->overflowed = true;
            bodyBytes.fetch_sub(state->counted);
            // Zeroed so that Completed does not subtract the same bytes again.
            state->counted = 0;
            // Assigning a new string lets go of the buffer, so the memory is released along with
            // its count; clear() could keep the capacity.
            state->request.body = std::string();
            return MHD_YES;
        }
        state->request.body.append(upload, size);
        return MHD_YES;
    }
    // From here until Completed the reaper leaves the connection alone, however long the handler
    // takes. The lock is released before the handler runs, so a slow answer does not hold up other
    // connections.
    if (Connection* owner = ConnectionOf(connection); owner != nullptr) {
        std::lock_guard<std::mutex> hold(connectionMutex);
        owner->busy = true;
    }
    if (state->overflowed) {
        return Send(connection, state->request,
                    Refusal(413, state->takesBody ? "the body is larger than the " + std::to_string(kMaxRecordingBody >> 20) +
                                                        " MiB a recording may be, or the board is too busy to take it now"
                                                  : "this request takes no body"));
    }
    return Send(connection, state->request, handle(state->request));
}

void Completed(void*, struct MHD_Connection* connection, void** context, enum MHD_RequestTerminationCode)
{
    auto* state = static_cast<RequestState*>(*context);
    if (state != nullptr) {
        // Runs however the request ended, so a client that disconnects halfway through its body
        // also gives its bytes back.
        bodyBytes.fetch_sub(state->counted);
        delete state;
        *context = nullptr;
    }
    // The next request on a kept-alive connection gets its own time.
    if (Connection* owner = ConnectionOf(connection); owner != nullptr) {
        std::lock_guard<std::mutex> hold(connectionMutex);
        owner->busy = false;
        owner->since = std::chrono::steady_clock::now();
    }
}

void LogLibrary(void*, const char* format, va_list arguments)
{
    char text[512];
    // A message longer than 511 characters is cut to fit.
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    LogLine("http: " + line);
}

// A listening socket on host:port, or -1 with the reason.
int Listen(const std::string& host, int port, int* boundPort, bool* six, std::string* error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failed != 0) {
        *error = "cannot listen on " + host + ":" + service + ": " + gai_strerror(failed);
        return -1;
    }
    // Only the first address found is used, even when the host name has several.
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets a restarted server bind while old connections on the port are still in
    // TIME_WAIT. The error text below is built before close(), which could change errno.
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 256) != 0) {
        *error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        freeaddrinfo(found);
        return -1;
    }
    *six = found->ai_family == AF_INET6;
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // With port 0 the system chooses the port at bind, so the number is read back from the socket.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    *boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
}

}  // namespace

bool StartHttpServer(const std::string& host, int port, BodyRoute takesBody, HttpHandler handler, int* boundPort,
                     std::string* error)
{
    // Must come before the daemon starts, because a request can reach Begin at once.
    routeTakesBody = takesBody;
    handle = handler;
    bool six = false;
    const int fd = Listen(host, port, boundPort, &six, error);
    if (fd < 0) {
        return false;
    }
    // With a thread for each connection, a handler that blocks delays its own client alone. The
    // IPv6 flag has to match the family of the socket that Listen made.
    const unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL |
                           MHD_USE_ERROR_LOG | (six ? static_cast<unsigned>(MHD_USE_IPv6) : 0u);
    // At 512 connections with stacks of 512 KiB each, the connection threads reserve up to 256 MiB
    // for stacks.
    server = MHD_start_daemon(flags, 0, nullptr, nullptr, Answer, nullptr,
                              MHD_OPTION_EXTERNAL_LOGGER, LogLibrary, nullptr,
                              MHD_OPTION_LISTEN_SOCKET, fd,
                              MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kIdleSeconds),
                              MHD_OPTION_CONNECTION_LIMIT, kMostConnections,
                              MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMostConnectionsPerAddress,
                              MHD_OPTION_CONNECTION_MEMORY_LIMIT, kHeaderBytes,
                              MHD_OPTION_THREAD_STACK_SIZE, static_cast<size_t>(512 * 1024),
                              MHD_OPTION_NOTIFY_COMPLETED, Completed, nullptr,
                              MHD_OPTION_NOTIFY_CONNECTION, NoteConnection, nullptr,
                              MHD_OPTION_END);
    if (server == nullptr) {
        close(fd);
        *error = "cannot start the HTTP server on " + host + ":" + std::to_string(*boundPort);
        return false;
    }
    // Reset so that the server can be started again after StopHttpServer.
    reaperStop = false;
    reaper = std::thread(Reap);
    return true;
}

void StopHttpServer()
{
    {
        // The lock must be released before the join below: the reaper needs it to return from its
        // wait, and would otherwise block for good.
        std::lock_guard<std::mutex> hold(connectionMutex);
        reaperStop = true;
    }
    reaperWake.notify_all();
    if (reaper.joinable()) {
        reaper.join();
    }
    if (server != nullptr) {
        // Closes the remaining connections and waits for their threads, whose callbacks still use
        // the connection set and its mutex.
        MHD_stop_daemon(server);
        server = nullptr;
    }
}
