#pragma once
// The province panel's world with battles and sieges to follow: armies and
// fleets of the player and the other country (at war), combats listed by
// the combat manager (their only strong holder), and a sound player that
// notes what the windows play.
#include <memory>
#include <string>
#include <vector>

#include "country/CountryAccess.h"
#include "data/Random.h"
#include "map/Map.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "provinceview/CombatView.h"
#include "provinceview/SiegeView.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "source/map/RecordingGraphicalMap.h"
#include "source/provinceview/PanelWorld.h"
#include "system/Sound.h"

// Notes the sounds played, one line per call; a sound "plays" until the
// test lets it end.
class CSoundRecorder : public CSound {
public:
    void Play(int32_t id, bool loop, int32_t, int32_t) override {
        calls.push_back((loop ? "loop " : "once ") + std::to_string(id));
        playing.push_back(id);
        fading.erase(std::remove(fading.begin(), fading.end(), id), fading.end());
    }
    void FadeOut(int32_t id) override {
        calls.push_back("fade " + std::to_string(id));
        fading.push_back(id);
    }
    bool IsPlaying(int32_t id) override { return std::find(playing.begin(), playing.end(), id) != playing.end(); }
    bool IsFading(int32_t id) override { return std::find(fading.begin(), fading.end(), id) != fading.end(); }
    void EndAll() {
        playing.clear();
        fading.clear();
    }
    std::vector<std::string> calls;
    std::vector<int32_t> playing;
    std::vector<int32_t> fading;
};

class MilitaryViewsWorld : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        // Units are the player's own only on a map showing his country.
        m_map.shown = m_player->GetTag();
        InstallGraphicalMap(&m_map);
        auto recorder = std::make_unique<CSoundRecorder>();
        m_sound = recorder.get();
        SetSound(std::move(recorder));
        for (int32_t category = 0; category < UNIT_CATEGORY_COUNT; ++category)
            for (size_t i = 0; i < GetSubUnitDefinitionDatabase().GetCount() && !m_types[category]; ++i)
                if (const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().GetByIndex(static_cast<int64_t>(i));
                    type && type->GetCategory() == category && !type->GetName().empty())
                    m_types[category] = type;
        for (int32_t category : {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY, UNIT_LIGHT_SHIP})
            ASSERT_NE(m_types[category], nullptr) << "a unit type of category " << category;
    }
    void TearDown() override {
        if (m_screen) m_screen->ClearSelection();
        if (CCombatManager* manager = GetGameCombatManager()) {
            std::vector<std::shared_ptr<CCombat>> combats = manager->GetCombats();
            for (const auto& combat : combats) manager->RemoveCombat(combat);
        }
        m_sound = nullptr;
        SetSound(nullptr);
        InstallGraphicalMap(nullptr);
        PanelWorld::TearDown();
    }

    // An army of the country in the province, one regiment per category
    // given, each at the strength and morale given (thousandths).
    CArmy& MakeArmy(CCountry& owner, CProvince& at, const std::vector<int32_t>& categories, int32_t strength = 1000,
                    int32_t morale = 1000) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(4713, ++m_nextId));
        army->SetOwner(owner.GetTag());
        army->SetGraphicalMap(&m_map);
        for (int32_t category : categories) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetId(CId(4713, ++m_nextId));
            regiment->SetName("Regiment " + std::to_string(m_nextId));
            regiment->SetType(m_types[category]);
            regiment->SetStrength(CFixedPoint(strength));
            regiment->SetMorale(CFixedPoint(morale));
            army->AddSubUnit(std::move(regiment));
        }
        CArmy& made = *army;
        owner.AddUnit(std::move(army));
        made.SetLocation(&at);
        return made;
    }
    CNavy& MakeFleet(CCountry& owner, CProvince& at, int32_t ships, int32_t morale = 1000) {
        auto navy = std::make_unique<CNavy>();
        navy->SetId(CId(4713, ++m_nextId));
        navy->SetOwner(owner.GetTag());
        navy->SetGraphicalMap(&m_map);
        for (int32_t k = 0; k < ships; ++k) {
            auto ship = std::make_unique<CShip>();
            ship->SetId(CId(4713, ++m_nextId));
            ship->SetName("Ship " + std::to_string(m_nextId));
            ship->SetType(m_types[UNIT_LIGHT_SHIP]);
            ship->SetMorale(CFixedPoint(morale));
            navy->AddSubUnit(std::move(ship));
        }
        CNavy& made = *navy;
        owner.AddUnit(std::move(navy));
        made.SetLocation(&at);
        return made;
    }

    // A combat listed by the manager (its only strong holder), in the
    // province, the units on its sides.
    template <class T>
    std::shared_ptr<T> MakeCombat(CProvince& at, const std::vector<CUnit*>& attackers,
                                  const std::vector<CUnit*>& defenders) {
        auto combat = std::make_shared<T>();
        GetGameCombatManager()->AddCombat(combat);
        combat->Setup();
        combat->SetLocation(&at);
        for (CUnit* unit : attackers) combat->AddAttackerUnit(*unit);
        for (CUnit* unit : defenders) combat->AddDefenderUnit(unit);
        return combat;
    }
    void EndCombat(const std::shared_ptr<CCombat>& combat) { GetGameCombatManager()->RemoveCombat(combat); }

    // The country's land (naval) morale made the value (thousandths).
    static void SetMorale(CCountry& country, int32_t raw, bool naval = false) {
        const int32_t index = naval ? MODIFIER_NAVAL_MORALE : MODIFIER_LAND_MORALE;
        country.GetTotalModifier().SetValue(index, CFixedPoint(0));
        const int32_t base = (naval ? country.GetNavalMorale() : country.GetLandMorale()).GetRaw();
        country.GetTotalModifier().SetValue(index, CFixedPoint(raw - base));
        ASSERT_EQ((naval ? country.GetNavalMorale() : country.GetLandMorale()).GetRaw(), raw);
    }

    int32_t SoundId(const std::string& name) {
        int32_t id = FindSound(name);
        if (id < 0) {
            id = AdvanceSoundCounter();
            RegisterSound(name, id);
        }
        return id;
    }
    int32_t Count(const std::string& call) const {
        return static_cast<int32_t>(std::count(m_sound->calls.begin(), m_sound->calls.end(), call));
    }

    CSiegeView* SiegeView() const { return dynamic_cast<CSiegeView*>(m_screen->GetSiegeView()); }
    CCombatView* CombatView() const { return dynamic_cast<CCombatView*>(m_screen->GetCombatView()); }

    CRecordingGraphicalMap m_map;
    CSoundRecorder* m_sound = nullptr;
    const CSubUnitDefinition* m_types[UNIT_CATEGORY_COUNT] = {};
    int32_t m_nextId = 950000;
};

// The same world with the player and the other country at war, the game
// paused, and a sea province for fleets.
class MilitaryViewsAtWar : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
        m_screen->Pause(true, "");
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !m_sea; ++id)
            if (CProvince* p = Province(id); p && !p->IsLand()) m_sea = p;
        ASSERT_NE(m_sea, nullptr);
    }
    void TearDown() override {
        SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
        MilitaryViewsWorld::TearDown();
    }

    CProvince* m_sea = nullptr;
};
