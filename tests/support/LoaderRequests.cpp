#include "support/LoaderRequests.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

struct Requests {
    std::mutex lock;
    std::map<std::string, int> byPath;
};

Requests& TheRequests()
{
    static Requests requests;
    return requests;
}

}  // namespace

int LoaderRequests(const std::string& path)
{
    Requests& requests = TheRequests();
    std::lock_guard<std::mutex> hold(requests.lock);
    const auto it = requests.byPath.find(path);
    return it == requests.byPath.end() ? 0 : it->second;
}

// Takes the place of the C library's for every caller in the program; the loader's own is next.
extern "C" void* dlopen(const char* file, int mode) noexcept
{
    using Open = void* (*)(const char*, int);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (file) {
        Requests& requests = TheRequests();
        std::lock_guard<std::mutex> hold(requests.lock);
        ++requests.byPath[file];
    }
    return next(file, mode);
}
