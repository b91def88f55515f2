#pragma once
// IUnknown and the one implementation of reference counting that every object of this layer uses.
//
// Rules, written once here: an interface pointer handed out (by CoCreateInstance, QueryInterface or
// any out parameter) carries one reference that the receiver gives up with Release. An object is
// destroyed by the Release that takes its count to zero, on whichever thread that happens. Counts
// are atomic, so references may be taken and given up on any thread. Every object counts itself in
// a process-wide tally (ComLiveObjectCount) so that a test can assert that nothing was left behind.

#include <atomic>
#include <utility>

#include "platform/com/ComTypes.h"

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;  // objects go through Release, never through delete on an interface
};

// Objects of this layer that are alive now, of every class.
long ComLiveObjectCount();

namespace com_detail {
void CountObject(int delta);
}

// Base of every object: Interfaces are the COM interfaces it implements (each derived from
// IUnknown). Derived supplies `void* FindInterface(REFIID)`, returning the matching interface
// pointer or null; IID_IUnknown always resolves to the first interface.
template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
    template <class First, class...>
    struct FirstOf { using type = First; };
    using FirstInterface = typename FirstOf<Interfaces...>::type;

public:
    ComObject() { com_detail::CountObject(+1); }
    // For a first base that needs constructor arguments (an implementation base such as a filter's).
    template <class... Args>
    explicit ComObject(std::in_place_t, Args&&... args) : FirstInterface(std::forward<Args>(args)...)
    {
        com_detail::CountObject(+1);
    }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        void* found = iid == IID_IUnknown ? FirstUnknown() : static_cast<Derived*>(this)->FindInterface(iid);
        if (!found) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
    }
    ULONG AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    virtual ~ComObject() { com_detail::CountObject(-1); }

private:
    IUnknown* FirstUnknown() { return static_cast<FirstInterface*>(this); }

    std::atomic<ULONG> m_references{1};
};

// Hands a newly made object (one reference, its own) out as `iid`: the caller's reference comes
// from QueryInterface and the object's own is given up, so an interface it lacks destroys it.
template <class T>
HRESULT HandOut(T* object, REFIID iid, void** out)
{
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

// Gives up the reference `pointer` holds, if any, and clears it.
template <class T>
void SafeRelease(T*& pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

// Owns one reference to an interface and gives it up when it goes, so that every exit of a scope
// releases what the scope obtained. Put() and PutVoid() are for out parameters (CoCreateInstance,
// QueryInterface, enumerators): they give up what is held first, so a reused holder never leaks.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over the reference that `pointer` carries; adds none.
    explicit ComPtr(T* pointer) noexcept : m_p(pointer) {}
    ComPtr(const ComPtr& other) noexcept : m_p(other.m_p)
    {
        if (m_p) m_p->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComPtr() { Reset(); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    T** Put() noexcept
    {
        Reset();
        return &m_p;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    void Reset() noexcept { SafeRelease(m_p); }
    // Hands the reference to the caller, who then owns it.
    T* Detach() noexcept { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};
