// The ledger's pages of friends (27), foes (28) and wars (29) over the tiny
// world, every tie made by hand on a clean slate.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "LedgerTableText.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "military/War.h"
#include "script/CountryTag.h"

namespace {

const std::string F = "[ledger_friendly_relations]";
const std::string L = "[ledger_friendly_relations_lesser]";
const std::string M = "[ledger_hostile_marker]";
const std::string E = " ";

class RelationLedgersTest : public LedgerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LedgerFixture::SetUp());
        // No tie of the generated history: every case below is made here.
        ClearGameWars();
        GetGameDiplomacy().Clear();
        for (int32_t i = 1; i < GetCountryDatabase()->GetCount(); ++i) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(i);
            if (!country || country == m_player) continue;
            for (CDiplomacyStatus* status : {Status(m_player, country), Status(country, m_player)}) {
                status->SetLastWar(CKT7Date());
                status->SetTradeRefusal(false);
                status->SetMilitaryAccess(false);
                status->SetImplicitCasusBelli(false);
                status->ClearCasusBelli();
            }
        }
        // Countries beyond the fixture's: two with land, the rest without.
        for (int32_t i = 1; i < GetCountryDatabase()->GetCount(); ++i) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(i);
            if (!country || country->GetTag().IsSpecial() || country == m_player ||
                std::find(m_others.begin(), m_others.end(), country) != m_others.end())
                continue;
            (m_extra.size() < 2 ? m_extra : m_landless).push_back(country);
        }
        ASSERT_EQ(m_extra.size(), 2u);
        // The fixture's countries hold the first nine.
        ASSERT_GE(m_land.size(), 11u);
        for (size_t i = 0; i < m_extra.size(); ++i) {
            Give(m_land[9 + i], m_extra[i]);
            m_extra[i]->SetCapitalId(m_land[9 + i]->GetId());
            m_extra[i]->UpdateProvinceTotals();
        }
    }
    void TearDown() override {
        for (const auto& [tag, name] : m_renamed) SetCountryName(tag, name);
        LedgerFixture::TearDown();
    }

    static CDiplomacyStatus* Status(const CCountry* owner, const CCountry* other) {
        return owner->GetDiplomacyStatus(other->GetTag().GetIndex());
    }
    template <class T>
    void Tie(const CCountry* first, const CCountry* second) {
        auto relation = std::make_unique<T>();
        relation->Init(first->GetTag(), second->GetTag(), State().GetCurrentDate());
        AddGameRelation(std::move(relation));
    }
    CWar* War(const std::string& name, std::vector<const CCountry*> attackers, std::vector<const CCountry*> defenders) {
        auto war = std::make_unique<CWar>();
        war->SetName(name);
        for (const CCountry* country : attackers) war->AddAttacker(country->GetTag());
        for (const CCountry* country : defenders) war->AddDefender(country->GetTag());
        return AddGameWar(std::move(war));
    }
    void Rename(const CCountry* country, const std::string& name) {
        const std::string tag = country->GetTag().GetText();
        m_renamed.emplace_back(tag, country->GetName());
        SetCountryName(tag, name);
    }
    CKT7Date DaysAgo(int32_t days) const {
        CKT7Date date = State().GetCurrentDate();
        date.AddDays(-days);
        return date;
    }
    static std::string Named(const CCountry* country, const std::string& cells) { return country->GetName() + cells; }

    std::vector<CCountry*> m_extra, m_landless;
    std::vector<std::pair<std::string, std::string>> m_renamed;
};

TEST_F(RelationLedgersTest, FriendsShowEachTieInItsFormAndOnlyWhenOneShows) {
    // Every tie with the player as the greater party, then as the lesser.
    Tie<CAlliance>(m_player, m_others[0]);
    Tie<CRoyalMarriage>(m_player, m_others[0]);
    Tie<CVassal>(m_player, m_others[0]);
    Tie<CTradeAgreement>(m_player, m_others[0]);
    Tie<CGuarantee>(m_player, m_others[0]);
    Tie<CVassal>(m_others[1], m_player);
    Tie<CGuarantee>(m_others[1], m_player);
    Status(m_others[1], m_player)->SetMilitaryAccess(true);
    Tie<CUnion>(m_player, m_others[2]);
    Tie<CUnion>(m_others[3], m_player);
    // Subsidies alone pass the first test but show nothing; the player's
    // own access alone shows; a country without land is never listed.
    Tie<CSubsidies>(m_player, m_extra[0]);
    Status(m_player, m_extra[1])->SetMilitaryAccess(true);
    Tie<CAlliance>(m_player, m_landless.at(0));
    Open(27);
    EXPECT_EQ(Text("header"), "Friendly relations");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Country", "Alliance", "Marriage", "Vassal", "Union",
                                                   "Trade agreement", "Guarantee", "Access"}));
    const struct {
        const CCountry* country;
        std::string cells;
    } cases[] = {
        {m_others[0], "|" + F + "|" + F + "|" + F + "|" + E + "|" + F + "|" + F + "|" + E},
        {m_others[1], "|" + E + "|" + E + "|" + L + "|" + E + "|" + E + "|" + L + "|" + L},
        {m_others[2], "|" + E + "|" + E + "|" + E + "|" + F + "|" + E + "|" + E + "|" + E},
        {m_others[3], "|" + E + "|" + E + "|" + E + "|" + L + "|" + E + "|" + E + "|" + E},
        {m_extra[1], "|" + E + "|" + E + "|" + E + "|" + E + "|" + E + "|" + E + "|" + F},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryRow(Model(), c.country->GetTag().GetIndex()), Named(c.country, c.cells));
    EXPECT_EQ(Model()->GetRowCount(), 5u);
    EXPECT_EQ(CountryRow(Model(), m_extra[0]->GetTag().GetIndex()), "");
    // Every row has a cell in every column, the access column too.
    for (const CTableLedgerRow& row : Model()->GetSortedRows()) EXPECT_EQ(row.size(), 8u);
}

TEST_F(RelationLedgersTest, FriendsNamedAlikeKeepTheirRowsAndIconColumnsSortInTagOrder) {
    Tie<CAlliance>(m_player, m_others[0]);
    Tie<CAlliance>(m_player, m_others[1]);
    Tie<CRoyalMarriage>(m_player, m_others[2]);
    Rename(m_others[1], m_others[0]->GetName());
    Open(27);
    ASSERT_EQ(Model()->GetRowCount(), 3u);
    EXPECT_EQ(CountryRow(Model(), m_others[1]->GetTag().GetIndex()),
              Named(m_others[0], "|" + F + "|" + E + "|" + E + "|" + E + "|" + E + "|" + E + "|" + E));
    // The icon cells all carry one blank: sorted by one, the rows stand in
    // the order of their keys, the tags.
    ClickHeader(2);
    std::vector<std::string> tags = {m_others[0]->GetTag().GetText(), m_others[1]->GetTag().GetText(),
                                     m_others[2]->GetTag().GetText()};
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(Model()->GetSortKey(), "Marriage");
    EXPECT_EQ(ModelKeys(Model()), tags);
}

TEST_F(RelationLedgersTest, FoesShowClaimsEmbargoesAndTrucesFromEachSide) {
    // At war: a row without a marker, and no truce while at war.
    War("Border War", {m_player}, {m_others[0]});
    Status(m_others[0], m_player)->SetLastWar(DaysAgo(30));
    // The player's claim and the other's embargo.
    Tie<CCasusBelli>(m_player, m_others[1]);
    Status(m_others[1], m_player)->SetTradeRefusal(true);
    // A truce alone, read from the other country's side.
    Status(m_others[2], m_player)->SetLastWar(DaysAgo(30));
    // The other's claim and the player's embargo, the truce long over.
    Tie<CCasusBelli>(m_others[3], m_player);
    Status(m_player, m_others[3])->SetTradeRefusal(true);
    Status(m_others[3], m_player)->SetLastWar(DaysAgo(365 * 200));
    // A truce seen only from the player's side is none; a country without
    // land is never listed.
    Status(m_player, m_extra[0])->SetLastWar(DaysAgo(30));
    Tie<CCasusBelli>(m_player, m_landless.at(0));
    Open(28);
    EXPECT_EQ(Text("header"), "Hostile relations");
    EXPECT_EQ(Model()->GetColumns().size(), 6u);
    EXPECT_EQ(Model()->GetColumnKey(5), "ledger_truce");
    const struct {
        const CCountry* country;
        std::string cells;
    } cases[] = {
        {m_others[0], "|" + E + "|" + E + "|" + E + "|" + E + "|" + E},
        {m_others[1], "|" + M + "|" + E + "|" + E + "|" + M + "|" + E},
        {m_others[2], "|" + E + "|" + E + "|" + E + "|" + E + "|" + M},
        {m_others[3], "|" + E + "|" + M + "|" + M + "|" + E + "|" + E},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryRow(Model(), c.country->GetTag().GetIndex()), Named(c.country, c.cells));
    EXPECT_EQ(Model()->GetRowCount(), 4u);
}

TEST_F(RelationLedgersTest, FoesNamedAlikeKeepTheirRows) {
    Tie<CCasusBelli>(m_player, m_others[0]);
    Tie<CCasusBelli>(m_player, m_others[1]);
    Rename(m_others[1], m_others[0]->GetName());
    Open(28);
    EXPECT_EQ(Model()->GetRowCount(), 2u);
    EXPECT_EQ(CountryRow(Model(), m_others[1]->GetTag().GetIndex()),
              Named(m_others[0], "|" + M + "|" + E + "|" + E + "|" + E + "|" + E));
}

TEST_F(RelationLedgersTest, WarsAreListedOnceEachWithTheirSidesAndTheLeadersScore) {
    // Two wars of one name, one without the player; a war of countries
    // without land and one without defenders.
    const CWar* first = War("Alpha War", {m_player}, {m_others[0]});
    const CWar* second = War("Alpha War", {m_others[1], m_landless.at(0)}, {m_others[2]});
    War("Far War", {m_landless.at(0)}, {m_landless.at(1)});
    War("Lone War", {m_extra[1]}, {});
    // The score is the attackers' leader's against the defenders' leader;
    // the two differ here, so the order counts.
    const auto score = [](const CWar* war, const CCountry* a, const CCountry* b) {
        return war->GetWarScore(a->GetTag(), b->GetTag());
    };
    ASSERT_NE(score(first, m_player, m_others[0]), score(first, m_others[0], m_player));
    Open(29);
    EXPECT_EQ(Text("header"), "Current wars");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"War", "Attackers", "Defenders", "Score"}));
    // Sorted by the name; the rows keyed by the wars' places in the list.
    EXPECT_EQ(ModelRows(Model()),
              (std::vector<std::string>{"Alpha War|1|1|" + std::to_string(score(first, m_player, m_others[0])),
                                        "Alpha War|2|1|" + std::to_string(score(second, m_others[1], m_others[2]))}));
    EXPECT_EQ(ModelKeys(Model()), (std::vector<std::string>{"0", "1"}));
    const CTableLedgerItem& attackers = Model()->GetSortedRows()[1][1];
    ASSERT_TRUE(attackers.IsCountryList());
    EXPECT_EQ(attackers.GetCountries(),
              (std::vector<int32_t>{m_others[1]->GetTag().GetIndex(), m_landless[0]->GetTag().GetIndex()}));
}

TEST_F(RelationLedgersTest, TenAttackersSortBeforeTwoAsTexts) {
    // Ten attackers against one; two of them also fight a war of two
    // against one of their own.
    std::vector<const CCountry*> ten{m_player, m_others[0], m_others[1], m_others[2], m_others[3], m_extra[1]};
    for (size_t i = 0; i < 4; ++i) ten.push_back(m_landless.at(i));
    War("Great War", ten, {m_extra[0]});
    War("Small War", {m_others[0], m_others[1]}, {m_others[2]});
    Open(29);
    EXPECT_EQ(ModelRows(Model()).size(), 2u);
    EXPECT_EQ(Model()->GetSortedRows()[0][1].GetCountries().size(), 10u);
    // Descending first (the default sort was ascending), then ascending:
    // "10" before "2".
    ClickHeader(1);
    EXPECT_EQ(ModelKeys(Model()), (std::vector<std::string>{"1", "0"}));
    ClickHeader(1);
    EXPECT_EQ(Model()->GetSortKey(), "Attackers");
    EXPECT_TRUE(Model()->IsAscending());
    EXPECT_EQ(ModelKeys(Model()), (std::vector<std::string>{"0", "1"}));
}

}  // namespace
