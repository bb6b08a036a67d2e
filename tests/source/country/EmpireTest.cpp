#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CountryTestSupport.h"
#include "country/CountryHistory.h"
#include "country/CountryProvinces.h"
#include "country/EmpireMembers.h"
#include "country/Monarch.h"

namespace {

// Eight landed monarchies A01 .. A08, run by the computer.
class EmpireTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        std::string list = "REB = { graphical_culture = latingfx }\n";
        for (int32_t i = 1; i <= 8; ++i) list += Tag(i) + " = { graphical_culture = latingfx }\n";
        LoadCountries(list);
        const int32_t count = GetCountryDatabase()->GetCount();
        const CGovernment* crown = GetGovernmentDatabase().Find("crown_rule");
        for (int32_t i = 0; i < count; ++i) GetCountryDatabase()->GetCountryByIndex(i)->CreateDiplomacyStatuses(count);
        for (int32_t i = 1; i <= 8; ++i) {
            CCountry& country = Country(Tag(i).c_str());
            country.SetGovernment(crown, false);
            CMonarch* ruler = CreateMonarch();
            ruler->AssignNewMonarchId();
            ruler->SetName("Ruler " + Tag(i));
            country.InstallRuler(ruler, false, true);
            GetCountryProvinces(country.GetTag()).AddOwned(i);
        }
    }
    void TearDown() override {
        ClearEmpireMembers();
        ClearCountryProvinces();
        DestroyCreatedMonarchs();
        CCountryFixture::TearDown();
    }
    static std::string Tag(int32_t i) { return std::string("A0") + static_cast<char>('0' + i); }
    CCountryTag TagOf(int32_t i) { return Country(Tag(i).c_str()).GetTag(); }

    // Electors 1 .. n each prefer the given candidate.
    void Electors(std::initializer_list<std::pair<int32_t, int32_t>> votes) {
        for (const auto& [elector, candidate] : votes) {
            GetEmpire().AddElector(TagOf(elector));
            Country(Tag(elector).c_str()).SetPreferredEmperor(TagOf(candidate));
        }
    }

    CFakeGameStateView m_view{CKT7Date("1500.6.1")};
};

TEST_F(EmpireTest, SevenVotesCrownTheirCandidate) {
    Electors({{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}});
    GetEmpire().HoldElection();
    EXPECT_EQ(GetEmpire().GetEmperor(), TagOf(8));
    ASSERT_EQ(GetEmpire().GetPastEmperors().size(), 1u);
    EXPECT_EQ(GetEmpire().GetPastEmperors()[0].GetCountry(), TagOf(8));
}

// A 3 : 3 tie: the sitting emperor keeps the crown by its half vote, even
// when its rival comes first in the table; without it the earlier wins.
TEST_F(EmpireTest, SittingEmperorKeepsATie) {
    Electors({{1, 2}, {3, 2}, {4, 2}, {5, 7}, {6, 7}, {8, 7}});
    GetEmpire().SetEmperor(TagOf(7), false);
    EXPECT_EQ(GetEmpire().ElectEmperor(), TagOf(7));
    GetEmpire().SetEmperor(CCountryTag(), false);
    EXPECT_EQ(GetEmpire().ElectEmperor(), TagOf(2));
}

// Nobody votes and no fit emperor sits: the throne stays empty and no past
// emperor is filed, day after day.
TEST_F(EmpireTest, AVoteNobodyCastsCrownsNobody) {
    GetEmpire().SetEmperor(TagOf(3), false);
    Country(Tag(3).c_str()).SetGovernment(GetGovernmentDatabase().Find("temple_rule"), false);
    for (int32_t day = 0; day < 3; ++day) GetEmpire().HoldElection();
    EXPECT_FALSE(GetEmpire().GetEmperor().IsValid());
    EXPECT_TRUE(GetEmpire().GetPastEmperors().empty());
}

// A tag already listed is not listed again (a save could not keep it), but
// the history records the change.
TEST_F(EmpireTest, ElectorAddedTwiceVotesOnce) {
    GetEmpire().AddElector(TagOf(1), true);
    GetEmpire().AddElector(TagOf(1), true);
    EXPECT_EQ(GetEmpire().GetElectors().size(), 1u);
    int32_t changes = 0;
    for (const auto& dated : Country(Tag(1).c_str()).GetHistory().GetChildren())
        for (const auto& change : dated->GetChildren())
            if (dynamic_cast<const CElectorChange*>(change.get())) ++changes;
    EXPECT_EQ(changes, 2);
    GetEmpire().RemoveElector(TagOf(1));
    EXPECT_FALSE(GetEmpire().IsElector(TagOf(1)));
}

TEST_F(EmpireTest, RepublicOrTheocracyIsNeverCrowned) {
    Electors({{1, 2}, {3, 2}});
    Country(Tag(2).c_str()).SetGovernment(GetGovernmentDatabase().Find("temple_rule"), false);
    EXPECT_FALSE(GetEmpire().CanBeEmperor(TagOf(2)));
    GetEmpire().HoldElection();
    EXPECT_FALSE(GetEmpire().GetEmperor() == TagOf(2));
}

}  // namespace
