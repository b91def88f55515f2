#pragma once
// Starting a filter's streaming thread. The system refuses a thread only rarely (out of memory, or
// the user's limit of processes reached), and then mid-playback, after a flush; tests make it
// refuse on purpose to see that playback ends cleanly rather than waiting for data that never comes.

#include <functional>
#include <thread>

// Throws std::system_error when no thread can be started.
std::thread StartStreamingThread(std::function<void()> body);

// The next `count` starts fail as the system's refusal does; for tests.
void RefuseStreamingThreads(int count);
