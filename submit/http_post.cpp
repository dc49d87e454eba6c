// The POST through libcurl. Certificates are checked as the system has them; only http and https
// are allowed, and a redirect is an answer, not a place to send the recording to.
#include "submit/http_post.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>

namespace {

constexpr std::size_t kMostAnswerBytes = 64 * 1024;

std::once_flag curlReady;

size_t TakeAnswer(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() < kMostAnswerBytes) {
        body->append(data, std::min(bytes, kMostAnswerBytes - body->size()));
    }
    return bytes;
}

}  // namespace

HttpAnswer PostBody(const std::string& url, const std::string& body, long timeoutSeconds)
{
    // OpenSSL's clean-up at exit is left out: the game may leave while a request is under way on
    // this thread, which must not find the library torn down beneath it.
    std::call_once(curlReady, [] {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        answer.error = "cannot start an HTTP request";
        return answer;
    }
    char error[CURL_ERROR_SIZE] = "";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "vektrel/" VEKTREL_VERSION);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode done = curl_easy_perform(curl);
    if (done == CURLE_OK) {
        answer.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    } else {
        answer.error = error[0] != '\0' ? error : curl_easy_strerror(done);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

std::string EscapeForQuery(const std::string& text)
{
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) {
        return {};
    }
    std::string result = escaped;
    curl_free(escaped);
    return result;
}
