#include "platform/com/ComRuntime.h"

#include <dlfcn.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

thread_local int t_initDepth = 0;
std::atomic<long> g_liveObjects{0};

struct ServerSlot {
    explicit ServerSlot(InprocServer s) : server(std::move(s)) {}
    const InprocServer server;
    std::once_flag load;
    bool loaded = false;  // written once, inside `load`
};

struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> registered;  // what the registrars made known, in their order
    std::vector<ClassEntry> entries;
    bool filled = false;
    std::list<ServerSlot> servers;  // never shrinks: slots are used outside `lock`
    std::once_flag loaderStarted;
    std::thread loader;

    // A load still running at exit must not meet the registry, or the libraries, going away.
    ~Registry()
    {
        if (loader.joinable()) loader.join();
    }

    // Callers hold `lock`.
    void FillOnce()
    {
        if (filled) return;
        entries = registered;
        filled = true;
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The process may end while the background load runs: Qt ends it with exit() from the GUI thread
// when the X server goes away. exit() calls the destructors of what the libraries being loaded have
// constructed so far, newest first, while the load goes on constructing more of them. The calling
// thread's thread_local objects are destroyed before any of that, so one of them, in the thread
// that starts the load, waits for the load to end first.
struct LoadEndsBeforeExit {
    ~LoadEndsBeforeExit()
    {
        Registry& registry = TheRegistry();
        if (registry.loader.joinable()) registry.loader.join();
    }
};
thread_local LoadEndsBeforeExit t_loadEndsBeforeExit;

bool LoadModule(const std::vector<std::string>& candidates)
{
    for (const std::string& path : candidates) {
        // Loading runs the module's registrar. The module stays for the rest of the process: its
        // classes' code and the libraries it brings in are not made to be unloaded.
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return true;
    }
    return false;
}

// Loads the servers that `serves` picks, unless that was done before; true when one of them is
// loaded. Called without the registry's lock, which the registrars take while the module loads.
template <class Pick>
bool LoadServers(Pick serves)
{
    Registry& registry = TheRegistry();
    std::vector<ServerSlot*> picked;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        for (ServerSlot& slot : registry.servers) {
            if (serves(slot.server)) picked.push_back(&slot);
        }
    }
    bool any = false;
    for (ServerSlot* slot : picked) {
        std::call_once(slot->load, [slot] { slot->loaded = LoadModule(slot->server.candidates); });
        any = any || slot->loaded;
    }
    return any;
}

template <class Item>
bool Lists(const std::vector<Item>& items, const Item& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The factory of the first entry that matches, or nothing.
std::optional<ClassFactory> FindFactory(REFCLSID clsid, DWORD contexts)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.FillOnce();
    auto it = std::find_if(registry.entries.begin(), registry.entries.end(), [&](const ClassEntry& e) {
        return e.clsid == clsid && (e.contexts & contexts) != 0;
    });
    if (it == registry.entries.end()) return std::nullopt;
    return it->factory;
}

}  // namespace

namespace com_detail {
void CountObject(int delta) { g_liveObjects.fetch_add(delta, std::memory_order_relaxed); }
}  // namespace com_detail

long ComLiveObjectCount() { return g_liveObjects.load(); }

HRESULT CoInitialize(void*)
{
    return t_initDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initDepth > 0) --t_initDepth;
}

int CoInitializeDepth() { return t_initDepth; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD contexts, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (t_initDepth == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    // Called unlocked: a constructor may itself create objects.
    std::optional<ClassFactory> factory = FindFactory(clsid, contexts);
    if (!factory && LoadServers([&](const InprocServer& s) { return Lists(s.classes, clsid); })) {
        factory = FindFactory(clsid, contexts);
    }
    if (!factory) return REGDB_E_CLASSNOTREG;
    try {
        return *factory ? (*factory)(iid, object) : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void CoRegisterClass(ClassEntry entry)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.FillOnce();
    for (ClassEntry& existing : registry.entries) {
        if (existing.clsid == entry.clsid) {
            existing = std::move(entry);
            return;
        }
    }
    registry.entries.push_back(std::move(entry));
}

bool CoRevokeClass(REFCLSID clsid)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.FillOnce();
    const auto before = registry.entries.size();
    registry.entries.erase(std::remove_if(registry.entries.begin(), registry.entries.end(),
                                          [&](const ClassEntry& e) { return e.clsid == clsid; }),
                           registry.entries.end());
    return registry.entries.size() != before;
}

std::vector<ClassEntry> CoClassesOfCategory(REFGUID category)
{
    LoadServers([&](const InprocServer& s) { return Lists(s.categories, category); });
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.FillOnce();
    std::vector<ClassEntry> found;
    for (const ClassEntry& e : registry.entries) {
        if (e.category == category) found.push_back(e);
    }
    return found;
}

void CoResetClassRegistry()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.entries = registry.registered;
    registry.filled = true;
}

ComClassRegistrar::ComClassRegistrar(std::vector<ClassEntry> entries)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (ClassEntry& entry : entries) {
        // A table already in use sees the new classes too.
        if (registry.filled) registry.entries.push_back(entry);
        registry.registered.push_back(std::move(entry));
    }
}

void CoRegisterInprocServer(InprocServer server)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.servers.emplace_back(std::move(server));
}

void CoStartLoadingInprocServers()
{
    Registry& registry = TheRegistry();
    std::call_once(registry.loaderStarted, [&registry] {
        (void)&t_loadEndsBeforeExit;  // made in this thread, so that this thread's exit waits
        try {
            registry.loader = std::thread([] { LoadServers([](const InprocServer&) { return true; }); });
        } catch (const std::system_error&) {
            // No thread to spare: the first creation loads what it needs instead.
        }
    });
}
