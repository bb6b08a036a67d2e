// The menu bar's war list on the tiny world with the sample interface: an
// item for each enemy that leads a side of its war with the player, named by
// the enemy's index and opening that war's overview; rebuilt only when the
// count of enemies changes; placed higher the more items it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "ingame/WarOverview.h"
#include "military/War.h"

#include "source/main/InGamePanelsWorld.h"

namespace {

using WarListTest = InGamePanelsWorld;

// The ordinary countries but the player's, in index order.
std::vector<CCountry*> OtherCountries(const CCountryTag& player) {
    std::vector<CCountry*> others;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
        if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            country && !country->GetTag().IsSpecial() && !(country->GetTag() == player))
            others.push_back(country);
    return others;
}

// Each item's button name, in the list's order.
std::vector<std::string> ItemNames(const CListboxWidget& list) {
    std::vector<std::string> names;
    for (CStandardlistboxItem* row : list.GetRows()) {
        const CButton* item = row->GetWindow() ? row->GetWindow()->GetButton("button_war_overview_item") : nullptr;
        names.push_back(item ? item->GetName() : "-");
    }
    return names;
}

CWar& StartWar(const CCountryTag& attacker, const CCountryTag& defender) {
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(attacker);
    war->AddDefender(defender);
    return *war;
}

}  // namespace

TEST_F(WarListTest, AnItemForEachEnemyLeadingASideOpensItsWar) {
    CCountry& player = PlayFirstCountry();
    const std::vector<CCountry*> others = OtherCountries(player.GetTag());
    ASSERT_GE(others.size(), 7u);
    CListboxWidget* list = MenuBar().GetListbox("WarOverviewButtonList");
    ASSERT_NE(list, nullptr);
    // The interface file's place, where an empty list stays.
    const SGuiPoint place = list->GetPosition();
    m_screen->UpdateWarList();
    EXPECT_EQ(list->GetRowCount(), 0u);
    EXPECT_EQ(list->GetPosition().y, place.y);

    // The player attacks the first; the second joins its defence: one
    // item, the leader's. Then the third attacks the player.
    CWar& first = StartWar(player.GetTag(), others[0]->GetTag());
    first.AddDefender(others[1]->GetTag());
    StartWar(others[2]->GetTag(), player.GetTag());
    ASSERT_EQ(player.GetEnemies().size(), 3u);
    m_screen->UpdateWarList();
    const std::string firstItem = "waroverview_" + std::to_string(others[0]->GetTag().GetIndex());
    const std::string thirdItem = "waroverview_" + std::to_string(others[2]->GetTag().GetIndex());
    EXPECT_EQ(ItemNames(*list), (std::vector<std::string>{firstItem, thirdItem}));
    EXPECT_EQ(list->GetPosition().x, place.x);
    EXPECT_EQ(list->GetPosition().y, place.y - 44 * 2);

    // The item's click opens the overview of its enemy's war.
    CButton* item = list->GetRows().back()->GetWindow()->GetButton("button_war_overview_item");
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(m_screen->GetWarOverview()->IsShown());
    EXPECT_EQ(m_screen->GetWarOverviewEnemy(), others[2]->GetTag().GetIndex());

    // The same count of enemies keeps the items; more wars raise the list
    // by at most three rows.
    const CStandardlistboxItem* kept = list->GetRows().front();
    m_screen->UpdateWarList();
    EXPECT_EQ(list->GetRows().front(), kept);
    for (size_t i = 3; i < 7; ++i) StartWar(player.GetTag(), others[i]->GetTag());
    m_screen->UpdateWarList();
    EXPECT_EQ(list->GetRowCount(), 6u);
    EXPECT_EQ(list->GetPosition().y, place.y - 44 * 4);
}
