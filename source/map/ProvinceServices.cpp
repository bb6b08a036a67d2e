// What a province does for its history and the screens: the revolt and the
// decisions history records for the start of a game, the capital's name,
// the sources of its maximum attrition, and a few list services for the
// missionaries and colonists.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "map/Construction.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "system/Log.h"
#include "game/GameState.h"
#include "map/RebelFaction.h"

void CProvince::SetRevolt(const CRebelType* type, int32_t size, const std::string& name, const std::string& leader) {
    m_revoltType = type;
    m_revoltSize = size;
    m_revoltName = name;
    m_revoltLeader = leader;
}

int32_t CProvince::GetHistoryRevoltStrength() const {
    const int64_t factor = std::max<int64_t>(1, m_baseTax.GetRaw() / 1000 + m_manpower.GetRaw() / 1000);
    const int64_t strength = static_cast<int64_t>(m_revoltSize) * factor;
    return static_cast<int32_t>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
}

// The recorded revolt rises when the game starts: the faction of its cause
// there raises an army, or a new faction rises.
void CProvince::StartHistoryRevolt() {
    CGameState* state = GetGameState();
    if (!m_revoltType || !state) return;
    const int32_t strength = GetHistoryRevoltStrength();
    CRebelFaction* faction = state->FindRebelFaction(*this, *m_revoltType);
    if (faction)
        faction->Revolt(*this, strength, m_revoltLeader, CCountryTag());
    else
        faction = state->CreateRebelFaction(*this, *m_revoltType, strength, m_revoltLeader, CCountryTag());
    if (!faction) return;
    if (!m_revoltName.empty()) faction->SetName(m_revoltName);
    if (GetControllerTag().IsRebels()) faction->OnSiegeWon(*this);
}

void CProvince::AddDecision(const std::string& name) { m_decisions.PushBack(name); }

void CProvince::RemoveDecision(const std::string& name) { m_decisions.RemoveValue(name); }

// Province decisions are looked up first, then the other categories; each
// runs its effect, without its conditions, in one scope of this province.
void CProvince::ExecuteHistoryDecisions() {
    CEventScope scope(0);
    scope.SetProvince(m_id);
    // A copy: an effect may record more decisions here.
    std::vector<std::string> names;
    for (const std::string& name : m_decisions) names.push_back(name);
    for (const std::string& name : names) {
        const CDecisionManager& decisions = GetDecisionManager();
        const CDecision* decision = decisions.FindProvinceDecision(name);
        if (!decision) decision = decisions.FindDecision(name);
        if (decision)
            decision->Execute(scope);
        else
            LogLine(LOG_ERROR, "province", 1) << m_id << " has unknown decision '" << name << "'\n";
    }
}

std::string CProvince::GetCapitalName() const { return m_capital.empty() ? GetName() : m_capital; }

void CProvince::SetCapitalName(const std::string& name, bool recordHistory) {
    if (recordHistory) AddHistoryEntry(std::make_unique<CCapitalChange>(this, name), GetCurrentGameDate());
    m_capital = name;
}

std::string CProvince::GetMaxAttritionSourcesText() const {
    return m_modifier->GetSourcesText(MODIFIER_MAX_ATTRITION, CFixedPoint(1000));
}

void CProvince::CancelMissionary() {
    auto* node = m_constructions.FindIf(
        [](const CConstruction* construction) { return construction->GetType() == KW_MISSIONARY_CONSTRUCTION; });
    if (!node) return;
    CConstruction* missionary = node->GetValue();
    m_constructions.Remove(node);
    // A walk under way may stand on it: it goes when the walk ends.
    if (m_constructions.IsLocked())
        m_retiredConstructions.push_back(missionary);
    else
        delete missionary;
}

void CProvince::RemoveConstructionMarker(const CConstruction* colony) { m_constructionMarkers.RemoveValue(colony); }
