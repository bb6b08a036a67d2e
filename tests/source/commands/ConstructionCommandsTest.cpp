// The building, colonist and unit orders on the strip world: VEL (the local
// player's, capital A) owns A..C with cores, D is free, ORM (the computer's)
// owns E..H. Buildings: temple, fort1, fort2, the fort chain last; the unit
// types pikemen (infantry) and carrack (big ship). Each case runs one order
// from the authority and checks the constructions, treasury, ledger,
// manpower and offers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/PossibleMercenary.h"
#include "data/ObjectId.h"
#include "data/Writer.h"
#include "map/ConstructionKinds.h"
#include "military/Unit.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"

namespace {

// World for the construction orders. SetUp fixes the amounts that the expected numbers below are
// worked out from, and the static helpers build commands or read results, so that the case table
// can use them through W without a fixture of its own.
class ConstructionCommandsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The database is emptied before the three buildings are read, so their places follow from
        // this text: temple is 1, fort1 is 2 and fort2 is 3. Both the split between manufactories
        // and forts and the indexes in TheBuildingTravelsByIndex depend on this order.
        DestroyBuildingDatabase();
        Read("temple = { cost = 50 time = 12 }\r\nfort1 = { cost = 80 time = 6 }\r\nfort2 = { cost = 120 time = 6 }\r\n",
             [](CReader& r) { GetBuildingDatabase()->Load(r); });
        s_infantry = AddUnitType("pikemen", 1, "type = infantry\r\n");
        s_ship = AddUnitType("carrack", 2, "type = big_ship\r\n");
        Own("VEL", {1, 2, 3});
        Own("ORM", {5, 6, 7, 8});
        for (int32_t id : {1, 2, 3}) P(id).AddCore(Tag("VEL"), false);
        // Province 5 is made a city as well, although it is ORM's. VEL's mercenaries are refused
        // there for the owner and not for the city size.
        for (int32_t id : {1, 2, 3, 5}) P(id).SetCitySize(CFixedPoint(CProvince::kCitySize), false, true);
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(5);
        Country("VEL").SetPreferredUnitType(UNIT_INFANTRY, s_infantry);
        // Makes VEL a human's country held by machine 1. ORM gets no controller, which is why it
        // may build with too little money in ComputerPays30For50 while VEL may not.
        m_game.SetCountryController(Tag("VEL"), 1);
        Country("VEL").SetTreasury(CFixedPoint(500000));
        // Manpower must stand at 5.000 after this, since the regiment cases expect 4.000 after one
        // order and 5.000 after a mercenary order.
        Country("VEL").ChangeManpower(CFixedPoint(5000));
        Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(2000));
        // Two equal offers from province 2 show that an order uses up one and not both. The third,
        // from province 3, has a type that no definition matches, so ordering pikemen from there
        // finds no offer.
        Read("mercenary = { home = 2 type = pikemen }\r\nmercenary = { home = 2 type = pikemen }\r\n"
             "mercenary = { home = 3 type = nothing_known }\r\n",
             [](CReader& r) { Country("VEL").Read(r); });
    }
    void TearDown() override {
        // Runs before the base TearDown, while the game state is still installed and the countries
        // and provinces still exist.
        for (int32_t id = 1; id <= 9; ++id) P(id).DestroyConstructions();
        CCommandWorld::TearDown();
    }

    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        // The database takes ownership; the pointer returned is borrowed and is good only as long
        // as the database keeps the definition.
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

public:
    // VEL's technology enables a new unit type of that category and group
    // ("none" or a technology group); VEL's own group is western.
    const CSubUnitDefinition* EnableForVel(const char* name, const char* category, const char* group) {
        // The type is not added by hand here: its definition has to come from this file, so the
        // file is written before the level that names it is read. Find at the end then returns it.
        m_dir.WriteFile(std::string("common/units/") + name + ".txt",
                        std::string("type = ") + category + "\r\nunit_type = " + group + "\r\n");
        CTechnology level(0);
        Read(std::string("enable = ") + name + "\r\n", [&level](CReader& r) { level.Read(r); });
        // VEL's group decides which enabled types it may use. Against western, a type marked
        // "western" or "none" is accepted and one marked "eastern" is refused, even though the
        // technology below enables all of them alike.
        Country("VEL").SetUnitType(GetTechnologyDatabase().FindGroup("western")->GetTokenId(), false);
        // Adds the level's enabled units to VEL's own status. The level itself is a local object
        // and is gone when the function returns.
        Country("VEL").GetTechnologyStatus().Accumulate(level);
        return GetSubUnitDefinitionDatabase().Find(name);
    }
    static std::unique_ptr<CCommand> Prefer(const CSubUnitDefinition* type) {
        return std::make_unique<CChangePreferedUnit>(type, Tag("VEL"));
    }
    static std::unique_ptr<CCommand> Cancel(const CSubUnitDefinition* type, int32_t province) {
        return std::make_unique<CCancelUnitConstructionCommand>(Tag("VEL"), type, province, 0);
    }

public:
    static CFixedPoint Expense(const char* tag, int32_t category) {
        // Reads the running month. No case moves the date on, so everything an order books,
        // refunds included, is found in this one month.
        return Country(tag).GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
    static std::vector<const CConstruction*> Constructions(int32_t province) {
        // The list is a snapshot of borrowed pointers. After a cancel or a completed construction
        // it has to be fetched again.
        std::vector<const CConstruction*> list;
        for (const CConstruction* construction : P(province).GetConstructions()) list.push_back(construction);
        return list;
    }
    static CKT7Date Day(int32_t days) {
        // Counts from the date that CCommandWorld::SetUp gives the game; the two must stay equal,
        // or the completion dates expected below are off.
        CKT7Date date("1450.6.1");
        date.AddDays(days);
        return date;
    }
    static std::unique_ptr<CCommand> Unit(const char* tag, const CSubUnitDefinition* type, int32_t province,
                                          int32_t mercenary) {
        // The last argument is the home province of a mercenary offer, with 0 for a regular unit.
        // It is separate from the province where the unit is raised: pikemen offered in 2 can be
        // ordered in 1.
        return std::make_unique<CConstructUnitCommand>(Tag(tag), type, province, mercenary);
    }

    // Filled anew by each SetUp. The case lambdas read these pointers when they run; a value taken
    // while the table is being built would still be null.
    static const CSubUnitDefinition* s_infantry;
    static const CSubUnitDefinition* s_ship;
};
const CSubUnitDefinition* ConstructionCommandsWorld::s_infantry = nullptr;
const CSubUnitDefinition* ConstructionCommandsWorld::s_ship = nullptr;

using W = ConstructionCommandsWorld;
// Takes thousandths, so F(50000) is 50.000 and F(49999) is one thousandth less.
CFixedPoint F(int32_t raw) { return CFixedPoint(raw); }
CCountryTag T(const char* text) { return CProvinceWorld::Tag(text); }

// One row of the table. The world does not exist yet when rows are built, so make and check are
// functions called inside the test, after SetUp. make may change the world before it returns the
// order; check may be null and is used only for orders that are expected to execute.
struct SConstructionCase {
    const char* name;
    std::function<std::unique_ptr<CCommand>(W&)> make;
    bool valid;
    std::function<void(W&)> check;
};

// Runs each row in a fresh world, so no row sees the constructions or payments of another.
class ConstructionCommandsTest : public W, public ::testing::WithParamInterface<SConstructionCase> {};

TEST_P(ConstructionCommandsTest, RunsAsGiven) {
    std::unique_ptr<CCommand> command = GetParam().make(*this);
    // Every row is sent by machine 1, also those acting for ORM or PIR. It asserts rather than
    // expects, since check would read results that are not there if the order had been refused.
    ASSERT_EQ(Run(*command, 1), GetParam().valid);
    // A refused row usually has no check, and calling an empty std::function would throw.
    if (GetParam().valid && GetParam().check) GetParam().check(*this);
}

// Looks the building up by name at the time of the call, so it belongs inside a row's lambda,
// after SetUp has loaded the database.
std::unique_ptr<CCommand> Build(const char* building, int32_t province) {
    return std::make_unique<CConstructBuildingCommand>(W::Building(building), province);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructionCommandsTest,
    ::testing::Values(
        SConstructionCase{"TempleBelowFort1IsAManufactory", [](W&) { return Build("temple", 2); }, true,
                          [](W&) {
                              // The cost of 50 is booked under manufactories because temple stands
                              // before fort1 in the database; the forts category must stay empty.
                              EXPECT_EQ(W::Expense("VEL", EXPENSE_MANUFACTORIES), F(50000));
                              EXPECT_EQ(W::Expense("VEL", EXPENSE_FORTS), F(0));
                              ASSERT_EQ(W::Constructions(2).size(), 1u);
                              // Twelve months from 1450.6.1.
                              EXPECT_EQ(W::Constructions(2)[0]->GetCompletionDate(), CKT7Date("1451.6.1"));
                          }},
        SConstructionCase{"Fort1IsAFort", [](W&) { return Build("fort1", 2); }, true,
                          [](W&) { EXPECT_EQ(W::Expense("VEL", EXPENSE_FORTS), F(80000)); }},
        SConstructionCase{"Fort2IsAFort", [](W&) { return Build("fort2", 2); }, true,
                          [](W&) { EXPECT_EQ(W::Expense("VEL", EXPENSE_FORTS), F(120000)); }},
        SConstructionCase{"ComputerPays30For50",
                          [](W&) {
                              // The temple costs 50.000 and ORM has 30.000. The computer's order
                              // still goes through, books just the 30.000 it could pay and ends at
                              // zero, not at -20.000.
                              W::Country("ORM").SetTreasury(F(30000));
                              return Build("temple", 6);
                          },
                          true,
                          [](W&) {
                              EXPECT_EQ(W::Expense("ORM", EXPENSE_MANUFACTORIES), F(30000));
                              EXPECT_EQ(W::Country("ORM").GetTreasury(), F(0));
                          }},
        SConstructionCase{"HumanShortOfMoneyRefused",
                          [](W&) {
                              // One thousandth below the price of 50.000. With the same order
                              // accepted at 500.000 in the first row, this fixes the limit for a
                              // human player at the full price.
                              W::Country("VEL").SetTreasury(F(49999));
                              return Build("temple", 2);
                          },
                          false, nullptr},
        SConstructionCase{"BuildingOnCivilWorkRefused",
                          [](W& w) {
                              // The first order must succeed, or the second would be refused or
                              // accepted for another reason. Money is no obstacle: 450.000 is left
                              // and fort1 costs 80.000. EXPECT is used because ASSERT returns
                              // without a value, which a lambda returning a command cannot do.
                              EXPECT_TRUE(W::Run(*Build("temple", 2), 1));
                              (void)w;
                              return Build("fort1", 2);
                          },
                          false, nullptr},
        SConstructionCase{"BuildingInProvinceZeroRefused", [](W&) { return Build("temple", 0); }, false, nullptr},
        SConstructionCase{"NoBuildingRefused",
                          [](W&) { return std::make_unique<CConstructBuildingCommand>(nullptr, 2); }, false, nullptr},
        SConstructionCase{"ColonistToAFreeProvince",
                          [](W&) { return std::make_unique<CSendColonistCommand>(T("VEL"), 4); }, true,
                          [](W&) {
                              // The size is asserted before anything else, and a failure here
                              // leaves only this lambda.
                              ASSERT_EQ(W::Constructions(4).size(), 1u);
                              // One colonist is used: 2.000 before, 1.000 after.
                              EXPECT_EQ(W::Country("VEL").GetEnvoys(ENVOY_COLONISTS), F(1000));
                              EXPECT_GT(W::Expense("VEL", EXPENSE_COLONISTS), F(0));
                          }},
        SConstructionCase{"ColonistToOrmsProvinceRefused",
                          [](W&) { return std::make_unique<CSendColonistCommand>(T("VEL"), 6); }, false, nullptr},
        SConstructionCase{"ColonistToTheSeaEdgeOfTheMapRefused",
                          [](W&) { return std::make_unique<CSendColonistCommand>(T("VEL"), 10); }, false, nullptr},
        SConstructionCase{"Regiment", [](W&) { return W::Unit("VEL", W::s_infantry, 1, 0); }, true,
                          [](W&) {
                              ASSERT_EQ(W::Constructions(1).size(), 1u);
                              // A regular regiment takes 60 days, one thousand men and 9.000 in
                              // money. The refund test further down works with the same 9.000.
                              EXPECT_EQ(W::Constructions(1)[0]->GetCompletionDate(), W::Day(60));
                              EXPECT_EQ(W::Country("VEL").GetManpower(), F(4000));
                              EXPECT_EQ(W::Expense("VEL", EXPENSE_ARMY), F(9000));
                          }},
        SConstructionCase{"RegimentWithoutManpowerRefused",
                          [](W&) {
                              // Leaves 500 thousandths of the 5.000 manpower, less than the 1.000
                              // a regiment takes. Everything else equals the accepted Regiment
                              // row.
                              W::Country("VEL").ChangeManpower(F(-4500));
                              return W::Unit("VEL", W::s_infantry, 1, 0);
                          },
                          false, nullptr},
        SConstructionCase{"RegimentOfATypeNoCoreOffersRefused",
                          [](W&) { return W::Unit("VEL", W::s_ship, 1, 0); }, false, nullptr},
        SConstructionCase{"Mercenaries", [](W&) { return W::Unit("VEL", W::s_infantry, 1, 2); }, true,
                          [](W&) {
                              ASSERT_EQ(W::Constructions(1).size(), 1u);
                              // Mercenaries are ready after 15 days instead of 60 and take no
                              // manpower, so the pool below is still at 5.000.
                              EXPECT_EQ(W::Constructions(1)[0]->GetCompletionDate(), W::Day(15));
                              EXPECT_EQ(W::Country("VEL").GetManpower(), F(5000));
                              // One of the two matching offers is gone; the unknown type's stays.
                              EXPECT_EQ(W::Country("VEL").GetMercenaryOffers().size(), 2u);
                          }},
        SConstructionCase{"MercenariesOfNoOfferRefused",
                          [](W&) { return W::Unit("VEL", W::s_infantry, 1, 3); }, false, nullptr},
        SConstructionCase{"MercenariesInAProvinceNotACityRefused",
                          [](W&) {
                              // Removes the city and keeps the owner. The order is the same one
                              // that the Mercenaries row accepts, so the refusal is due to the
                              // city size.
                              W::P(1).SetCitySize(F(0), false, false);
                              return W::Unit("VEL", W::s_infantry, 1, 2);
                          },
                          false, nullptr},
        SConstructionCase{"MercenariesInAnotherCountrysProvinceRefused",
                          [](W&) { return W::Unit("VEL", W::s_infantry, 5, 2); }, false, nullptr},
        SConstructionCase{"PiratesRaiseAtOnceForFree", [](W&) { return W::Unit("PIR", W::s_ship, 8, 8); }, true,
                          [](W&) {
                              // The pirate order leaves no construction behind: the unit is on the
                              // map as soon as the command has executed, and nothing is booked.
                              // The province also has to be given as the mercenary one, since the
                              // next row refuses the same order with 0.
                              EXPECT_TRUE(W::Constructions(8).empty());
                              EXPECT_EQ(W::Country("PIR").GetUnits().size(), 1u);
                              EXPECT_EQ(W::Expense("PIR", EXPENSE_FLEET), F(0));
                          }},
        SConstructionCase{"PiratesWithoutAMercenaryProvinceRefused",
                          [](W&) { return W::Unit("PIR", W::s_ship, 8, 0); }, false, nullptr},
        SConstructionCase{"UnknownUnitTypeRefused", [](W&) { return W::Unit("VEL", nullptr, 1, 0); }, false,
                          nullptr},
        SConstructionCase{"UnitIdOfAnotherMachinesTypeRefused",
                          [](W&) {
                              // Run stamps machine 1, but the unit's id carries the type for
                              // machine 2. A sender may hand out ids of its own type only, which
                              // keeps ids from two machines from colliding.
                              return std::make_unique<CConstructUnitCommand>(T("VEL"), W::s_infantry, 1,
                                                                             CId(kRunTimeIdBaseType + 2, 7),
                                                                             CreateNewId(), 0);
                          },
                          false, nullptr},
        SConstructionCase{"UnitIdHeldByAConstructionRefused",
                          [](W&) {
                              auto first = std::make_unique<CConstructUnitCommand>(T("VEL"), W::s_infantry, 1, 0);
                              // The id is copied before the order runs. The construction then
                              // holds it for the future unit, although no unit with that id exists
                              // yet.
                              const CId held = first->GetUnitId();
                              EXPECT_TRUE(W::Run(*first, 1));
                              // Province 2, the remaining manpower of 4.000 and the money would
                              // all allow a second regiment, and the last id is new, so the
                              // repeated unit id is what is refused.
                              return std::make_unique<CConstructUnitCommand>(T("VEL"), W::s_infantry, 2, held,
                                                                             CreateNewId(), 0);
                          },
                          false, nullptr},
        SConstructionCase{"ClientOnlyUnitSkippedByTheAuthority",
                          [](W&) {
                              // The last flag marks the unit as client-only. The command counts as
                              // valid and Run returns true, yet executing it on the authority
                              // creates nothing, so validity alone does not show that a unit
                              // appeared.
                              auto command =
                                  std::make_unique<CCreateUnitCommand>(T("VEL"), CreateNewId(), 1, false, true);
                              return command;
                          },
                          true,
                          [](W&) {
                              // From the authority on a game without a session: nothing happens.
                              EXPECT_TRUE(W::Country("VEL").GetUnits().empty());
                          }},
        SConstructionCase{"ArmyPutOnTheMap",
                          [](W&) { return std::make_unique<CCreateUnitCommand>(T("VEL"), CreateNewId(), 2); }, true,
                          [](W&) {
                              // Asserted first because the next lines read element 0.
                              ASSERT_EQ(W::Country("VEL").GetUnits().size(), 1u);
                              EXPECT_TRUE(W::Country("VEL").GetUnits()[0]->IsArmy());
                              EXPECT_EQ(W::Country("VEL").GetUnits()[0]->GetLocation(), &W::P(2));
                          }},
        SConstructionCase{"UnitOfNoProvinceRefused",
                          [](W&) { return std::make_unique<CCreateUnitCommand>(T("VEL"), CreateNewId(), -1); },
                          false, nullptr},
        SConstructionCase{"PreferringATypeNotEnabledRefused",
                          [](W&) { return std::make_unique<CChangePreferedUnit>(W::s_ship, T("VEL")); }, false,
                          nullptr},
        SConstructionCase{"PreferringAnEnabledTypeOfTheCountrysGroup",
                          [](W& w) { return W::Prefer(w.EnableForVel("halberdiers", "infantry", "western")); }, true,
                          [](W&) {
                              // The order names just a type and a country; the slot it fills
                              // follows from the type's category. Here halberdiers replace the
                              // pikemen that SetUp had put in the infantry slot.
                              EXPECT_EQ(W::Country("VEL").GetPreferredUnitType(UNIT_INFANTRY)->GetName(),
                                        "halberdiers");
                          }},
        SConstructionCase{"PreferringAnEnabledTypeOfNoGroup",
                          [](W& w) { return W::Prefer(w.EnableForVel("lancers", "cavalry", "none")); }, true,
                          [](W&) {
                              // A type of group "none" is open to a country of any group, so VEL
                              // may prefer it without being in a matching one.
                              EXPECT_EQ(W::Country("VEL").GetPreferredUnitType(UNIT_CAVALRY)->GetName(), "lancers");
                          }},
        SConstructionCase{"PreferringAnEnabledTypeOfAnotherGroupRefused",
                          [](W& w) { return W::Prefer(w.EnableForVel("horse_archers", "cavalry", "eastern")); },
                          false, nullptr},
        SConstructionCase{"CancellingATypeNotEnabledRefused", [](W&) { return W::Cancel(W::s_ship, 1); }, false,
                          nullptr},
        SConstructionCase{"CancellingATypeOfAnotherGroupRefused",
                          [](W& w) { return W::Cancel(w.EnableForVel("horse_archers", "cavalry", "eastern"), 1); },
                          false, nullptr},
        SConstructionCase{"CancellingABuildableTypeWithNothingToCancel",
                          [](W& w) { return W::Cancel(w.EnableForVel("halberdiers", "infantry", "western"), 1); },
                          true, [](W&) { EXPECT_TRUE(W::Constructions(1).empty()); }},
        SConstructionCase{"CancellingAMercenaryOfATypeNotEnabled",
                          [](W&) {
                              // VEL never enabled pikemen, and CancellingATypeNotEnabledRefused
                              // shows that such a cancel is normally refused. The construction
                              // started here is what makes it valid: a country can cancel what it
                              // has under way, even if it could not order the type by technology.
                              EXPECT_TRUE(W::Run(*W::Unit("VEL", W::s_infantry, 1, 2), 1));
                              return W::Cancel(W::s_infantry, 1);
                          },
                          true, [](W&) { EXPECT_TRUE(W::Constructions(1).empty()); }}),
    [](const ::testing::TestParamInfo<SConstructionCase>& info) { return std::string(info.param.name); });

// Cancelling gives back half the regular cost, even for mercenaries, and
// manpower only for a regular land unit; another country's construction at
// that place is left alone. VEL cancels pikemen it never enabled: they are
// its own constructions.
TEST_F(ConstructionCommandsWorld, CancellingRefundsHalfTheRegularCost) {
    // The mercenary order goes first and the regular one second, in the same province. The two
    // cancels below name the same type and place, and the manpower after each shows which
    // construction it took.
    ASSERT_TRUE(Run(*Unit("VEL", s_infantry, 1, 2), 1));
    ASSERT_TRUE(Run(*Unit("VEL", s_infantry, 1, 0), 1));
    const CFixedPoint treasury = Country("VEL").GetTreasury();
    CCancelUnitConstructionCommand mercenary(Tag("VEL"), s_infantry, 1, 0);
    ASSERT_TRUE(Run(mercenary, 1));
    // Half of 9.000.
    EXPECT_EQ(Country("VEL").GetTreasury(), treasury + F(4500));
    // Still 4.000: the first cancel took the mercenaries, which had cost no manpower, so the
    // thousand men of the regular regiment remain bound.
    EXPECT_EQ(Country("VEL").GetManpower(), F(4000));
    CCancelUnitConstructionCommand regular(Tag("VEL"), s_infantry, 1, 0);
    ASSERT_TRUE(Run(regular, 1));
    // The second cancel took the regular regiment and gave its 1.000 back.
    EXPECT_EQ(Country("VEL").GetManpower(), F(5000));
    // Two of 9.000 booked, two halves given back.
    EXPECT_EQ(Expense("VEL", EXPENSE_ARMY), F(9000));
    EXPECT_TRUE(Constructions(1).empty());

    // A new construction of VEL's for ORM to aim at, in a province that has had none in this test.
    ASSERT_TRUE(Run(*Unit("VEL", s_infantry, 2, 0), 1));
    // ORM cannot raise pikemen itself, so its order is refused outright.
    CCancelUnitConstructionCommand notOrms(Tag("ORM"), s_infantry, 2, 0);
    EXPECT_FALSE(Run(notOrms, 1));
    EXPECT_EQ(Constructions(2).size(), 1u);
}

// Only the authority may send a client-only unit.
TEST_F(ConstructionCommandsWorld, AClientOnlyUnitComesOnlyFromTheAuthority) {
    // Needed here because the fixture's SetUp adds no players: machine 2 must hold ORM, or both
    // orders below would fail on the sender.
    AddThreePlayers();
    // Both orders carry the same id, of machine 2's own type, and the same province; they differ
    // in the last flag alone. The id can be used again because the refused order created nothing.
    CCreateUnitCommand fromTwo(Tag("ORM"), CId(kRunTimeIdBaseType + 2, 3), 5, false, true);
    EXPECT_FALSE(Run(fromTwo, 2));
    CCreateUnitCommand plain(Tag("ORM"), CId(kRunTimeIdBaseType + 2, 3), 5, false, false);
    EXPECT_TRUE(Run(plain, 2));
}

// The building travels as its database index; one outside 1 .. count - 1
// reads as none.
TEST_F(ConstructionCommandsWorld, TheBuildingTravelsByIndex) {
    // Index 0 stands for no building and the three loaded ones take 1 to 3, so the count is 4.
    // That makes 2 fort1, while 0, 4 and -1 cover the empty place, the first index past the end
    // and a negative one.
    const struct {
        const char* text;
        const CBuilding* expected;
    } cases[] = {{"building = 2 province = 3", Building("fort1")},
                 {"building = 0 province = 3", nullptr},
                 {"building = 4 province = 3", nullptr},
                 {"building = -1 province = 3", nullptr}};
    for (const auto& c : cases) {
        CConstructBuildingCommand command;
        Read(c.text, [&command](CReader& r) { command.Read(r); });
        EXPECT_EQ(command.GetBuilding(), c.expected) << c.text;
        // The province must be read in each case: a building that reads as none does not stop the
        // reader or disturb the keys after it.
        EXPECT_EQ(command.GetProvince(), 3) << c.text;
    }
}

}  // namespace
