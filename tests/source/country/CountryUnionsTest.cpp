#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CountryTestSupport.h"
#include "country/CountryAccess.h"
#include "country/CountryProvinces.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "rules/Defines.h"

namespace {

CKT7Date UnionDaysBefore(const CKT7Date& date, int64_t days) {
    CKT7Date earlier = date;
    earlier.AddDays(-days);
    return earlier;
}

// Places the game's stream so that its next draw satisfies `accept`; the
// draw count starts at 0 there.
template <class Accept>
void PositionUnionStream(int32_t seed, Accept accept) {
    CRandomGenerator scan;
    scan.Seed(seed);
    int32_t skipped = 0;
    while (!accept(scan.Next() & 0x7FFFFFFF)) ++skipped;
    GameRandomSeed = seed;
    ResetGameRandom();
    GameRandomGenerator.Skip(skipped);
    GameRandomDrawCount = 0;
}

// VEL leads a union over ORM; both are run by the computer.
class CountryUnionsTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        SetNextMonarchNumber(1);
        LoadCountries("REB = { graphical_culture = latingfx }\n"
                      "VEL = { graphical_culture = latingfx monarch_names = { \"Hugo #1\" = 5 } }\n"
                      "ORM = { graphical_culture = latingfx monarch_names = { \"Edda #1\" = 6 } }\n");
        const int32_t count = GetCountryDatabase()->GetCount();
        for (int32_t i = 0; i < count; ++i) GetCountryDatabase()->GetCountryByIndex(i)->CreateDiplomacyStatuses(count);
        const CGovernment* crown = GetGovernmentDatabase().Find("crown_rule");
        Country("VEL").SetGovernment(crown, false);
        Country("ORM").SetGovernment(crown, false);
        m_shared = CreateMonarch();
        m_shared->AssignNewMonarchId();
        m_shared->SetName("Hugo I");
        Country("VEL").InstallRuler(m_shared, false, true);
        Country("ORM").InstallRuler(m_shared, false, true);
    }
    void TearDown() override {
        ClearGameRelations();
        ClearCountryProvinces();
        DestroyCreatedMonarchs();
        CCountryFixture::TearDown();
    }

    void Provinces(const char* tag, int32_t first, int32_t count) {
        for (int32_t id = first; id < first + count; ++id) GetCountryProvinces(Country(tag).GetTag()).AddOwned(id);
    }

    void Unite(int64_t daysAgo) {
        auto relation = std::make_unique<CUnion>();
        relation->Init(Country("VEL").GetTag(), Country("ORM").GetTag(), UnionDaysBefore(m_view.date, daysAgo));
        AddGameRelation(std::move(relation));
    }

    bool StillUnited() { return Country("VEL").LeadsUnionOver(Country("ORM")); }

    CMonarch* m_shared = nullptr;
    CFakeGameStateView m_view{CKT7Date("1500.6.1")};
};

// A junior larger than its senior may be inherited only after 40 years and
// two more per province of difference; before that no draw is taken.
TEST_F(CountryUnionsTest, LargerJuniorWaitsFiftyTwoYears) {
    Provinces("VEL", 1, 4);
    Provinces("ORM", 20, 10);
    for (const auto& [days, draws] : {std::pair<int64_t, int32_t>{52 * 365 - 1, 6}, {52 * 365, 7}}) {
        SCOPED_TRACE(days);
        Unite(days);
        GameRandomDrawCount = 0;
        Country("VEL").SetMonarch(nullptr, false, false);
        // Name, three skills and the on-action's scope for the senior, the
        // junior's scope, and the inheritance roll when eligible.
        EXPECT_EQ(GameRandomDrawCount, draws);
        EXPECT_TRUE(StillUnited());
        EXPECT_EQ(Country("ORM").GetMonarch(), Country("VEL").GetMonarch());
        ASSERT_FALSE(Country("ORM").GetPreviousMonarchs().empty());
        ClearGameRelations();
    }
}

struct SInheritCase {
    const char* name;
    int32_t stability;
    bool sameGroup;
    bool lucky;
    int32_t skill;
    int32_t roll;
    bool inherited;
};

TEST_F(CountryUnionsTest, InheritanceChanceByStabilityCultureLuckAndSkill) {
    Provinces("VEL", 1, 10);
    Provinces("ORM", 20, 4);
    const SInheritCase cases[] = {
        {"nothing_in_favour_at_0", -2, false, false, 0, 0, false},
        {"all_in_favour_at_74", 3, true, true, 5, 74, true},
        {"all_in_favour_at_75", 3, true, true, 5, 75, false},
    };
    for (const SInheritCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        CCountry& orm = Country("ORM");
        vel.ChangeStability(CFixedPoint(-3000));
        vel.ChangeStability(CFixedPoint(3000 + c.stability * 1000));
        vel.SetLucky(c.lucky);
        vel.GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(c.skill * 1000));
        vel.SetPrimaryCulture(GetCultureDatabase().Find("ostran"));
        orm.SetPrimaryCulture(GetCultureDatabase().Find(c.sameGroup ? "dravesh" : "ostran"));
        if (!c.sameGroup) orm.SetPrimaryCulture(GetNullCulture());
        orm.InstallRuler(vel.GetMonarch() == GetNullMonarch() ? m_shared : const_cast<CMonarch*>(vel.GetMonarch()),
                         false, true);
        Unite(0);
        PositionUnionStream(13, [&c](int32_t r) { return r % 100 == c.roll; });
        vel.SetMonarch(nullptr, false, false);
        EXPECT_EQ(StillUnited(), !c.inherited);
        EXPECT_EQ(orm.GetMonarch() == vel.GetMonarch(), !c.inherited);
        ClearGameRelations();
    }
}

// Without prestige the senior keeps no junior: the union ends and the
// junior gets a ruler of its own.
TEST_F(CountryUnionsTest, NegativePrestigeEndsEveryUnion) {
    Provinces("VEL", 1, 10);
    Provinces("ORM", 20, 4);
    Country("VEL").ChangePrestige(CFixedPoint(-100));
    Unite(0);
    Country("VEL").SetMonarch(nullptr, false, false);
    EXPECT_FALSE(StillUnited());
    EXPECT_TRUE(GetGameRelations().empty());
    EXPECT_NE(Country("ORM").GetMonarch(), Country("VEL").GetMonarch());
    EXPECT_TRUE(Country("ORM").GetMonarch()->IsValid());
}

// Annexing a senior gives its junior a ruler of its own, and every relation
// between the two goes from the list, not only the status.
TEST_F(CountryUnionsTest, AnnexingTheSeniorFreesTheJuniorAndEndsItsRelations) {
    auto marriage = std::make_unique<CRoyalMarriage>();
    marriage->Init(Country("VEL").GetTag(), Country("ORM").GetTag(), m_view.date);
    AddGameRelation(std::move(marriage));
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Country("VEL").GetTag(), Country("ORM").GetTag(), m_view.date);
    AddGameRelation(std::move(alliance));
    Unite(0);
    Country("REB").Annex(Country("VEL").GetTag());
    EXPECT_TRUE(GetGameRelations().empty());
    EXPECT_NE(Country("ORM").GetMonarch(), m_shared);
    EXPECT_TRUE(Country("ORM").GetMonarch()->IsValid());
    EXPECT_FALSE(Country("ORM").GetDiplomacyStatus(Country("VEL").GetTag().GetIndex())->HasAlliance());
}

// Annexing ends every relation between the annexed country and each other
// one wherever it stands in the list, and leaves the rest listed in their
// order: those of other pairs and the annexed country's market to itself.
// ORM's war with VEL loses VEL after REB's relations with VEL have ended:
// the war finds them gone, and ORM's are gathered afresh after it.
TEST_F(CountryUnionsTest, AnnexingEndsEveryPartnersRelationsAndKeepsTheRestInOrder) {
    const CCountryTag reb = Country("REB").GetTag();
    const CCountryTag vel = Country("VEL").GetTag();
    const CCountryTag orm = Country("ORM").GetTag();
    auto relate = [this](auto relation, const CCountryTag& first, const CCountryTag& second) {
        relation->Init(first, second, m_view.date);
        AddGameRelation(std::move(relation));
    };
    relate(std::make_unique<COpenMarket>(), vel, orm);
    relate(std::make_unique<COpenMarket>(), reb, orm);
    relate(std::make_unique<COpenMarket>(), orm, vel);
    relate(std::make_unique<CAlliance>(), reb, orm);
    relate(std::make_unique<COpenMarket>(), vel, vel);
    relate(std::make_unique<CTradeAgreement>(), orm, vel);
    relate(std::make_unique<COpenMarket>(), vel, reb);
    relate(std::make_unique<COpenMarket>(), orm, reb);
    SetAtWar(orm, vel, true);
    ASSERT_TRUE(Country("ORM").IsAtWarWith(vel));

    Country("REB").Annex(vel);

    std::vector<std::string> left;
    for (const auto& relation : GetGameRelations())
        left.push_back(std::to_string(relation->GetType() == KW_ALLIANCE) + relation->GetFirst().GetText() +
                       relation->GetSecond().GetText());
    EXPECT_EQ(left, (std::vector<std::string>{"0REBORM", "1REBORM", "0VELVEL", "0ORMREB"}));
    const CDiplomacyStatus* velTowardsOrm = Country("VEL").GetDiplomacyStatus(orm.GetIndex());
    EXPECT_FALSE(velTowardsOrm->HasOpenMarket());
    EXPECT_FALSE(velTowardsOrm->HasTradeAgreement());
    EXPECT_FALSE(Country("VEL").GetDiplomacyStatus(reb.GetIndex())->HasOpenMarket());
    EXPECT_FALSE(Country("ORM").IsAtWarWith(vel));
    const CDiplomacyStatus* rebTowardsOrm = Country("REB").GetDiplomacyStatus(orm.GetIndex());
    EXPECT_TRUE(rebTowardsOrm->HasAlliance());
    EXPECT_TRUE(rebTowardsOrm->HasOpenMarket());
    EXPECT_TRUE(Country("ORM").GetDiplomacyStatus(reb.GetIndex())->HasOpenMarket());
}

}  // namespace
