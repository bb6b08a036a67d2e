/*
 * Checks how a mercenary offer is read from text, written back and rejected when its home is
 * unusable. Each test runs on a freshly built map and unit type. Most readings go through a
 * fixture helper that returns the offer, or null when it is dropped, and keeps the error lines of
 * that call for the test to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/PossibleMercenary.h"
#include "map/Map.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/UnitType.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/RoundTrip.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

// The harbour map (provinces 0 to 6) and one unit type, "footmen".
class PossibleMercenaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Enter();
        m_dir.WriteFile("common/units/footmen.txt", "type = cavalry\n");
        m_footmen = CreateSubUnitDefinition("footmen");
        CLogCapture quiet;
        CreateMapFromFolder(HarbourMap().Write(m_dir));
    }
    void TearDown() override {
        DestroyMap();
        DestroySubUnitDefinitionDatabase();
    }

    // ReadOffer over the text, with its Error lines.
    std::unique_ptr<CPossibleMercenary> ReadOffer(const std::string& text) {
        CLogCapture capture;
        CInput input = CInput::Text(text);
        auto offer = CPossibleMercenary::ReadOffer(*input);
        // Replaces the lines of the previous call, so a test that reads several offers must check
        // the errors after each one.
        m_errors = ChannelLines(capture, LOG_ERROR);
        return offer;
    }

    TempDir m_dir;
    const CSubUnitDefinition* m_footmen = nullptr;
    std::vector<std::string> m_errors;
};

TEST_F(PossibleMercenaryTest, AnOfferReadsItsHomeAndUnitTypeAndWritesThemBack) {
    ASSERT_NE(m_footmen, nullptr);
    // The home inside the unknown notes block must not override the outer one: the offer keeps
    // province 2, and the block is absent from the written text.
    const auto offer = ReadOffer("home = 2\ntype = \"footmen\"\nnotes = { home = 5 }\n");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetHome(), GetProvince(2));
    EXPECT_EQ(offer->GetUnitType(), m_footmen);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(WriteText(*offer), "home=2\ntype=\"footmen\"\n}\n");
    ExpectRewrittenUnchanged(*offer, [] { return std::make_unique<CPossibleMercenary>(); });
}

TEST_F(PossibleMercenaryTest, ATypeOfNoUnitTypeReadsBackAsTheNullUnitType) {
    CPossibleMercenary offer;
    EXPECT_EQ(offer.GetUnitType(), GetNullSubUnitDefinition());
    offer.SetHome(GetProvince(3));
    ReadFromText(offer, "type = \"dragoons\"\n");
    EXPECT_EQ(offer.GetUnitType(), GetNullSubUnitDefinition());

    CPossibleMercenary copy;
    // Starting from a real unit type shows that reading the blob resets it to the null type,
    // rather than leaving the field untouched.
    copy.SetUnitType(m_footmen);
    ReadFromBlob(copy, WriteToBlob(offer, true), true);
    EXPECT_EQ(copy.GetUnitType(), GetNullSubUnitDefinition());
    EXPECT_EQ(copy.GetHome(), GetProvince(3));
}

struct SHomeCase {
    const char* name;
    const char* text;
    const char* error;
};

TEST_F(PossibleMercenaryTest, AnOfferWithoutAProvinceOfTheMapAsHomeIsDropped) {
    const SHomeCase cases[] = {
        {"missing", "type = \"footmen\"\n", "Mercenary offer without a home province dropped.\n"},
        {"beyond", "home = 7\ntype = \"footmen\"\n",
         "Mercenary offer from province 7, which does not exist, dropped.\n"},
        {"negative", "home = -1\n", "Mercenary offer from province -1, which does not exist, dropped.\n"},
        {"no_number", "home = harbour\n", "Mercenary offer without a home province dropped.\n"},
    };
    // Province 7 is the first id past the map's last, 6. A home that is no number gives the same
    // message as a missing one.
    for (const SHomeCase& c : cases) {
        EXPECT_EQ(ReadOffer(c.text), nullptr) << c.name;
        // Comparing the whole list also fails on a second error line.
        EXPECT_EQ(m_errors, std::vector<std::string>{c.error}) << c.name;
    }
    // The last province is accepted, and a missing type alone does not drop the offer.
    EXPECT_NE(ReadOffer("home = 6\n"), nullptr);
}

}  // namespace
