// The object types' shared base: the three keys every type reads, the load
// groups by application part, and the reference count.
#include <gtest/gtest.h>

#include <string>

#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Both overrides just count their calls and load nothing, so a test can tell whether LoadForMode
// and ReleaseForMode really reached the hooks, apart from what they return.
class CCountingObjectType : public CObjectType {
public:
    void LoadResources(CGraphics&) override { ++loads; }
    void ReleaseResources(CGraphics&) override { ++releases; }
    int32_t loads = 0;
    int32_t releases = 0;
};

}  // namespace

// The lower-case "frontend" row and the "EDITOR" row both end in LOAD_ALWAYS: the keywords are
// case-sensitive, and an unknown value falls back to the default without an error. The one error
// of the last row comes from the colour key.
TEST(ObjectTypeTest, ReadsNameLoadTypeAndNoRefCountAndCallsEveryOtherKeyUnexpected) {
    const struct {
        const char* block;
        int32_t group;
        bool noRefCount;
        size_t errors;
    } cases[] = {
        {"name = \"only\"", CObjectType::LOAD_ALWAYS, false, 0},
        {"name = \"f\" loadType = \"FRONTEND\"", CObjectType::LOAD_FRONTEND, false, 0},
        {"name = \"g\" loadType = \"INGAME\" norefcount = yes", CObjectType::LOAD_INGAME, true, 0},
        {"name = \"lower\" loadType = \"frontend\"", CObjectType::LOAD_ALWAYS, false, 0},
        {"name = \"other\" loadType = \"EDITOR\" colour = 3", CObjectType::LOAD_ALWAYS, false, 1},
    };
    for (const auto& c : cases) {
        // A fresh object for every row, because a loadType or norefcount read for one block would
        // otherwise still be set when the next one leaves the key out.
        CCountingObjectType type;
        const auto errors = ReadFromText(type, c.block);
        EXPECT_EQ(errors.size(), c.errors) << c.block;
        if (c.errors) {
            EXPECT_EQ(errors[0].message, "Unexpected");
        }
        EXPECT_EQ(type.GetLoadGroup(), c.group) << c.block;
        EXPECT_EQ(type.IsNoRefCount(), c.noRefCount) << c.block;
        EXPECT_FALSE(type.IsLoaded());
        EXPECT_EQ(type.GetReferences(), 0);
        EXPECT_EQ(type.GetEffect(), nullptr);
        EXPECT_TRUE(type.GetTechniqueName().empty());
    }
}

// The group decides whether a mode concerns the type: FRONTEND under INGAME must neither load nor
// release, while ALWAYS answers to both modes.
TEST(ObjectTypeTest, LoadsAndReleasesOnlyWithItsOwnGroupOnceAndNeverCountsBelowZero) {
    CGraphics graphics;
    const struct {
        int32_t group;
        int32_t mode;
        bool loads;
    } cases[] = {
        {CObjectType::LOAD_FRONTEND, CObjectType::LOAD_FRONTEND, true},
        {CObjectType::LOAD_FRONTEND, CObjectType::LOAD_INGAME, false},
        {CObjectType::LOAD_INGAME, CObjectType::LOAD_FRONTEND, false},
        {CObjectType::LOAD_ALWAYS, CObjectType::LOAD_FRONTEND, true},
        {CObjectType::LOAD_ALWAYS, CObjectType::LOAD_INGAME, true},
    };
    for (const auto& c : cases) {
        CCountingObjectType type;
        // LOAD_ALWAYS is reached by giving no loadType at all, so its block stays empty.
        const std::string block = c.group == CObjectType::LOAD_FRONTEND ? "loadType = \"FRONTEND\""
                                  : c.group == CObjectType::LOAD_INGAME ? "loadType = \"INGAME\""
                                                                        : "";
        ReadFromText(type, block);
        EXPECT_FALSE(type.ReleaseForMode(graphics, c.mode));  // never loaded
        EXPECT_EQ(type.LoadForMode(graphics, c.mode), c.loads);
        EXPECT_FALSE(type.LoadForMode(graphics, c.mode));  // a second load does nothing
        EXPECT_EQ(type.loads, c.loads ? 1 : 0);
        // The release succeeds exactly where the load did. A row whose mode did not match has
        // nothing loaded, so it returns false and the release counter stays at 0.
        EXPECT_EQ(type.ReleaseForMode(graphics, c.mode), c.loads);
        EXPECT_EQ(type.releases, c.loads ? 1 : 0);
    }
    // One AddRef and two Releases: the count goes 1, 0 and then stays at 0 instead of reaching -1.
    CCountingObjectType counted;
    counted.AddRef();
    counted.Release();
    counted.Release();
    EXPECT_EQ(counted.GetReferences(), 0);
}
