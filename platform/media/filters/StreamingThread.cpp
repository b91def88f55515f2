/*
 * Starts threads, first using up an atomic count of forced failures.
 */
#include "platform/media/filters/StreamingThread.h"

#include <atomic>
#include <system_error>

namespace {

std::atomic<int> g_refusals{0};

}  // namespace

std::thread StartStreamingThread(std::function<void()> body)
{
    int left = g_refusals.load();
    // A failed exchange reloads `left`, so concurrent starts cannot spend the same refusal or take
    // the count below zero.
    while (left > 0 && !g_refusals.compare_exchange_weak(left, left - 1)) {
    }
    if (left > 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
}

void RefuseStreamingThreads(int count) { g_refusals = count; }
