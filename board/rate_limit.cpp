// The buckets of requests per address. An address holds at most kBurst requests of a kind and gets
// kPerSecond back each second; buckets left full are forgotten when the table grows large.
#include "board/rate_limit.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace {

struct Pace {
    double burst;      // requests an address may send at once
    double perSecond;  // and then, on and on
};

// Submissions: a player's games come minutes apart, a club's from one address a few a second.
constexpr Pace kSubmissions{60.0, 2.0};
// Reads: the page, the scores and the recordings, for a browser and a few scripts.
constexpr Pace kReads{600.0, 100.0};

constexpr std::size_t kMostAddresses = 100000;

struct Bucket {
    double tokens;
    double at;          // seconds on the steady clock when tokens was right
    bool refusing = false;
};

std::mutex bucketMutex;
std::unordered_map<std::string, Bucket> buckets;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ForgetFullBuckets(double now)
{
    for (auto it = buckets.begin(); it != buckets.end();) {
        const Pace& pace = it->first.back() == 'S' ? kSubmissions : kReads;
        if (it->second.tokens + (now - it->second.at) * pace.perSecond >= pace.burst) {
            it = buckets.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

bool AllowRequest(const std::string& address, RequestKind kind, bool* firstRefusal)
{
    const Pace& pace = kind == RequestKind::Submission ? kSubmissions : kReads;
    const std::string key = address + (kind == RequestKind::Submission ? " S" : " R");
    const double now = Now();
    std::lock_guard<std::mutex> hold(bucketMutex);
    if (buckets.size() >= kMostAddresses) {
        ForgetFullBuckets(now);
    }
    auto [it, added] = buckets.try_emplace(key, Bucket{pace.burst, now});
    Bucket& bucket = it->second;
    bucket.tokens = std::min(pace.burst, bucket.tokens + (now - bucket.at) * pace.perSecond);
    bucket.at = now;
    *firstRefusal = false;
    if (bucket.tokens >= pace.burst - 1.0) {
        bucket.refusing = false;  // the flood is over: the next one is logged again
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    *firstRefusal = !bucket.refusing;
    bucket.refusing = true;
    return false;
}
