#include "platform/media/graph/GraphBasics.h"

#include <algorithm>
#include <chrono>

REFERENCE_TIME ReferenceClockNow()
{
    using namespace std::chrono;
    return duration_cast<duration<REFERENCE_TIME, std::ratio<1, kUnitsPerSecond>>>(steady_clock::now().time_since_epoch()).count();
}

void CopyName(const std::u16string& name, WCHAR* field, size_t units)
{
    size_t n = std::min(name.size(), units - 1);
    // A high surrogate without its partner would make the cut text invalid.
    if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] < 0xDC00) --n;
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), field);
    field[n] = 0;
}
