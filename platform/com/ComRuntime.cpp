#include "platform/com/ComRuntime.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace {

thread_local int t_initDepth = 0;
std::atomic<long> g_liveObjects{0};

struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> registered;  // what the registrars made known, in their order
    std::vector<ClassEntry> entries;
    bool filled = false;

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
    ClassFactory factory;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> hold(registry.lock);
        registry.FillOnce();
        auto it = std::find_if(registry.entries.begin(), registry.entries.end(), [&](const ClassEntry& e) {
            return e.clsid == clsid && (e.contexts & contexts) != 0;
        });
        if (it == registry.entries.end()) return REGDB_E_CLASSNOTREG;
        factory = it->factory;  // called unlocked: a constructor may itself create objects
    }
    try {
        return factory ? factory(iid, object) : E_FAIL;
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
