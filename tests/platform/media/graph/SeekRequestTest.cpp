// Moves asked for faster than the graph makes them merge into one, as a table: each row the moves
// in the order asked, and the one move that must come out.

#include "platform/media/graph/SeekRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Asked {
    LONGLONG amount;
    DWORD flags;
};

struct MergeCase {
    const char* name;
    std::vector<Asked> asked;
    LONGLONG amount;
    DWORD flags;
};

const MergeCase kCases[] = {
    {"one move by an amount", {{5, SEEK_RELATIVE}}, 5, SEEK_RELATIVE},
    {"moves by amounts add up", {{5, SEEK_RELATIVE}, {5, SEEK_RELATIVE}, {-3, SEEK_RELATIVE}}, 7, SEEK_RELATIVE},
    {"a move to a place replaces what came before", {{5, SEEK_RELATIVE}, {40, SEEK_ABSOLUTE}}, 40, SEEK_ABSOLUTE},
    {"a move by an amount after a place moves from it", {{40, SEEK_ABSOLUTE}, {-5, SEEK_RELATIVE}}, 35, SEEK_ABSOLUTE},
    {"exact moves add up and stay exact", {{1, SEEK_RELATIVE | SEEK_EXACT}, {1, SEEK_RELATIVE | SEEK_EXACT}}, 2,
     SEEK_RELATIVE | SEEK_EXACT},
    {"the last key says whether it is exact", {{1, SEEK_RELATIVE | SEEK_EXACT}, {5, SEEK_RELATIVE}}, 6, SEEK_RELATIVE},
    {"an exact move after a key frame move", {{5, SEEK_RELATIVE}, {1, SEEK_RELATIVE | SEEK_EXACT}}, 6,
     SEEK_RELATIVE | SEEK_EXACT},
};

TEST(SeekRequest, MovesAskedForBeforeTheGraphMovesMergeIntoOne)
{
    for (const MergeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SeekRequest request;
        EXPECT_FALSE(request.Pending());
        for (const Asked& a : c.asked) request.Add(a.amount, a.flags);
        EXPECT_TRUE(request.Pending());
        EXPECT_EQ(request.Amount(), c.amount);
        EXPECT_EQ(request.Flags(), c.flags);
    }
}

}  // namespace
