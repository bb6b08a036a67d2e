// Unit shells: what armies, navies, regiments and ships write and read,
// and a unit taken out of the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "map/ConstructionKinds.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"

namespace {

// Checks that units survive being written and read back, and that deleting one clears the lists
// that hold it. Most tests build a unit in memory or from script text, write it as text and as
// binary, read the bytes into a fresh unit and compare what that one writes. SetUp must run the
// world's own setup first, then register the subunit types, since the script text refers to a type
// by name.
class UnitTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_infantry = AddType("pikemen", 1, "type = infantry\r\n");
        AddType("carrack", 2, "type = big_ship\r\n");
    }
    static const CSubUnitDefinition* AddType(const char* name, int32_t index, const char* body) {
        // The database takes ownership and hands back a plain pointer, so the body is read into
        // the registered object itself.
        CSubUnitDefinition* type =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    const CSubUnitDefinition* m_infantry = nullptr;
};

TEST_F(UnitTest, UnitsWriteAndReadTheKeysTheyHold) {
    auto army = std::make_unique<CArmy>();
    army->SetOwner(Tag("VEL"));
    army->SetName("First Army");
    army->SetId(CId(43, 70));
    auto regiment = std::make_unique<CRegiment>();
    regiment->SetId(CId(43, 71));
    regiment->SetName("1st Pikes");
    regiment->SetType(m_infantry);
    regiment->SetHome(&P(3));
    // Raw values are thousandths: 2500 is a morale of 2.5, and 800 below is a strength of 0.8, or
    // 800 men.
    regiment->SetMorale(CFixedPoint(2500));
    regiment->SetStrength(CFixedPoint(800));
    regiment->SetMercenary(true);
    army->AddSubUnit(std::move(regiment));
    army->SetLocation(&P(2));
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(*army, binary);
        CArmy copy;
        CInput input = CInput::Of(bytes, binary);
        copy.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        // Comparing rewritten bytes covers every key the army writes without a getter for each; a
        // key that is never written would not show up here.
        EXPECT_EQ(StringOf(WriteToBlob(copy, binary)), StringOf(bytes));
        // Provinces list the units standing in them, so the copy leaves the map before it is
        // destroyed at the end of the pass.
        copy.SetLocation(nullptr);
    }
    army->SetLocation(nullptr);
    // A leader id no leader holds leaves none; a home off the map is dropped.
    CNavy navy;
    Read(
        "name = \"Fleet\" leader = { id = 3 type = 38 } path = { 1 2 } ship = { name = \"Swan\" type = \"carrack\" "
        "home = 77 } at_sea = 4",
        [&navy](CReader& r) { navy.Read(r); });
    EXPECT_EQ(navy.GetName(), "Fleet");
    // Being the last key, at_sea also shows that the unmatched leader and home did not throw the
    // reader off its place.
    EXPECT_EQ(navy.GetMonthsAtSea(), 4);
    ASSERT_EQ(navy.GetShipCount(), 1);
    EXPECT_EQ(navy.GetSubUnits().GetFirst()->GetValue()->GetHome(), nullptr);
}

// A privateer's sponsor is a row of its own, read back in both forms; a
// fleet without one writes no row, so its bytes are those of before.
TEST_F(UnitTest, APrivateerKeepsItsSponsor) {
    CNavy privateer;
    privateer.SetOwner(Tag("PIR"));
    privateer.SetName("Velmaric Privateers");
    privateer.SetSponsor(Tag("VEL"));
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(privateer, binary);
        CNavy copy;
        CInput input = CInput::Of(bytes, binary);
        copy.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        EXPECT_EQ(copy.GetSponsor(), Tag("VEL")) << (binary ? "binary" : "text");
        EXPECT_EQ(StringOf(WriteToBlob(copy, binary)), StringOf(bytes));
    }
    // The newlines on both sides pin the row as unindented, with nothing after the tag.
    EXPECT_NE(StringOf(WriteToBlob(privateer, false)).find("\nsponsor=\"VEL\"\n"), std::string::npos)
        << StringOf(WriteToBlob(privateer, false));
    CNavy plain;
    plain.SetName("Pirate Fleet");
    EXPECT_EQ(StringOf(WriteToBlob(plain, false)).find("sponsor"), std::string::npos);
}

struct SSponsorRowCase {
    const char* name;
    const char* text;
    const char* error;  // the Error line's text, empty for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const SSponsorRowCase& value, std::ostream* out) { *out << value.name; }

class UnitSponsorRowTest : public UnitTest, public ::testing::WithParamInterface<SSponsorRowCase> {};

// Only a tag of the country table is taken; the rest of the block still reads.
TEST_P(UnitSponsorRowTest, NamesACountryOrNone) {
    const SSponsorRowCase& c = GetParam();
    CNavy navy;
    CLogCapture capture;
    Read(std::string("sponsor = ") + c.text + " name = \"After\"", [&navy](CReader& r) { navy.Read(r); });
    EXPECT_EQ(navy.GetName(), "After");
    std::string errors;
    // Error texts are joined without a separator, so a second error would break the match just as
    // a wrong one would.
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors += line.text;
    EXPECT_EQ(errors, c.error);
    // The expected tag hangs on the case name: renaming "Known" would make that case expect an
    // empty tag.
    EXPECT_EQ(navy.GetSponsor(), std::string(c.name) == "Known" ? Tag("ORM") : CCountryTag());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitSponsorRowTest,
    ::testing::Values(SSponsorRowCase{"Known", "\"ORM\"", ""},
                      SSponsorRowCase{"Unknown", "\"XYZ\"", "Sponsor 'XYZ' of a unit in savegame names no country"},
                      SSponsorRowCase{"NoCountry", "\"---\"", "Sponsor '---' of a unit in savegame names no country"},
                      SSponsorRowCase{"Block", "{ \"ORM\" }", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitTest, DeleteUnitTakesItOutOfItsProvinceAndCountry) {
    Own("VEL", {2});
    auto owned = std::make_unique<CArmy>();
    // Taken before the move below empties owned; it is not used again once DeleteUnit has run.
    CArmy* army = owned.get();
    owned->AddSubUnit(std::make_unique<CRegiment>());
    Country("VEL").AddUnit(std::move(owned));
    army->SetLocation(&P(2));
    ASSERT_EQ(Country("VEL").GetUnits().size(), 1u);
    ASSERT_TRUE(P(2).GetUnits().Contains(army));
    DeleteUnit(*Country("VEL").GetUnits().front());
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    EXPECT_TRUE(P(2).GetUnits().IsEmpty());
    // The display order is a list apart from the province's units, so it is checked separately.
    EXPECT_TRUE(P(2).GetUnitDisplayOrder().empty());
}

}  // namespace
