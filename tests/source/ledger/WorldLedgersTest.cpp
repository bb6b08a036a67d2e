// The ledger's pages of the world over the tiny world: technology (1),
// advisors (2), leaders (3), emperors (4), armies (5), navies (6) and the
// player's rulers (9), their objects made by hand.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "LedgerTableText.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/CountryRecords.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "ledger/LedgerRows.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/AdvisorType.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// Shared ground for the page tests: the helpers make advisors, leaders, rulers and units by hand
// and the tests hang them on the fixture's countries or pools. A test then opens a page by its
// number and reads the rows back from the table's model as texts joined by "|". Objects must be in
// place before the page is built, since the tests read what the build collected.
class WorldLedgersTest : public LedgerFixture {
protected:
    // A key without a row is expected to come back as an empty text, so a comparison with ""
    // checks that something is not listed.
    std::string KeyRow(const std::string& key) const { return RowText(Model()->GetRow(key)); }
    // Advisors, leaders and rulers are keyed by their id number. The army and navy pages use the
    // country's tag text instead, and the emperors the place of the record.
    static std::string Key(const CReferenceObject& object) { return std::to_string(object.GetId().GetNumber()); }

    // The advisor belongs to nobody yet: the caller appends it to a pool or adds it to a court.
    CAdvisor& Advisor(const std::string& name, int32_t skill, int32_t home) {
        CAdvisor& advisor = m_advisors.emplace_back();
        advisor.SetName(name);
        advisor.SetSkill(skill);
        advisor.SetLocation(home);
        advisor.CreateId();
        return advisor;
    }
    // The parameters follow the page's columns (fire, shock, manuever, siege), while SetSkills
    // takes manuever first, so the call below reorders them. The id is given before the country
    // gets the leader, as the rows are looked up by it.
    CLeader& Leader(CCountry* country, const std::string& name, int32_t type, int32_t fire, int32_t shock,
                    int32_t manuever, int32_t siege) {
        CLeader& leader = m_leaders.emplace_back();
        leader.SetName(name);
        leader.SetType(type);
        leader.SetSkills(manuever, fire, shock, siege);
        AssignLeaderId(leader);
        country->AddLeader(&leader);
        return leader;
    }
    // Unlike the advisors and leaders, a ruler is not held by the fixture: it comes from
    // CreateMonarch and is handed on as a plain pointer.
    static CMonarch* Ruler(const std::string& name, int32_t adm, int32_t dip, int32_t mil) {
        CMonarch* ruler = CreateMonarch();
        ruler->AssignNewMonarchId();
        ruler->SetName(name);
        ruler->SetADM(adm);
        ruler->SetDIP(dip);
        ruler->SetMIL(mil);
        return ruler;
    }
    // The country's units all gone.
    static void Disband(CCountry* country) {
        while (!country->GetUnits().empty()) country->TakeUnit(country->GetUnits().front().get());
    }
    // A unit type of the category from the loaded world.
    static const CSubUnitDefinition* TypeOf(int32_t category) {
        // The first match wins, and a category without a type gives null. AddUnit passes the
        // result on unchecked, so a test should first assert that its categories have types.
        for (const CSubUnitDefinition* type : GetSubUnitDefinitionDatabase().GetEntries())
            if (type->GetCategory() == category) return type;
        return nullptr;
    }
    // Builds one unit from pairs of category and strength, one subunit for each pair, and moves it
    // into the country. TUnit and TSub must fit together, such as CArmy with CRegiment or CNavy
    // with CShip.
    template <class TUnit, class TSub>
    static void AddUnit(CCountry* country, const std::vector<std::pair<int32_t, int32_t>>& subUnits) {
        auto unit = std::make_unique<TUnit>();
        for (const auto& [category, strength] : subUnits) {
            auto sub = std::make_unique<TSub>();
            sub->SetType(TypeOf(category));
            sub->SetStrength(CFixedPoint(strength));
            unit->AddSubUnit(std::move(sub));
        }
        country->AddUnit(std::move(unit));
    }
    // The game is a hosted one while the session lives.
    void PlayMultiplayer() {
        // The screen's own session is remembered before it is replaced, so that TearDown can put
        // it back. A second call in one test would remember the hosted session instead.
        m_host = std::make_unique<CSession>("", SESSION_MODE_HOST, nullptr);
        m_local = m_screen->GetSession();
        m_screen->SetSession(m_host.get());
    }
    // The old session returns before the base class tears down and before m_host is destroyed with
    // the fixture; otherwise the screen would still point at a dead session. Without a hosted game
    // m_local is null and must not be set.
    void TearDown() override {
        if (m_host) m_screen->SetSession(m_local);
        LedgerFixture::TearDown();
    }

    // Deques, because adding at the end leaves the earlier elements where they are. The pools,
    // countries and tests hold pointers and references to them, which a growing vector would
    // break.
    std::deque<CAdvisor> m_advisors;
    std::deque<CLeader> m_leaders;
    std::unique_ptr<CSession> m_host;
    CSession* m_local = nullptr;
};

// The widths are whole divisions of 450 and the columns start at x 150. Seven tables give 450 / 7
// = 64 each and end at 150 + 7 * 64 = 598, the two pixels left over staying unused; 451 tables
// give width 0, so the last one ends at 150.
TEST_F(WorldLedgersTest, TechnologyColumnsShareFourHundredAndFiftyPixels) {
    const struct {
        int32_t tables;
        int32_t width;
        int32_t end;
    } cases[] = {{5, 90, 600}, {7, 64, 598}, {1, 450, 600}, {451, 0, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tables);
        std::vector<SLedgerBox> headers, cells;
        ledger_rows::TechnologyColumnBoxes(c.tables, headers, cells);
        // One header more than there are tables, for the country column in front. Asserted,
        // because the next line reads the second box.
        ASSERT_EQ(headers.size(), static_cast<size_t>(c.tables) + 1);
        EXPECT_EQ(headers[1].Width(), c.width);
        EXPECT_EQ(headers.back().right, c.end);
        // Every cell box lies at y 30-60, not only the first.
        for (const SLedgerBox& box : cells) EXPECT_EQ(box.top, 30);
    }
    // With no tables there is nothing to divide the width by, and not even the country's header is
    // made.
    std::vector<SLedgerBox> headers, cells;
    ledger_rows::TechnologyColumnBoxes(0, headers, cells);
    EXPECT_TRUE(headers.empty());
}

TEST_F(WorldLedgersTest, TechnologyListsEveryLandedCountryByItsLevels) {
    // The expected headers and levels are built from the loaded technology tables, so the test
    // follows the rules data instead of fixed names.
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    ASSERT_GT(technology.GetTableCount(), 0);
    Open(1);
    EXPECT_EQ(Text("header"), "National technology");
    std::vector<std::string> headers{"Country"};
    for (int32_t i = 0; i < technology.GetTableCount(); ++i)
        headers.push_back(LocaliseKey(technology.GetTable(i)->GetName() + "_short"));
    EXPECT_EQ(Headers(), headers);
    EXPECT_EQ(Model()->GetRowCount(), 5u);
    std::string levels;
    // Levels are joined in table order, the same order as the headers above, so a swapped column
    // would show up here.
    for (int32_t i = 0; i < technology.GetTableCount(); ++i)
        levels += "|" + std::to_string(m_others[1]->GetTechnology().GetLevel(i));
    EXPECT_EQ(CountryRow(Model(), m_others[1]->GetTag().GetIndex()), m_others[1]->GetName() + levels);
    EXPECT_EQ(Table()->GetCellBoxes().back().top, 30);
}

TEST_F(WorldLedgersTest, AdvisorsOfThePoolsComeBeforeTheHiredAndKeepTheirRowsWhenNamedAlike) {
    CAdvisorManagement& management = State().GetAdvisors();
    // The pools must hold nobody but the advisor made here, or another one could take the front
    // row when sorted by employer.
    management.ClearPools();
    const int32_t home = m_land[0]->GetId();
    // Two equal names with skills 10 and 9: the names show that rows are not merged, and the
    // skills tell text order from number order, as "10" sorts before "9".
    CAdvisor& pooled = Advisor("Jan Vos", 10, home);
    CAdvisor& hired = Advisor("Jan Vos", 9, home);
    CAdvisor& away = Advisor("Piet Hein", 5, home);
    management.GetPoolAt(0)->Append(&pooled);
    m_others[1]->AddAdvisor(&hired);
    // A court without land is not listed.
    CCountry* landless = nullptr;
    // Takes the first country without provinces, passing over index 0 and empty places in the
    // database.
    for (int32_t i = 1; i < GetCountryDatabase()->GetCount() && !landless; ++i)
        if (CCountry* c = GetCountryDatabase()->GetCountryByIndex(i); c && c->GetProvinces().empty()) landless = c;
    ASSERT_NE(landless, nullptr);
    landless->AddAdvisor(&away);
    Open(2);
    EXPECT_EQ(Text("header"), "Advisors");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Name", "Employer", "Home", "Tech group", "Skill", "Type"}));
    const std::string province = m_land[0]->GetName();
    const std::string poolGroup = GetTechnologyDatabase().GetGroup(0)->GetDisplayName();
    const std::string courtGroup = m_others[1]->GetTechnologyGroup().GetDisplayName();
    // An advisor in a pool shows the technology group of that pool, here group 0, while a hired
    // one shows the group of his employer.
    EXPECT_EQ(KeyRow(Key(pooled)), "Jan Vos||" + province + "|" + poolGroup + "|10|" + pooled.GetType()->GetDisplayName());
    EXPECT_EQ(KeyRow(Key(hired)), "Jan Vos||" + province + "|" + courtGroup + "|9|" + hired.GetType()->GetDisplayName());
    EXPECT_EQ(KeyRow(Key(away)), "");
    // The employer cell has no text in either row; the country index behind it tells them apart,
    // with -1 for an advisor in a pool.
    EXPECT_EQ(Model()->GetRow(Key(pooled))[1].GetCountryIndex(), -1);
    EXPECT_EQ(Model()->GetRow(Key(hired))[1].GetCountryIndex(), m_others[1]->GetTag().GetIndex());
    // By the employer the pools come first; the skill sorts as a text.
    ClickHeader(1);
    // The second click turns the order round. The direction is asserted because the pools stand in
    // front only when it is ascending.
    ClickHeader(1);
    ASSERT_TRUE(Model()->IsAscending());
    EXPECT_EQ(Model()->GetSortedRows().front()[0].GetRowKey(), Key(pooled));
    ClickHeader(4);
    ClickHeader(4);
    const std::vector<std::string> bySkill = ModelKeys(Model());
    // Gives the position of a key, so comparing two results compares rows. A missing key would
    // count as the end, but both rows were already found above.
    const auto at = [&bySkill](const std::string& key) { return std::find(bySkill.begin(), bySkill.end(), key); };
    EXPECT_LT(at(Key(pooled)), at(Key(hired)));
}

TEST_F(WorldLedgersTest, LeadersOfEveryKindWithTheirSkillsAsTextsAndTheSumAsANumber) {
    // Leaders the world brought along are removed from the five countries, so that the row count
    // and the full sorted list below are exact.
    for (CCountry* country : {m_player, m_others[0], m_others[1], m_others[2], m_others[3]})
        while (!country->GetLeaders().empty()) country->RemoveLeader(country->GetLeaders().front());
    const CLeader& general = Leader(m_player, "Jan Pietersz", CLeader::GENERAL, 10, 2, 3, 1);
    const CLeader& twin = Leader(m_player, "Jan Pietersz", CLeader::ADMIRAL, 9, 1, 1, 0);
    const CLeader& conquistador = Leader(m_others[0], "Cortes", CLeader::CONQUISTADOR, 1, 1, 1, 1);
    const CLeader& explorer = Leader(m_others[1], "Tasman", CLeader::EXPLORER, 0, 0, 4, 0);
    // Type 7 has no category name: the leader still gets a row, with the category left blank.
    const CLeader& odd = Leader(m_others[2], "Nobody", 7, 0, 0, 0, 0);
    Open(3);
    EXPECT_EQ(Text("header"), "Leaders");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Name", "Category", "Country", "Fire", "Shock", "Manoeuvre",
                                                   "Siege", "Overall"}));
    // The last number is the sum of the four skills, for the general 10 + 2 + 3 + 1 = 16. The
    // country cell has no text, so its index is compared separately.
    const struct {
        const CLeader* leader;
        const char* row;
        int32_t country;
    } cases[] = {
        {&general, "Jan Pietersz|General||10|2|3|1|16", m_player->GetTag().GetIndex()},
        {&twin, "Jan Pietersz|Admiral||9|1|1|0|11", m_player->GetTag().GetIndex()},
        {&conquistador, "Cortes|Conquistador||1|1|1|1|4", m_others[0]->GetTag().GetIndex()},
        {&explorer, "Tasman|Explorer||0|0|4|0|4", m_others[1]->GetTag().GetIndex()},
        {&odd, "Nobody|||0|0|0|0|0", m_others[2]->GetTag().GetIndex()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyRow(Key(*c.leader)), c.row);
        EXPECT_EQ(Model()->GetRow(Key(*c.leader))[2].GetCountryIndex(), c.country);
    }
    EXPECT_EQ(Model()->GetRowCount(), 5u);
    // Fire as a text: "10" before "9"; equal skills in key order.
    ClickHeader(3);
    ClickHeader(3);
    // As texts the fire values run "0", "0", "1", "10", "9", which puts the general with 10 before
    // the admiral with 9.
    EXPECT_EQ(ModelKeys(Model()),
              (std::vector<std::string>{Key(explorer), Key(odd), Key(conquistador), Key(general), Key(twin)}));
    // A header click in the gap between the category and the country sorts nothing.
    const std::string before = Model()->GetSortKey();
    ClickTable(230, 15);
    EXPECT_EQ(Model()->GetSortKey(), before);
}

TEST_F(WorldLedgersTest, LeadersThatBearNoIdYetKeepARowEach) {
    for (CCountry* country : {m_player, m_others[0], m_others[1], m_others[2], m_others[3]})
        while (!country->GetLeaders().empty()) country->RemoveLeader(country->GetLeaders().front());
    // No id is assigned, so the id cannot tell these two apart, and the rows are read as a list
    // instead of by key. No type is set either, and the page shows such a leader as a general.
    for (int32_t i = 0; i < 2; ++i) {
        CLeader& leader = m_leaders.emplace_back();
        leader.SetName("Unknown");
        m_others[3]->AddLeader(&leader);
    }
    Open(3);
    EXPECT_EQ(ModelRows(Model()), (std::vector<std::string>{"Unknown|General||0|0|0|0|0", "Unknown|General||0|0|0|0|0"}));
}

TEST_F(WorldLedgersTest, ArmiesCountMenByCategoryAndNaviesShips) {
    // Checks each category from infantry to transport up front, since AddUnit would otherwise hand
    // a null type to a subunit.
    for (int32_t category = UNIT_INFANTRY; category <= UNIT_TRANSPORT; ++category)
        ASSERT_NE(TypeOf(category), nullptr) << category;
    // Both countries lose their own units: the player's figures then come from the units below
    // alone, and the other one shows that a country without units keeps a row of zeros.
    Disband(m_player);
    Disband(m_others[0]);
    // The sums run over both armies: infantry 200 + 100 = 300, cavalry 200 and artillery 100,
    // together 600.
    AddUnit<CArmy, CRegiment>(m_player, {{UNIT_INFANTRY, 200}, {UNIT_CAVALRY, 200}, {UNIT_INFANTRY, 100}});
    AddUnit<CArmy, CRegiment>(m_player, {{UNIT_ARTILLERY, 100}});
    // Ships are counted by the head, whatever their strength: the galley of 400 counts as one like
    // that of 1000, giving 1 big ship, 2 galleys and 1 transport, 4 in total.
    AddUnit<CNavy, CShip>(m_player, {{UNIT_BIG_SHIP, 1000}, {UNIT_GALLEY, 1000}, {UNIT_GALLEY, 400}});
    AddUnit<CNavy, CShip>(m_player, {{UNIT_TRANSPORT, 1000}});
    Open(5);
    EXPECT_EQ(Text("header"), "Armies of the world");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Country", "Infantry", "Cavalry", "Artillery", "Manpower", "Total"}));
    const CTableLedgerRow army = Model()->GetRow(m_player->GetTag().GetText());
    ASSERT_EQ(army.size(), 6u);
    // Men as thousandths of a regiment; the total leaves the manpower out.
    EXPECT_EQ(RowText(army).substr(RowText(army).find('|')), "|300.0|200.0|100.0|" + army[4].GetText() + "|600.0");
    // The manpower cell carries the raw value as its number, apart from the text shown, which is
    // why the row above borrows the cell's own text.
    EXPECT_EQ(army[4].GetFloat(), static_cast<float>(m_player->GetMaxManpower().GetRaw()));
    EXPECT_EQ(KeyRow(m_others[0]->GetTag().GetText()),
              m_others[0]->GetName() + "|0.0|0.0|0.0|" + Model()->GetRow(m_others[0]->GetTag().GetText())[4].GetText() +
                  "|0.0");
    EXPECT_EQ(Model()->GetRowCount(), 5u);
    Press("next_button");
    EXPECT_EQ(Text("header"), "Navies of the world");
    EXPECT_EQ(KeyRow(m_player->GetTag().GetText()), m_player->GetName() + "|1|0|2|1|4");
    EXPECT_EQ(KeyRow(m_others[0]->GetTag().GetText()), m_others[0]->GetName() + "|0|0|0|0|0");
}

TEST_F(WorldLedgersTest, AMultiplayerGameListsNoCountryOnTheComparingPagesButEveryLeader) {
    // At least one leader has to exist, or the leaders page could not show that it still lists
    // rows in a multiplayer game.
    Leader(m_others[0], "Cortes", CLeader::CONQUISTADOR, 1, 1, 1, 1);
    PlayMultiplayer();
    ASSERT_TRUE(m_screen->IsMultiplayer());
    const struct {
        int32_t page;
        bool rows;
    } cases[] = {{1, false}, {5, false}, {6, false}, {3, true}};
    // The ledger is opened once, after the session was changed, and the pages are then built
    // directly. Each must still have a model and a table when it lists nothing.
    Open(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Ledger().BuildLedgerPage(c.page);
        ASSERT_NE(Model(), nullptr);
        EXPECT_EQ(Model()->GetRowCount() > 0, c.rows);
        EXPECT_NE(Table(), nullptr);
    }
}

TEST_F(WorldLedgersTest, RulersReignUntilTheNextOneAndAlikeNamesKeepTheirRows) {
    CKT7Date date = State().GetCurrentDate();
    std::vector<const CMonarch*> mine;
    std::vector<std::string> crowned;
    for (const char* name : {"Jan II", "Jan II", "Anna"}) {
        // The date moves on before the crowning, because a reign is dated by the current day.
        // Steps of 400 days keep the three dates apart.
        date.AddDays(400);
        State().SetCurrentDate(date);
        crowned.push_back(date.ToDisplayStringYearFirst());
        CMonarch* ruler = Ruler(name, 4, 5, 6);
        m_player->SetMonarch(ruler, false, false);
        mine.push_back(ruler);
    }
    ASSERT_EQ(m_player->GetMonarch(), mine.back());
    Open(9);
    EXPECT_EQ(Text("header"), "Rulers");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Name", "ADM", "DIP", "MIL", "From", "Until"}));
    // Every reign, the former rulers' first, ends where the next begins;
    // the current one has no end.
    std::vector<const CMonarch*> reigns(m_player->GetPreviousMonarchs().begin(), m_player->GetPreviousMonarchs().end());
    // The current ruler goes last, so each place in the list is followed by its successor.
    reigns.push_back(m_player->GetMonarch());
    ASSERT_EQ(Model()->GetRowCount(), reigns.size());
    for (size_t i = 0; i < reigns.size(); ++i) {
        const CTableLedgerRow row = Model()->GetRow(Key(*reigns[i]));
        ASSERT_EQ(row.size(), 6u);
        // The end of a reign must read exactly as the next ruler's "From" cell; for the last one
        // there is no next, and the text is empty.
        const std::string next =
            i + 1 < reigns.size() ? Model()->GetRow(Key(*reigns[i + 1]))[4].GetText() : std::string();
        EXPECT_EQ(row[5].GetText(), next) << i;
    }
    // Two rulers of one name, each a row of its own, dated by the days
    // they took the throne.
    EXPECT_EQ(KeyRow(Key(*mine[0])), "Jan II|4|5|6|" + crowned[0] + "|" + crowned[1]);
    EXPECT_EQ(KeyRow(Key(*mine[1])), "Jan II|4|5|6|" + crowned[1] + "|" + crowned[2]);
    EXPECT_EQ(KeyRow(Key(*mine[2])), "Anna|4|5|6|" + crowned[2] + "|");
    // No header was clicked, so this is the order in which the page opens.
    EXPECT_EQ(Model()->GetSortKey(), "From");
}

TEST_F(WorldLedgersTest, EmperorsSkipARecordWhoseRulerIsGoneButItsDateStillEndsTheReignBefore) {
    CEmpire& empire = State().GetEmpire();
    // The page is first built without records and must show its header over an empty table.
    empire.Clear();
    Open(4);
    EXPECT_EQ(Text("header"), "Emperors");
    EXPECT_EQ(Model()->GetRowCount(), 0u);
    const CMonarch* first = Ruler("Karel IV", 7, 3, 9);
    const CMonarch* last = Ruler("Karel IV", 2, 2, 4);
    empire.AddPastEmperor(CCountryIntDate(first->GetId().GetNumber(), m_others[0]->GetTag(), CKT7Date("1400.1.1")));
    // No ruler bears this id, so the record at place 1 gets no row. Its date still counts: it ends
    // the reign of place 0 on 1410 May 2.
    empire.AddPastEmperor(CCountryIntDate(999999, m_others[1]->GetTag(), CKT7Date("1410.5.2")));
    // The year 812 is out of sequence on purpose, to give a date of three digits for the sorting
    // below.
    empire.AddPastEmperor(CCountryIntDate(last->GetId().GetNumber(), m_others[2]->GetTag(), CKT7Date("812.7.3")));
    // The page is already open and has to be built again to take in the new records.
    Ledger().BuildLedgerPage(4);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Name", "Country", "ADM", "DIP", "MIL", "From", "Until"}));
    // Sorted by the military skill; keyed by the records' places.
    EXPECT_EQ(ModelKeys(Model()), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(ModelRows(Model()),
              (std::vector<std::string>{"Karel IV|" + m_others[2]->GetName() + "|2|2|4|812 July 3|",
                                        "Karel IV|" + m_others[0]->GetName() + "|7|3|9|1400 January 1|1410 May 2"}));
    // Dates sort as texts: a year of three digits after one of four.
    ClickHeader(5);
    ClickHeader(5);
    // Compared by the first character, "1400 January 1" stands before "812 July 3", although 812
    // is the earlier year.
    EXPECT_EQ(ModelKeys(Model()), (std::vector<std::string>{"0", "2"}));
}

}  // namespace
