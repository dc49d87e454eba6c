// The fixed single-producer, single-consumer queue of sounds to start, from the game's thread (the
// only one that pushes) to the audio thread (the only one that pops). Lock-free, allocation-free.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "audio/synth.h"

struct SoundRequest {
    Effect effect;
    float gain;  // 0..1
    float pan;   // -1 left .. 1 right
    double askedAt = 0.0;  // seconds on the steady clock when the game asked for it
};

class SoundQueue {
public:
    static constexpr std::uint32_t kCapacity = 32;  // a power of two: the counters wrap cleanly
    static_assert((kCapacity & (kCapacity - 1)) == 0);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    // Producer only. Full-queue policy: the new request is dropped (false); the queue is never
    // overwritten under the consumer and the producer never waits. At a callback every ~10 ms
    // and a handful of events per step, 32 is never reached in play.
    bool Push(const SoundRequest& request)
    {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) >= kCapacity) {
            return false;
        }
        slots_[tail % kCapacity] = request;
        tail_.store(tail + 1, std::memory_order_release);  // publishes the slot to the consumer
        return true;
    }

    // Consumer only. False when the queue is empty.
    bool Pop(SoundRequest* request)
    {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        *request = slots_[head % kCapacity];
        head_.store(head + 1, std::memory_order_release);  // gives the slot back to the producer
        return true;
    }

    // From any thread: whether nothing waits (a moment's view; the producer may push meanwhile).
    bool Empty() const
    {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

private:
    std::array<SoundRequest, kCapacity> slots_{};
    // Counts of requests ever pushed and popped; they wrap together at 2^32.
    alignas(64) std::atomic<std::uint32_t> head_{0};
    alignas(64) std::atomic<std::uint32_t> tail_{0};
};
