/*
 * Provides the base fixture for view tests that need a small, known political map. SetUp builds
 * the windows, deals out the land and only then attaches the recorder, so tests start from a
 * settled world. From there a test may call Fight and Occupy to shape a war, operate the screen,
 * and read results through Posted, Instant and Label. The country pointers and m_land are shared
 * by all of these, and the position of a province in m_land decides who owns it at the start.
 */
#pragma once
// The drawn in-game screen over the tiny world with the sample interface,
// its peace, empire and papacy views real over the null device. Five
// countries take land: the player (two provinces), its ally (one), the
// opponent (three, its capital first) and the opponent's ally (two), and a
// bystander (one). Fight() starts the war player and ally against opponent
// and its ally; every command the screen posts is written down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"
#include "session/Session.h"
#include "source/main/InGameWindowsFixture.h"
#include "system/System.h"

class CPostedTypes : public CSession::CPostWatcher {
public:
    // A clone is kept because the command arrives as a reference to its base class; cloning
    // preserves the concrete type and makes the record independent of the caller's object.
    void OnPosted(const CCommand& command) override { posted.push_back(command.CloneCommand("")); }
    std::vector<std::unique_ptr<CCommand>> posted;
};

class ViewWorld : public InGameWindowsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InGameWindowsFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ChooseCountries());
        m_screen->GetSession()->SetPostWatcher(&m_posted);
    }
    // The session holds a plain pointer to m_posted, so it is detached before the fixture goes
    // away. The null tests cover a SetUp that failed before the screen existed.
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        InGameWindowsFixture::TearDown();
    }

    static CProvince* Province(int32_t id) { return GetMap()->GetMapProvince(id); }

    // Sets owner and controller together, so the province does not start out occupied. A null
    // owner passes a default tag for both, which leaves the land without a country.
    void Give(CProvince* province, CCountry* owner) {
        const CKT7Date date = State().GetCurrentDate();
        province->SetOwner(owner ? owner->GetTag() : CCountryTag(), date, false, false);
        province->SetController(owner ? owner->GetTag() : CCountryTag(), date, false);
    }

    void ChooseCountries() {
        std::vector<CCountry*> countries;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            if (country && !country->GetTag().IsSpecial()) countries.push_back(country);
        }
        // Must stay fatal and come before the indexing below, which reads countries[0] to
        // countries[4].
        ASSERT_GE(countries.size(), 5u);
        m_player = countries[0];
        m_ally = countries[1];
        m_opponent = countries[2];
        m_opponentAlly = countries[3];
        m_bystander = countries[4];
        // Everyone else's land goes; the five take what the tests need.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = Province(id); p && p->IsLand()) {
                // Land is cleared and collected in ascending id order, so m_land[0] is the land
                // province with the lowest id; sea provinces are skipped.
                Give(p, nullptr);
                m_land.push_back(p);
            }
        // Nine is the sum of the shares dealt below: 2 + 1 + 3 + 2 + 1. Land from m_land[9]
        // onwards stays unowned.
        ASSERT_GE(m_land.size(), 9u);
        Give(m_land[0], m_player);
        Give(m_land[1], m_player);
        Give(m_land[2], m_ally);
        Give(m_land[3], m_opponent);
        Give(m_land[4], m_opponent);
        Give(m_land[5], m_opponent);
        Give(m_land[6], m_opponentAlly);
        Give(m_land[7], m_opponentAlly);
        Give(m_land[8], m_bystander);
        // Each capital is the first province of its country's share, so it must move along if the
        // shares above are changed.
        m_player->SetCapitalId(m_land[0]->GetId());
        m_ally->SetCapitalId(m_land[2]->GetId());
        m_opponent->SetCapitalId(m_land[3]->GetId());
        m_opponentAlly->SetCapitalId(m_land[6]->GetId());
        m_bystander->SetCapitalId(m_land[8]->GetId());
        // Runs over every collected country, not just the five, because the others have just lost
        // their land and their totals must follow.
        for (CCountry* country : countries) country->UpdateProvinceTotals();
        State().SetCountryController(m_player->GetTag(), CONTROLLER_LOCAL_HUMAN);
        // Confirms that the screen now takes m_player for its player; otherwise views would be
        // drawn from another country's side.
        ASSERT_EQ(m_screen->GetPlayerTag(), m_player->GetTag());
    }

    // SetUp leaves the world at peace, so a test calls this itself. The bystander joins neither
    // side.
    CWar* Fight() {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(m_player->GetTag());
        war->AddAttacker(m_ally->GetTag());
        war->AddDefender(m_opponent->GetTag());
        war->AddDefender(m_opponentAlly->GetTag());
        return war;
    }
    // The player's army holds the province.
    void Occupy(CProvince* province, CCountry* holder) {
        // Only the controller changes. After Occupy(m_land[3], m_player) the opponent still owns
        // its capital while the player holds it.
        province->SetController(holder->GetTag(), State().GetCurrentDate(), false);
    }

    // The posted commands of the keyword.
    std::vector<const CCommand*> Posted(int32_t keyword) const {
        // The results point at clones owned by m_posted. Later posts may move the owning pointers
        // inside the vector, but not the commands themselves.
        std::vector<const CCommand*> found;
        for (const auto& command : m_posted.posted)
            if (command->GetCommandType() == keyword) found.push_back(command.get());
        return found;
    }

    static std::string Instant(CFixedWindow* window, const char* name) {
        const CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr;
        return box ? box->GetText() : std::string("<none>");
    }
    static std::string Label(CFixedWindow* window, const char* name) {
        const CTextLabel* label = window ? window->GetTextLabel(name) : nullptr;
        return label ? label->GetText() : std::string("<none>");
    }

    CPostedTypes m_posted;
    CCountry* m_player = nullptr;
    CCountry* m_ally = nullptr;
    CCountry* m_opponent = nullptr;
    CCountry* m_opponentAlly = nullptr;
    CCountry* m_bystander = nullptr;
    // Holds all land provinces, including the unowned ones after the first nine.
    std::vector<CProvince*> m_land;
};
