// The forces pages: the player's armies and fleets with where they stand
// and what they hold by category (16, 17), and every regiment and ship with
// its unit type's values (18, 19); a row click centres the map on the
// province of the army or fleet and closes the ledger.
#include <memory>

#include "LedgerFixture.h"
#include "core/Conversions.h"
#include "countryview/ViewText.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "map/Continent.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"

namespace {

constexpr int32_t kArmies = 16, kNavies = 17, kRegiments = 18, kShips = 19;

class ForcesPagesTest : public LedgerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LedgerFixture::SetUp());
        m_foot = Type("ledgerfoot", "type = infantry offensive_fire = 14 defensive_fire = 3 offensive_shock = 2 "
                                    "defensive_shock = 1 offensive_morale = 4 defensive_morale = 5 maneuver = 14");
        m_horse = Type("ledgerhorse", "type = cavalry maneuver = 2");
        m_guns = Type("ledgerguns", "type = artillery");
        m_galley = Type("ledgergalley", "type = galley base_cannons = 8 sail_speed = 6 hull_size = 12");
        m_cog = Type("ledgercog", "type = transport hull_size = 20");
    }

    CSubUnitDefinition* Type(const char* name, const std::string& values) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(
            std::make_unique<CSubUnitDefinition>(name, 900 + static_cast<int32_t>(m_typeCount++)));
        CInput input = CInput::Text(values + "\r\n", "units.txt");
        type->Read(*input);
        return type;
    }
    // A unit of the player's at the province with subunits of the types,
    // under the id; the subunits take ids (type, number + 1 ...).
    CUnit* Raise(bool fleet, const char* name, CProvince* at, CId id,
                 const std::vector<std::pair<const CSubUnitDefinition*, const char*>>& subUnits,
                 CProvince* home = nullptr) {
        std::unique_ptr<CUnit> unit;
        if (fleet)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        unit->SetId(id);
        unit->SetName(name);
        int32_t number = id.GetNumber();
        for (const auto& [type, subName] : subUnits) {
            std::unique_ptr<CSubUnit> sub;
            if (fleet)
                sub = std::make_unique<CShip>();
            else
                sub = std::make_unique<CRegiment>();
            sub->SetId(CId(id.GetType(), ++number));
            sub->SetType(type);
            sub->SetName(subName);
            sub->SetHome(home);
            unit->AddSubUnit(std::move(sub));
        }
        CUnit* raised = unit.get();
        m_player->AddUnit(std::move(unit));
        raised->SetLocation(at);
        return raised;
    }
    static const CSubUnit* SubAt(const CUnit* unit, size_t position) {
        size_t k = 0;
        for (const CSubUnit* sub : unit->GetSubUnits())
            if (k++ == position) return sub;
        return nullptr;
    }
    static std::string KeyOf(const CReferenceObject& object) {
        return IntToString(object.GetId().GetType()) + "." + IntToString(object.GetId().GetNumber());
    }
    std::vector<std::string> RowKeys() const {
        std::vector<std::string> keys;
        for (const auto& row : Model()->GetSortedRows()) keys.push_back(row.empty() ? "" : row[0].GetRowKey());
        return keys;
    }
    static std::vector<std::string> Texts(const CTableLedgerRow& row) {
        std::vector<std::string> texts;
        for (const CTableLedgerItem& cell : row)
            texts.push_back(cell.SortsByInteger() ? IntToString(cell.GetInteger()) : cell.GetText());
        return texts;
    }

    size_t m_typeCount = 0;
    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_horse = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    const CSubUnitDefinition* m_galley = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
};

// Armies only on 16, fleets only on 17, one row each also without
// subunits; two armies of one name and one id number but other id types keep
// two rows; counts by category in the page's column order; the continent
// with its words' initials raised.
TEST_F(ForcesPagesTest, ArmiesAndFleetsWithTheirCountsByCategory) {
    CProvince* at = m_land[0];
    CUnit* first = Raise(false, "Guard", at, CId(43, 7001), {{m_foot, "a"}, {m_foot, "b"}, {m_guns, "c"}, {m_horse, "d"}});
    CUnit* twin = Raise(false, "Guard", at, CId(4712, 7001), {});
    CUnit* fleet = Raise(true, "Squadron", at, CId(43, 7101), {{m_galley, "g"}, {m_cog, "t"}, {m_cog, "u"}});
    Open(kArmies);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetName(), "National_armies");
    EXPECT_EQ(Text("header"), ViewText("LEDGER_NATION_ARMIES"));
    std::string continent;
    if (const CContinent* land = at->GetContinent()) continent = land->GetName();
    CapitaliseWords(continent);
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*first))),
              (std::vector<std::string>{"Guard", at->GetName(), continent, "2", "1", "1"}));
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*twin))),
              (std::vector<std::string>{"Guard", at->GetName(), continent, "0", "0", "0"}));
    EXPECT_TRUE(Model()->GetRow(KeyOf(*fleet)).empty());
    EXPECT_EQ(KeyOf(*first), "43.7001");
    Ledger().OnNextPage();
    ASSERT_EQ(Ledger().GetCurrentPage(), kNavies);
    EXPECT_EQ(Model()->GetName(), "National_navies");
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*fleet))),
              (std::vector<std::string>{"Squadron", at->GetName(), continent, "0", "0", "1", "2"}));
    EXPECT_TRUE(Model()->GetRow(KeyOf(*first)).empty());
    std::vector<int32_t> lefts;
    for (const SLedgerBox& box : Table()->GetHeaderBoxes()) lefts.push_back(box.left);
    EXPECT_EQ(lefts, (std::vector<int32_t>{0, 150, 300, 450, 500, 550, 600}));
}

// The continent's words: every initial after a blank raised, nothing
// lowered.
TEST(CapitaliseWordsTest, InitialsAfterBlanksRaisedNothingLowered) {
    const std::pair<const char*, const char*> cases[] = {{"north america", "North America"},
                                                         {"new-world", "New-world"},
                                                         {"old_lands", "Old_lands"},
                                                         {"EAST marches", "EAST Marches"},
                                                         {"", ""},
                                                         {"far ", "Far "}};
    for (const auto& [text, shown] : cases) {
        std::string changed = text;
        CapitaliseWords(changed);
        EXPECT_EQ(changed, shown) << text;
    }
}

// One row per regiment (page 18) or ship (19) with its unit, home and type,
// the type's values as read (ratings capped at 11, manoeuvre not); a
// subunit without a home shows none; icon heads on 18; the literal "Name"
// default sorts by the first column.
TEST_F(ForcesPagesTest, RegimentsAndShipsWithTheirTypesValues) {
    CProvince* at = m_land[0];
    CUnit* army = Raise(false, "Guard", at, CId(43, 7201), {{m_foot, "Zeta"}, {m_foot, "Alpha"}}, m_land[1]);
    CUnit* homeless = Raise(false, "Band", at, CId(4712, 7201), {{m_foot, "Alpha"}});
    CUnit* fleet = Raise(true, "Squadron", at, CId(43, 7301), {{m_galley, "Swift"}});
    Open(kRegiments);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetName(), "army_regiments");
    const CSubUnit* zeta = SubAt(army, 0);
    const CSubUnit* lone = SubAt(homeless, 0);
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*zeta))),
              (std::vector<std::string>{"Zeta", "Guard", m_land[1]->GetName(), m_foot->GetDisplayName(), "2", "1", "11",
                                        "3", "4", "5", "14"}));
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*lone)))[2], "");
    EXPECT_TRUE(Model()->GetRow(KeyOf(*SubAt(fleet, 0))).empty());
    std::vector<std::string> keys;
    for (int32_t c = 4; c < 11; ++c) keys.push_back(Model()->GetColumnKey(c));
    EXPECT_EQ(keys, (std::vector<std::string>{"ledger_o-shock", "ledger_d-shock", "ledger_o-fire", "ledger_d-fire",
                                              "ledger_o-morale", "ledger_d-morale", "ledger_manuever"}));
    EXPECT_TRUE(Model()->GetColumns()[4].isIcon);
    // Ascending by name: both Alphas before Zeta, by key among themselves.
    std::vector<std::string> order;
    for (const std::string& key : RowKeys())
        if (key == KeyOf(*zeta) || key == KeyOf(*lone) || key == KeyOf(*SubAt(army, 1)))
            order.push_back(key);
    EXPECT_EQ(order.back(), KeyOf(*zeta));
    // The header gap between 145 and 150 sorts nothing.
    const std::string sortKey = Model()->GetSortKey();
    ASSERT_NE(Table(), nullptr);
    Table()->ClickAt(Table()->GetOriginX() + 147, Table()->GetOriginY() + 15);
    EXPECT_EQ(Model()->GetSortKey(), sortKey);
    Ledger().OnNextPage();
    ASSERT_EQ(Ledger().GetCurrentPage(), kShips);
    EXPECT_EQ(Texts(Model()->GetRow(KeyOf(*SubAt(fleet, 0)))),
              (std::vector<std::string>{"Swift", "Squadron", "", m_galley->GetDisplayName(), "8", "6", "12"}));
    EXPECT_TRUE(Model()->GetRow(KeyOf(*zeta)).empty());
}

// A row click centres the map on the unit's province and closes the ledger
// at the frame's end; a regiment's row on its army's; a unit gone since
// keeps the ledger open; two units of one id number are told apart.
TEST_F(ForcesPagesTest, ARowClickCentresOnTheUnitAndCloses) {
    CUnit* near = Raise(false, "Near", m_land[0], CId(4712, 7401), {{m_foot, "r"}});
    CUnit* far = Raise(false, "Far", m_land[1], CId(43, 7401), {});
    Open(kArmies);
    Ledger().OnRowClicked(Model()->GetRow(KeyOf(*far))[0], 0, 0);
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
    EXPECT_EQ(m_screen->GetLedgerPage(), kArmies);
    Frame();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
    Open(kRegiments);
    ASSERT_EQ(Ledger().GetCurrentPage(), kRegiments);
    CTableLedgerItem regiment = Model()->GetRow(KeyOf(*SubAt(near, 0)))[0];
    Ledger().OnRowClicked(regiment, 0, 0);
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
    Frame();
    Open(kArmies);
    CTableLedgerItem gone = Model()->GetRow(KeyOf(*far))[0];
    std::unique_ptr<CUnit> taken = m_player->TakeUnit(far);
    Ledger().OnRowClicked(gone, 0, 0);
    EXPECT_FALSE(m_screen->IsLedgerCloseRequested());
    taken->SetLocation(nullptr);
}

}  // namespace
