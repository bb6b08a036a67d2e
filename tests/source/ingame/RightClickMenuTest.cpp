// The right-click menu on the strip world: VEL (the player's, capital A)
// owns A..C with cores, D is free, ORM owns E..H; S (9) is the sea. VEL
// prefers pikemen, lancers and carracks and has five mercenary offers, the
// third of artillery. The menu's window comes from a headless GUI, and its
// orders go to a recording session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "country/PossibleMercenary.h"
#include "gui/GuiWindowType.h"
#include "data/ObjectId.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "ingame/RightClickMenu.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

class RightClickMenuWorld : public CCommandWorld, public CRightClickMenuOwner {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        s_pikemen = AddUnitType("pikemen", 1, "type = infantry\r\n");
        s_lancers = AddUnitType("lancers", 2, "type = cavalry\r\n");
        s_bombard = AddUnitType("bombard", 3, "type = artillery\r\n");
        s_carrack = AddUnitType("carrack", 4, "type = big_ship\r\n");
        Own("VEL", {1, 2, 3});
        Own("ORM", {5, 6, 7, 8});
        for (int32_t id : {1, 2, 3}) P(id).AddCore(Tag("VEL"), false);
        for (int32_t id : {1, 2, 3, 5}) P(id).SetCitySize(CFixedPoint(CProvince::kCitySize), false, true);
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(5);
        Country("VEL").SetPreferredUnitType(UNIT_INFANTRY, s_pikemen);
        Country("VEL").SetPreferredUnitType(UNIT_CAVALRY, s_lancers);
        Country("VEL").SetPreferredUnitType(UNIT_BIG_SHIP, s_carrack);
        Country("VEL").SetTreasury(CFixedPoint(500000));
        Country("VEL").ChangeManpower(CFixedPoint(5000));
        Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(2000));
        Read("mercenary = { home = 2 type = pikemen }\r\nmercenary = { home = 3 type = lancers }\r\n"
             "mercenary = { home = 2 type = bombard }\r\nmercenary = { home = 3 type = pikemen }\r\n"
             "mercenary = { home = 2 type = lancers }\r\n",
             [](CReader& r) { Country("VEL").Read(r); });
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"rightClickMenu\" size = { x = 10 y = 10 }\n"
            "    listBoxType = { name = \"options\" position = { x = 4 y = 6 } size = { x = 200 y = 400 } } }\n"
            "  windowType = { name = \"right_click_entry\" size = { x = 120 y = 20 }\n"
            "    guiButtonType = { name = \"button\" } }\n"
            "  windowType = { name = \"empty_right_click_entry\" size = { x = 100 y = 4 } }\n"
            "}\n",
            "menu.gui");
        m_screen.GetGui().Read(*reader);
        m_screen.GetGui().ResolveTypes();
        m_window = m_screen.GetGui().CreateWindow("rightClickMenu", nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        // The rows go before the world they point into.
        m_window->GetListbox("options")->DeleteAll();
        m_screen.GetGui().DeleteAll();
        for (int32_t id = 1; id <= 9; ++id) P(id).DestroyConstructions();
        CCommandWorld::TearDown();
    }

public:
    CGui& GetMenuGui() override { return m_screen.GetGui(); }
    CFixedWindow* GetMenuWindow() override { return m_window; }
    CSession* GetMenuSession() override { return m_session.Get(); }
    CCountryTag GetMenuPlayerTag() const override { return Tag("VEL"); }

    std::vector<CRightClickEntry*> Entries() const {
        std::vector<CRightClickEntry*> entries;
        for (CStandardlistboxItem* row : m_window->GetListbox("options")->GetRows())
            if (auto* entry = dynamic_cast<CRightClickEntry*>(row)) entries.push_back(entry);
        return entries;
    }
    // The buttons' texts, each with "-" when disabled.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const CRightClickEntry* entry : Entries())
            texts.push_back(entry->GetButton()->GetCaption() + (entry->GetButton()->IsEnabled() ? "" : "-"));
        return texts;
    }
    CRightClickEntry& Entry(const std::string& caption) const {
        for (CRightClickEntry* entry : Entries())
            if (entry->GetButton()->GetCaption() == caption) return *entry;
        ADD_FAILURE() << "no entry " << caption;
        return *Entries().front();
    }

    static const CSubUnitDefinition* s_pikemen;
    static const CSubUnitDefinition* s_lancers;
    static const CSubUnitDefinition* s_bombard;
    static const CSubUnitDefinition* s_carrack;
    CFixedWindow* m_window = nullptr;
    CRecordingSession m_session;
};
const CSubUnitDefinition* RightClickMenuWorld::s_pikemen = nullptr;
const CSubUnitDefinition* RightClickMenuWorld::s_lancers = nullptr;
const CSubUnitDefinition* RightClickMenuWorld::s_bombard = nullptr;
const CSubUnitDefinition* RightClickMenuWorld::s_carrack = nullptr;

const std::vector<std::string> kMercenaries = {"MERC_INF", "MERC_CAV", "MERC_CAV", "MERC_INF"};

}  // namespace

// Which entries a province offers, in list order (Close ends every menu
// shown; a hidden one keeps the empty row alone).
TEST_F(RightClickMenuWorld, EntriesFollowTheProvince) {
    std::vector<std::string> own = {"pikemen", "lancers", "carrack"};
    own.insert(own.end(), kMercenaries.begin(), kMercenaries.end());
    own.push_back("CLOSE");
    const struct {
        const char* name;
        int32_t province;
        void (*prepare)();
        std::vector<std::string> texts;
    } cases[] = {
        {"sea", 9, nullptr, {}},
        {"foreign", 5, nullptr, {}},
        {"occupied", 2, [] { P(2).SetController(Tag("ORM"), CKT7Date(), false); }, {}},
        {"unowned land", 4, nullptr, {"Send Colonist", "CLOSE"}},
        {"own colony", 3, [] { P(3).SetCitySize(CFixedPoint(5000), false, false); }, {"Send Colonist", "CLOSE"}},
        {"foreign colony", 6, [] { P(6).SetCitySize(CFixedPoint(5000), false, false); }, {}},
        // The port province with VEL's core: regiments, ships, four of the
        // five offers (the artillery one named as cavalry).
        {"own port", 1, nullptr, own},
        // No port: no ship.
        {"own inland", 2, nullptr, {"pikemen", "lancers", "MERC_INF", "MERC_CAV", "MERC_CAV", "MERC_INF", "CLOSE"}},
        {"under siege", 2, [] { HoldSiege(P(2)); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) c.prepare();
        const bool shown = BuildRightClickMenu(*this, P(c.province));
        EXPECT_EQ(shown, !c.texts.empty());
        EXPECT_EQ(m_window->IsVisible(), shown);
        EXPECT_EQ(Texts(), c.texts);
        const auto& rows = m_window->GetListbox("options")->GetRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()->GetWindow()->GetWindowType().GetName(), kEmptyRightClickEntryType);
        EXPECT_EQ(rows.size(), c.texts.size() + 1);
        if (shown) {
            // Sized to its rows: the list's offset on each side, the widest
            // row, every row's height.
            const int32_t height = 4 + 20 * static_cast<int32_t>(c.texts.size());
            EXPECT_EQ(m_window->GetSize(), (SGuiPoint{120 + 8, static_cast<int16_t>(height + 12)}));
            // The list by its first row, the 100 x 4 header.
            const SGuiSize list = m_window->GetListbox("options")->GetSize();
            EXPECT_EQ(list.width, 120);
            EXPECT_EQ(list.height, 4 * (rows.size() + 1) + (rows.size() == 3 ? 14 : 7));
        }
        P(2).SetController(Tag("VEL"), CKT7Date(), false);
    }
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
}

// A province whose controller and other core holders prefer other types
// offers each of them once, after the controller's.
TEST_F(RightClickMenuWorld, RegimentsOfEveryCoreHolder) {
    Country("ORM").SetPreferredUnitType(UNIT_INFANTRY, s_pikemen);
    Country("ORM").SetPreferredUnitType(UNIT_ARTILLERY, s_bombard);
    P(2).AddCore(Tag("ORM"), false);
    BuildRightClickMenu(*this, P(2));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"pikemen", "lancers", "bombard", "MERC_INF", "MERC_CAV",
                                                 "MERC_CAV", "MERC_INF", "CLOSE"}));
}

// Each entry's click posts its order as the player's; the ids of a unit
// order are two new run-time ids of this machine's prefix.
TEST_F(RightClickMenuWorld, ClicksPostTheirOrders) {
    BuildRightClickMenu(*this, P(1));
    Entry("lancers").GetButton()->Click();
    Entries()[4]->GetButton()->Click();  // the second offer: lancers from C
    ASSERT_EQ(m_session.GetPostedCommands().size(), 2u);
    const auto units = m_session.GetPostedOf<CConstructUnitCommand>();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->GetUnit(), s_lancers);
    EXPECT_EQ(units[0]->GetProvince(), 1);
    EXPECT_EQ(units[0]->GetMercenary(), -1);
    EXPECT_EQ(units[1]->GetUnit(), s_lancers);
    EXPECT_EQ(units[1]->GetProvince(), 1);
    EXPECT_EQ(units[1]->GetMercenary(), 3);
    for (const CConstructUnitCommand* unit : units) {
        EXPECT_EQ(unit->GetTag(), Tag("VEL"));
        EXPECT_EQ(unit->GetUnitId().GetType(), kRunTimeIdBaseType + 1);
        EXPECT_EQ(unit->GetRegimentId().GetType(), kRunTimeIdBaseType + 1);
        EXPECT_NE(unit->GetUnitId(), unit->GetRegimentId());
    }
    EXPECT_NE(units[0]->GetUnitId(), units[1]->GetUnitId());
    // A second click on a done entry, before the menu hides, orders nothing.
    Entry("lancers").GetButton()->Click();
    EXPECT_EQ(m_session.GetPostedCommands().size(), 2u);

    BuildRightClickMenu(*this, P(4));
    Entry(CRightClickSendColonistItem::kText).GetButton()->Click();
    const auto colonists = m_session.GetPostedOf<CSendColonistCommand>();
    ASSERT_EQ(colonists.size(), 1u);
    EXPECT_EQ(colonists[0]->GetProvince(), 4);
    EXPECT_EQ(colonists[0]->GetTag(), Tag("VEL"));
}

// The frame after a click the menu hides; Close posts nothing.
TEST_F(RightClickMenuWorld, ADoneEntryHidesTheMenuNextFrame) {
    for (const std::string caption : {"CLOSE", "pikemen"}) {
        SCOPED_TRACE(caption);
        m_session.ClearPostedCommands();
        BuildRightClickMenu(*this, P(1));
        UpdateRightClickMenu(*this);
        EXPECT_TRUE(m_window->IsVisible());
        Entry(caption).GetButton()->Click();
        EXPECT_TRUE(m_window->IsVisible());
        UpdateRightClickMenu(*this);
        EXPECT_FALSE(m_window->IsVisible());
        EXPECT_EQ(m_session.GetPostedCommands().size(), caption == "CLOSE" ? 0u : 1u);
    }
}

// The buttons follow the player's means every frame: a treasury below the
// units' cost disables the Build buttons, an empty pool the Mercenary ones;
// Close stays enabled.
TEST_F(RightClickMenuWorld, ButtonsFollowThePlayersMeans) {
    BuildRightClickMenu(*this, P(2));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"pikemen", "lancers", "MERC_INF", "MERC_CAV", "MERC_CAV",
                                                 "MERC_INF", "CLOSE"}));
    Country("VEL").SetTreasury(CFixedPoint(0));
    EXPECT_EQ(Texts()[0], "pikemen");
    UpdateRightClickMenu(*this);
    EXPECT_EQ(Texts()[0], "pikemen-");
    EXPECT_EQ(Texts()[1], "lancers-");
    while (!Country("VEL").GetMercenaryOffers().empty()) {
        const auto& offer = Country("VEL").GetMercenaryOffers().front();
        Country("VEL").TakeMercenaryOffer(offer->GetUnitType(), offer->GetHome()->GetId());
    }
    UpdateRightClickMenu(*this);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"pikemen-", "lancers-", "MERC_INF-", "MERC_CAV-", "MERC_CAV-",
                                                 "MERC_INF-", "CLOSE"}));
    Country("VEL").SetTreasury(CFixedPoint(500000));
    UpdateRightClickMenu(*this);
    EXPECT_EQ(Texts()[0], "pikemen");
    // A disabled button ignores the click.
    Entries()[3]->GetButton()->Click();
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
}

// The menu opens at the mouse, moved left (up) by its width (height) and
// 10 more where it would pass the screen's edge.
TEST(RightClickMenuPlace, OpensAtTheMouseInsideTheScreen) {
    const struct {
        SGuiPoint mouse;
        SGuiPoint expected;
    } cases[] = {
        {{100, 100}, {100, 100}}, {{900, 100}, {900, 100}}, {{901, 100}, {767, 100}},
        {{100, 568}, {100, 568}}, {{100, 569}, {100, 359}}, {{1000, 700}, {866, 490}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mouse.x) + "," + std::to_string(c.mouse.y));
        EXPECT_EQ(PlaceRightClickMenu(c.mouse, {124, 200}, 1024, 768), c.expected);
    }
}

// The options list's size by its rows (header and Close counted) and its
// first row: a single option (3 rows) gives 4 row heights and 14.
TEST(ProvinceOptionsTest, TheListIsSizedByItsFirstRow) {
    const struct {
        int32_t rows;
        SGuiSize first;
        SGuiSize size;
    } cases[] = {
        {3, {64, 32}, {84, 4 * 32 + 14}},
        {2, {64, 32}, {84, 3 * 32 + 7}},
        {4, {64, 32}, {84, 5 * 32 + 7}},
        {7, {100, 4}, {120, 8 * 4 + 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const SGuiSize size = RightClickListSize(c.rows, c.first);
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
    }
}
