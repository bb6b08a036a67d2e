/*
 * Pins how objects get, change and give up ids, each a type followed by a number, and how lookups
 * follow them. A machine draws numbers for its own type, 4712 plus its prefix, and a registered id
 * is kept in a low or a high registry according to its type. Giving an object an id through its
 * constructor, SetId or AssignNewId registers it, while reading one from text just stores it until
 * SetId is called. Registries, number counter and named objects are process-wide state, so the
 * fixture shuts them down around each of its tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Every test starts from the registries as start-up leaves them (prefix 1).
class ObjectIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // InitIds with start 0 leaves data ids such as (5, 7) registered, so the shutdown has to
        // come first to empty both registries.
        ShutdownIds();
        InitIds(0, 1);
    }
    void TearDown() override { ShutdownIds(); }
};

}  // namespace

TEST(IdTest, NullIdAndHash) {
    EXPECT_TRUE(CId().IsNull());
    EXPECT_FALSE(CId(0, 1).IsNull());
    // The type moves up 16 bits and the number is added: 0x12345 becomes 0x123450000, loses its
    // top digit in 32 bits, and 7 makes 0x23450007.
    EXPECT_EQ(CId(0x12345, 7).GetHash(), 0x23450007u);
    // Tells adding from OR-ing: 0x10000 + 0xFFFFFFFF carries out of the 32 bits and leaves 0xFFFF,
    // where an OR would give 0xFFFFFFFF.
    EXPECT_EQ(CId(1, -1).GetHash(), 0xFFFFu);  // wraps in 32 bits
}

TEST_F(ObjectIdTest, RunTimeIdsCarryThePrefixAndCountUp) {
    EXPECT_EQ(CreateNewId(), CId(4713, 1));
    EXPECT_EQ(CreateNewId(), CId(4713, 2));

    CReferenceObject object;
    object.AssignNewId();
    EXPECT_EQ(object.GetId(), CId(4713, 3));
    // The object alone counts: the two ids drawn directly used up numbers 1 and 2 but registered
    // nothing.
    EXPECT_EQ(GetHighRegistryCount(), 1u);
    EXPECT_EQ(GetLowRegistryCount(), 0u);
    EXPECT_EQ(FindObjectById(4713, 3), &object);
}

// A machine that learns its id keeps what it registered and draws ids of
// its own type past the highest one in use.
TEST_F(ObjectIdTest, SetIdPrefixKeepsTheRegistryAndContinuesPastTheHighest) {
    // Registered under 4714 while the machine still draws for 4713, so the later prefix 2 meets a
    // type with number 7 in use.
    CReferenceObject mine(CId(4714, 7));
    CReferenceObject local;
    local.AssignNewId();
    EXPECT_EQ(local.GetId(), CId(4713, 1));
    SetIdPrefix(2);
    EXPECT_EQ(GetIdPrefix(), 2);
    EXPECT_EQ(FindObjectById(4713, 1), &local);
    EXPECT_EQ(FindObjectById(4714, 7), &mine);
    EXPECT_EQ(CreateNewId(), CId(4714, 8));
    // A type with nothing in use starts from 1.
    SetIdPrefix(3);
    EXPECT_EQ(CreateNewId(), CId(4715, 1));
}

TEST_F(ObjectIdTest, PrefixZeroIdsLiveInTheLowRegistry) {
    InitIds(0, 0);
    // A null id makes the constructor draw one. The braces matter: written as CId(), the line
    // would declare a function.
    CReferenceObject object(CId{});
    EXPECT_EQ(object.GetId(), CId(4712, 1));
    EXPECT_EQ(GetLowRegistryCount(), 1u);
    EXPECT_EQ(GetHighRegistryCount(), 0u);
    EXPECT_EQ(FindObjectById(4712, 1), &object);
}

TEST_F(ObjectIdTest, SetIdRegistersAndFindsTheObject) {
    CReferenceObject fresh;
    EXPECT_FALSE(fresh.IsRegistered());
    EXPECT_TRUE(fresh.SetId(CId()));
    EXPECT_EQ(fresh.GetId(), CId(4713, 1));

    CReferenceObject fromData;
    EXPECT_TRUE(fromData.SetId(CId(5, 7)));
    EXPECT_TRUE(fromData.IsRegistered());
    EXPECT_EQ(FindObjectById(5, 7), &fromData);
    EXPECT_EQ(FindObjectById(5, 8), nullptr);
    EXPECT_EQ(GetLowRegistryCount(), 1u);
}

TEST_F(ObjectIdTest, ChangingTheIdLeavesOneRegistration) {
    CReferenceObject object(CId(5, 7));
    object.SetId(CId(6, 1));
    EXPECT_EQ(GetLowRegistryCount(), 1u);
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
    EXPECT_EQ(FindObjectById(6, 1), &object);

    // Moving to a run-time id moves it to the other registry.
    object.AssignNewId();
    EXPECT_EQ(GetLowRegistryCount(), 0u);
    EXPECT_EQ(GetHighRegistryCount(), 1u);
    EXPECT_EQ(FindObjectById(6, 1), nullptr);
}

TEST_F(ObjectIdTest, DuplicateIsLoggedAndTheNewerObjectWins) {
    CLogCapture capture;
    CReferenceObject older(CId(5, 7));
    EXPECT_TRUE(capture.Lines().empty());
    {
        CReferenceObject newer(CId(5, 7));
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Summaries()[0], "4096|ObjectId.cpp|Failed to create id 7 5. Allready exists in game.\n");
        EXPECT_EQ(FindObjectById(5, 7), &newer);
        // Both objects stay registered under the same id, and the lookup gives the later one.
        EXPECT_EQ(GetLowRegistryCount(), 2u);
    }
    // Destroying newer takes out its own node and no other, which uncovers older again.
    EXPECT_EQ(FindObjectById(5, 7), &older);
}

TEST_F(ObjectIdTest, DuplicateMessageWritesNumbersUnsigned) {
    CLogCapture capture;
    CReferenceObject first(CId(4800, -1));
    CReferenceObject second(CId(4800, -1));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Summaries()[0], "4096|ObjectId.cpp|Failed to create id 4294967295 4800. Allready exists in game.\n");
}

TEST_F(ObjectIdTest, NegativeTypesAreFoundWhereTheyAreRegistered) {
    // Registration, lookup and removal agree on the registry of every type.
    auto object = std::make_unique<CReferenceObject>(CId(-3, 4));
    EXPECT_EQ(FindObjectById(-3, 4), object.get());
    object.reset();
    EXPECT_EQ(FindObjectById(-3, 4), nullptr);
    EXPECT_EQ(GetLowRegistryCount() + GetHighRegistryCount(), 0u);
}

TEST_F(ObjectIdTest, DestructionLeavesTheRegistry) {
    auto object = std::make_unique<CReferenceObject>(CId(5, 7));
    object.reset();
    EXPECT_EQ(GetLowRegistryCount(), 0u);
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
}

TEST_F(ObjectIdTest, ReleaseIdUnregistersAndMarksTheId) {
    CReferenceObject object(CId(5, 7));
    EXPECT_TRUE(object.ReleaseId());
    EXPECT_EQ(object.GetId(), CId(7, 0xFFFE));
    // The flag stays set after a release, so it does not tell whether a lookup will find the
    // object.
    EXPECT_TRUE(object.IsRegistered());
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
    EXPECT_EQ(GetLowRegistryCount(), 0u);
}

TEST_F(ObjectIdTest, ReadStoresTheIdWithoutRegisteringAndKeepsTheFileName) {
    CReferenceObject object;
    CInput input = CInput::Text("id={ id=9 type=5 }\n", "units.txt");
    object.Read(*input);
    EXPECT_TRUE(input->HasNoErrors());
    EXPECT_EQ(object.GetId(), CId(5, 9));
    EXPECT_FALSE(object.IsRegistered());
    EXPECT_EQ(FindObjectById(5, 9), nullptr);
    EXPECT_EQ(object.GetFileName(), "units.txt");
}

TEST_F(ObjectIdTest, AnIdChangedByReadingDoesNotStrandTheRegistration) {
    // The object is registered under (5, 7), then a read stores (5, 9) without
    // registering. Its destruction must still take the (5, 7) node away;
    // a node left behind would point at freed memory on the next lookup.
    auto object = std::make_unique<CReferenceObject>(CId(5, 7));
    CInput input = CInput::Text("id={ id=9 type=5 }\n", "units.txt");
    object->Read(*input);
    ASSERT_EQ(object->GetId(), CId(5, 9));

    // Removal cannot go by the current id, since (5, 9) was never registered.
    object.reset();
    EXPECT_EQ(GetLowRegistryCount(), 0u);
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
    EXPECT_EQ(FindObjectById(5, 9), nullptr);
}

TEST_F(ObjectIdTest, SetIdAfterAReadMovesTheRegistration) {
    CReferenceObject object(CId(5, 7));
    CInput input = CInput::Text("id={ id=9 type=5 }\n", "units.txt");
    object.Read(*input);
    // Passing the object its own id still has work to do: the read changed the id to (5, 9) but
    // left the node under (5, 7).
    object.SetId(object.GetId());
    EXPECT_EQ(GetLowRegistryCount(), 1u);
    EXPECT_EQ(FindObjectById(5, 9), &object);
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
}

TEST_F(ObjectIdTest, WritesTheIdBlock) {
    // The start value is the last number used, so 11 makes the first draw 12.
    InitIds(11, 1);
    CReferenceObject object;
    object.AssignNewId();
    ASSERT_EQ(object.GetId(), CId(4713, 12));
    EXPECT_EQ(WriteText(object), "id={\n    id=12\n    type=4713\n}\n}\n");
}

TEST_F(ObjectIdTest, CollectIdCountersKeepsTheHighestNumberPerRunTimeType) {
    CReferenceObject a(CId(4713, 5));
    CReferenceObject b(CId(4713, 9));
    CReferenceObject c(CId(4714, 3));
    CReferenceObject fromData(CId(17, 400));  // not a run-time type
    // Filled with (1, 1) so that an entry left unwritten shows up; entry i must come back as type
    // 4712 + i, with number 0 if no such id is in use.
    std::vector<CId> table(4711, CId(1, 1));
    CollectIdCounters(table);
    for (size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i].GetType(), 4712 + static_cast<int32_t>(i));
        const int32_t expected = i == 1 ? 9 : i == 2 ? 3 : 0;
        ASSERT_EQ(table[i].GetNumber(), expected) << "entry " << i;
    }
}

TEST_F(ObjectIdTest, ResumeIdCounterContinuesOnlyThisMachinesType) {
    CReferenceObject kept(CId(4713, 2));
    // 4714 is not this machine's type, so the call returns 2 and the counter stays at 0, even
    // though number 2 of type 4713 is registered.
    EXPECT_EQ(ResumeIdCounter(CId(4714, 99)), 2);
    EXPECT_EQ(GetIdCounter(), 0);
    EXPECT_EQ(ResumeIdCounter(CId(4713, 40)), 1);
    EXPECT_EQ(CreateNewId(), CId(4713, 41));
    EXPECT_EQ(FindObjectById(4713, 2), &kept);  // the registries stay
}

TEST_F(ObjectIdTest, InitIdsWithStartZeroForgetsRunTimeRegistrations) {
    CReferenceObject runTime;
    runTime.AssignNewId();
    CReferenceObject fromData(CId(5, 7));
    AddNamedObject("host", &runTime);

    // Start 0 empties the run-time registry and the names and clears runTime's flag, while the
    // data object under (5, 7) stays findable.
    InitIds(0, 3);
    EXPECT_EQ(GetIdPrefix(), 3);
    EXPECT_FALSE(runTime.IsRegistered());
    EXPECT_EQ(FindObjectById(4713, 1), nullptr);
    EXPECT_EQ(FindObjectById(5, 7), &fromData);
    EXPECT_EQ(FindObjectByName("host"), nullptr);
    EXPECT_EQ(CreateNewId(), CId(4715, 1));
}

TEST_F(ObjectIdTest, ShutdownForgetsEverythingAndLaterDestructionIsHarmless) {
    auto runTime = std::make_unique<CReferenceObject>(CId{});
    auto fromData = std::make_unique<CReferenceObject>(CId(5, 7));
    // Shutting down while both objects live clears their flags, so ReleaseId returns false and the
    // destructors below have nothing to remove.
    ShutdownIds();
    EXPECT_FALSE(IsIdsInitialised());
    EXPECT_FALSE(runTime->IsRegistered());
    EXPECT_FALSE(fromData->IsRegistered());
    EXPECT_EQ(FindObjectById(5, 7), nullptr);
    EXPECT_FALSE(fromData->ReleaseId());
    runTime.reset();
    fromData.reset();
    EXPECT_EQ(GetLowRegistryCount() + GetHighRegistryCount(), 0u);
}

TEST_F(ObjectIdTest, NamedObjectsFindTheFirstAndRemoveTheLast) {
    int first = 1;
    int second = 2;
    int other = 3;
    AddNamedObject("game", &first);
    AddNamedObject("lobby", &other);
    AddNamedObject("game", &second);
    EXPECT_EQ(FindObjectByName("game"), &first);
    EXPECT_EQ(FindObjectByName("Game"), nullptr);  // exact comparison

    // Removal takes the latest entry of the name, second, whereas the lookup gives the earliest;
    // two removals are needed to clear it.
    RemoveNamedObject("game");
    EXPECT_EQ(FindObjectByName("game"), &first);
    RemoveNamedObject("game");
    EXPECT_EQ(FindObjectByName("game"), nullptr);
    EXPECT_EQ(FindObjectByName("lobby"), &other);
    RemoveNamedObject("nobody");
}

TEST_F(ObjectIdTest, AddingANamedObjectBeforeInitialisationInitialisesWithPrefixZero) {
    // Undoes the fixture's start-up so that the named object meets uninitialised registries.
    ShutdownIds();
    int session = 0;
    AddNamedObject("local", &session);
    EXPECT_TRUE(IsIdsInitialised());
    EXPECT_EQ(GetIdPrefix(), 0);
    EXPECT_EQ(FindObjectByName("local"), &session);
    EXPECT_EQ(CreateNewId(), CId(4712, 1));
}
