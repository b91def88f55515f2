#pragma once
// What a test program asked the dynamic loader for. A module's initialisers run on its first load
// only, so a module cannot count a second request for itself: the program's own dlopen counts
// every request, by the path it names, before handing it on to the loader.
//
// Only what the program itself calls dlopen for is counted (the libraries linked into it, the
// runtime among them); link test_loader_requests into the program.

#include <string>

// How many times dlopen was called with exactly `path` so far.
int LoaderRequests(const std::string& path);
