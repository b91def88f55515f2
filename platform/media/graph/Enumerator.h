#pragma once
// An enumerator over a snapshot of objects, holding one reference on each for its own lifetime.
// Next hands out references of its own; it answers S_OK when it delivered `count` objects and
// S_FALSE when fewer were left.

#include <vector>

#include "platform/media/graph/MediaGraph.h"

template <class EnumInterface, class Item, const IID& kIid>
class Enumerator final : public ComObject<Enumerator<EnumInterface, Item, kIid>, EnumInterface> {
public:
    explicit Enumerator(std::vector<Item*> items) : m_items(std::move(items))
    {
        for (Item* item : m_items) item->AddRef();
    }

    HRESULT Next(ULONG count, Item** out, ULONG* fetched) override
    {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_items.size()) {
            out[given] = m_items[m_position++];
            out[given]->AddRef();
            ++given;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t left = m_items.size() - m_position;
        m_position += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    void* FindInterface(REFIID iid) { return iid == kIid ? static_cast<EnumInterface*>(this) : nullptr; }

private:
    ~Enumerator() override
    {
        for (Item* item : m_items) item->Release();
    }
    friend class ComObject<Enumerator<EnumInterface, Item, kIid>, EnumInterface>;

    std::vector<Item*> m_items;
    size_t m_position = 0;
};

using PinEnumerator = Enumerator<IEnumPins, IPin, IID_IEnumPins>;
using FilterEnumerator = Enumerator<IEnumFilters, IBaseFilter, IID_IEnumFilters>;
