// A new game's world from the generated history over the sample world's
// rules and countries, on the generated tiny, default and full-size worlds,
// loaded as the program loads them: the land as the history shares it out a
// century before the start, then the start itself, with nothing on the
// Error channel while the history runs. The full-size world takes long: run
// it by hand (--gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelType.h"
#include "military/War.h"
#include "rules/Modifier.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

class HistoryStartGameTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        ResetGeneratedHistoryWorld();
        DestroyDatabases();
        ShutdownSystem();
    }

    TempDir m_dir;
};

// The land a century before the start, as the history shares it out: every
// owned province held by a regular country from that day (nobody's the day
// before), with its controller, its core, the owner's culture and religion
// (border folk of the people of a country across the border, heathens of a
// faith of another group) and its modifiers built; each country's land one
// owner area holding its capital,
// the overseas colony a port apart from its owner's land (an area of its
// own) whose owner has a port at home too, the island another country's
// area of its own, the landlocked country wholly inland.
void ExpectHistoryLandShares(const SWorldHistorySummary& summary) {
    CCountryDatabase& countries = *GetCountryDatabase();
    std::set<int32_t> holders;
    int32_t owned = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& p = *GetProvince(id);
        if (!p.HasOwner()) continue;
        ++owned;
        const CCountryTag owner = p.GetOwnerTag();
        holders.insert(owner.GetIndex());
        EXPECT_FALSE(owner.IsRebels() || owner.IsNatives() || owner.IsPirates()) << id;
        EXPECT_TRUE(p.IsLand()) << id;
        EXPECT_EQ(p.GetControllerTag(), owner) << id;
        EXPECT_TRUE(p.HasCore(owner)) << id;
        const CCountry& holder = *countries.GetCountry(owner);
        if (std::count(summary.borderFolk.begin(), summary.borderFolk.end(), id) == 0) {
            EXPECT_EQ(p.GetCulture(), holder.GetPrimaryCulture()) << id;
        } else {
            EXPECT_NE(p.GetCulture(), holder.GetPrimaryCulture()) << id;
            bool across = false;
            for (const SNeighbor& n : p.GetTemplate()->GetNeighbors())
                if (const CCountry* other = countries.GetCountry(GetProvince(n.id)->GetOwnerTag()))
                    across = across || (n.kind != NEIGHBOR_SEA && other->GetPrimaryCulture() == p.GetCulture());
            EXPECT_TRUE(across) << id;
        }
        if (std::count(summary.heathens.begin(), summary.heathens.end(), id) == 0)
            EXPECT_EQ(p.GetReligion(), holder.GetReligion()) << id;
        else
            EXPECT_NE(p.GetReligion()->GetGroup(), holder.GetReligion()->GetGroup()) << id;
        EXPECT_GT(p.GetBaseTax().GetRaw(), 0) << id;
        EXPECT_GE(p.GetCitySize().GetRaw(), 2000000) << id;
        // The modifiers are built.
        EXPECT_FALSE(p.GetModifiers().GetSources().empty()) << id;
    }
    EXPECT_EQ(owned, summary.ownedProvinces);
    EXPECT_EQ(static_cast<int32_t>(holders.size()), summary.landedCountries);

    ASSERT_GT(summary.colony, 0);
    const CProvince& colony = *GetProvince(summary.colony);
    ASSERT_TRUE(colony.HasOwner());
    EXPECT_TRUE(colony.HasPort());
    const CCountryTag colonist = colony.GetOwnerTag();
    for (const SNeighbor& n : colony.GetTemplate()->GetNeighbors())
        EXPECT_FALSE(GetProvince(n.id)->HasOwner() && GetProvince(n.id)->GetOwnerTag() == colonist) << n.id;
    bool portAtHome = false;
    for (int32_t id : countries.GetCountry(colonist)->GetProvinces())
        portAtHome = portAtHome || (id != summary.colony && GetProvince(id)->HasPort());
    EXPECT_TRUE(portAtHome);
    // Each country's land is one block grown over land borders: one owner
    // area, holding its capital; the colony and the island (when the world
    // has one) are the only other areas, one province each, and only their
    // owners have them.
    const CProvince* island = summary.island.second > 0 ? GetProvince(summary.island.second) : nullptr;
    if (island) {
        ASSERT_TRUE(island->HasOwner());
        EXPECT_EQ(island->GetOwnerTag().GetText(), summary.island.first);
        EXPECT_FALSE(island->GetOwnerTag() == colonist);
    }
    for (const int32_t index : holders) {
        const CCountry& country = *countries.GetCountryByIndex(index);
        const auto& areas = GetCountryProvinces(country.GetTag()).GetOwnerAreas();
        EXPECT_EQ(GetProvince(country.GetCapital())->GetOwnerTag(), country.GetTag()) << country.GetTag().GetText();
        size_t apart = 0;
        for (const CProvince* held : {&colony, island}) {
            if (!held || !(held->GetOwnerTag() == country.GetTag())) continue;
            ++apart;
            ASSERT_EQ(held->GetOwnerArea()->GetProvinces().size(), 1u);
            EXPECT_NE(held->GetOwnerArea(), GetProvince(country.GetCapital())->GetOwnerArea());
        }
        EXPECT_EQ(areas.size(), 1u + apart) << country.GetTag().GetText();
    }

    ASSERT_FALSE(summary.landlocked.empty());
    const CCountry* landlocked = countries.GetCountry(countries.FindTag(summary.landlocked));
    ASSERT_NE(landlocked, nullptr);
    EXPECT_FALSE(landlocked->GetTag() == colonist);
    EXPECT_FALSE(landlocked->GetProvinces().empty());
    for (int32_t id : landlocked->GetProvinces()) {
        EXPECT_FALSE(GetProvince(id)->GetTemplate()->IsCoastal()) << id;
        EXPECT_FALSE(GetProvince(id)->HasPort()) << id;
    }
}

// The start: every country that holds land holds its capital, every owned
// province has a controller and lies in exactly one owner area of its
// holder, and every landed country (up to seven) elects the emperor.
void ExpectHistoryStart() {
    const std::vector<COwnerArea*> areas = GetAllOwnerAreas();
    std::set<int32_t> holders;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& p = *GetProvince(id);
        if (!p.HasOwner()) {
            EXPECT_EQ(p.GetOwnerArea(), nullptr) << id;
            continue;
        }
        holders.insert(p.GetOwnerTag().GetIndex());
        EXPECT_TRUE(p.GetControllerTag().IsValid()) << id;
        int32_t found = 0;
        for (const COwnerArea* area : areas)
            found += static_cast<int32_t>(std::count(area->GetProvinces().begin(), area->GetProvinces().end(), &p));
        EXPECT_EQ(found, 1) << id;
        const auto& listed = GetCountryProvinces(p.GetCurrentController()).GetOwnerAreas();
        EXPECT_NE(std::find(listed.begin(), listed.end(), p.GetOwnerArea()), listed.end()) << id;
    }
    CCountryDatabase& countries = *GetCountryDatabase();
    for (const int32_t index : holders) {
        const CCountry& country = *countries.GetCountryByIndex(index);
        ASSERT_GT(country.GetCapital(), 0) << country.GetTag().GetText();
        EXPECT_EQ(GetProvince(country.GetCapital())->GetOwnerTag(), country.GetTag()) << country.GetTag().GetText();
    }
    const std::vector<CCountryTag>& electors = GetEmpire().GetElectors();
    EXPECT_EQ(electors.size(), std::min<size_t>(7, holders.size()));
    std::set<int32_t> distinct;
    for (const CCountryTag& tag : electors) distinct.insert(tag.GetIndex());
    EXPECT_EQ(distinct.size(), electors.size());
    EXPECT_TRUE(GetEmpire().GetEmperor().IsValid());
}

TEST_P(HistoryStartGameTest, TheLandDateAndTheStartHoldTheHistorysWorld) {
    CStartUp startUp;
    SWorldHistorySummary summary;
    ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld(GetParam(), m_dir, startUp, summary));
    // Discoveries are told to the player through their own message type.
    EXPECT_NE(FindMessageType("DISCOVER"), GetNullMessageType());
    EXPECT_EQ(LocaliseMessageKey("DISCOVER_LOG").rfind("Our explorers have discovered ", 0), 0u);

    // The null religion lives for the whole run with the modifier
    // definitions of its first use: an earlier test of this program may
    // have made it with fewer, and adding it then says so.
    const bool staleNullReligion = GetNullReligion()->GetModifier().GetCount() != CModifier().GetCount();
    CLogCapture capture;
    const CKT7Date start = GetDefines()->GetStartDate();
    CKT7Date landDate = start;
    landDate.AddYears(-100);
    // Nobody holds land the day before.
    CKT7Date dayBefore = landDate;
    dayBefore.AddDays(-1);
    StartGeneratedHistory(dayBefore);
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) EXPECT_FALSE(GetProvince(id)->HasOwner()) << id;
    GetHistoryDatabase().Execute(dayBefore, landDate);
    {
        SCOPED_TRACE("the land date " + landDate.ToString());
        ExpectHistoryLandShares(summary);
    }
    GetHistoryDatabase().Execute(landDate, start);
    {
        SCOPED_TRACE("the start " + start.ToString());
        ExpectHistoryStart();
    }
    for (const SCapturedLogLine& line : capture.Lines()) {
        if (staleNullReligion && line.text.find("modifiers of different lengths") != std::string::npos) continue;
        EXPECT_FALSE(line.channel == LOG_ERROR || line.channel == LOG_OSTREVAINE_ERROR) << line.Summary();
    }
}

// The default world's start holds what stirs unrest and faith in play: land
// of another people and faith than its owner's, heretics (a sister faith of
// the owner's) among it; and the border war's conquests, held without the
// owner's core (so nationalism burns there once the game has begun): the
// town of raised taxes of a country at war with its former owner, the
// province of another people that took its lords' faith, and the town
// separatists hold, a province of the people of the country that keeps its
// core there.
TEST_F(HistoryStartGameTest, TheDefaultWorldsStartHoldsUnrestAndOtherFaiths) {
    CStartUp startUp;
    SWorldHistorySummary summary;
    ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld("default", m_dir, startUp, summary));
    StartGeneratedHistory();
    CCountryDatabase& countries = *GetCountryDatabase();
    int32_t otherPeople = 0, heretics = 0, heathens = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& p = *GetProvince(id);
        const CCountry* owner = p.HasOwner() ? countries.GetCountry(p.GetOwnerTag()) : nullptr;
        if (!owner) continue;
        otherPeople += p.GetCulture() != owner->GetPrimaryCulture();
        if (p.GetReligion() == owner->GetReligion()) continue;
        (p.GetReligion()->GetGroup() == owner->GetReligion()->GetGroup() ? heretics : heathens) += 1;
    }
    EXPECT_GT(otherPeople, 0);
    EXPECT_GT(heretics, 0);
    EXPECT_GT(heathens, 0);
    EXPECT_FALSE(summary.borderFolk.empty());
    EXPECT_FALSE(summary.heretics.empty());
    EXPECT_FALSE(summary.heathens.empty());

    EXPECT_FALSE(summary.borderWar.empty());
    ASSERT_EQ(summary.restless.size(), 2u);
    ASSERT_NE(summary.heldByRebels, 0);
    for (const int32_t id : summary.restless) {
        const CProvince& p = *GetProvince(id);
        EXPECT_EQ(p.GetControllerTag(), p.GetOwnerTag()) << id;
        EXPECT_FALSE(p.HasCore(p.GetOwnerTag())) << id;
    }
    const CProvince& taxed = *GetProvince(summary.restless[0]);
    EXPECT_GE(taxed.GetBaseTax().GetRaw(), 12000);
    ASSERT_EQ(taxed.GetCores().size(), 1u);
    bool atWar = false;
    for (const CWar* war : GetHistoryDatabase().GetActiveWars())
        atWar = atWar || (war->IsMember(taxed.GetOwnerTag()) && war->IsMember(taxed.GetCores()[0]));
    EXPECT_TRUE(atWar);
    const CProvince& converted = *GetProvince(summary.restless[1]);
    const CCountry& lord = *countries.GetCountry(converted.GetOwnerTag());
    EXPECT_EQ(converted.GetReligion(), lord.GetReligion());
    EXPECT_NE(converted.GetCulture(), lord.GetPrimaryCulture());

    const CProvince& held = *GetProvince(summary.heldByRebels);
    EXPECT_TRUE(held.GetControllerTag().IsRebels());
    ASSERT_NE(held.GetRevoltType(), nullptr);
    EXPECT_EQ(held.GetRevoltType()->GetName(), "separatist_rebels");
    EXPECT_FALSE(held.HasCore(held.GetOwnerTag()));
    bool people = false;
    for (const CCountryTag& core : held.GetCores())
        people = people || countries.GetCountry(core)->GetPrimaryCulture() == held.GetCulture();
    EXPECT_TRUE(people);
}

std::string HistoryStartWorldName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Worlds, HistoryStartGameTest, ::testing::Values("tiny", "default"), HistoryStartWorldName);
// The full-size world, by hand.
INSTANTIATE_TEST_SUITE_P(DISABLED_Full, HistoryStartGameTest, ::testing::Values("full"), HistoryStartWorldName);

}  // namespace
