#include "military/War.h"

#include <algorithm>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "rules/GameView.h"

namespace {

std::vector<std::unique_ptr<CWar>>& GameWarStore() {
    static std::vector<std::unique_ptr<CWar>> wars;
    return wars;
}

CDiplomacyStatus* WarStatusBetween(const CCountryTag& owner, const CCountryTag& other) {
    CCountry* country = owner.GetIndex() != 0 ? GetCountry(owner) : nullptr;
    return country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

bool ListsWarMember(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    return std::find(side.begin(), side.end(), tag) != side.end();
}

void RecountWarStatus(const CCountryTag& tag) {
    if (CCountry* country = tag.GetIndex() != 0 ? GetCountry(tag) : nullptr) country->UpdateWarStatus();
}

}  // namespace

CWar::~CWar() = default;

CCountryTag CWar::GetAttackerLeader() const { return m_attackers.empty() ? CCountryTag() : m_attackers.front(); }

CCountryTag CWar::GetDefenderLeader() const { return m_defenders.empty() ? CCountryTag() : m_defenders.front(); }

bool CWar::IsAttacker(const CCountryTag& tag) const { return ListsWarMember(m_attackers, tag); }

bool CWar::IsDefender(const CCountryTag& tag) const { return ListsWarMember(m_defenders, tag); }

void CWar::AddAttacker(const CCountryTag& tag) {
    if (!tag.IsValid() || IsMember(tag)) return;
    m_attackers.push_back(tag);
    Link(tag, true);
}

void CWar::AddDefender(const CCountryTag& tag) {
    if (!tag.IsValid() || IsMember(tag)) return;
    m_defenders.push_back(tag);
    Link(tag, false);
}

void CWar::RemoveMember(const CCountryTag& tag) {
    if (!IsMember(tag)) return;
    Unlink(tag);
    std::erase(m_attackers, tag);
    std::erase(m_defenders, tag);
    RecountWarStatus(tag);
    for (const auto* side : {&m_attackers, &m_defenders})
        for (const CCountryTag& member : *side) RecountWarStatus(member);
}

void CWar::Link(const CCountryTag& tag, bool attacker) {
    const auto& own = attacker ? m_attackers : m_defenders;
    const auto& enemies = attacker ? m_defenders : m_attackers;
    for (const CCountryTag& enemy : enemies) {
        for (auto [a, b] : {std::pair(tag, enemy), std::pair(enemy, tag)})
            if (CDiplomacyStatus* status = WarStatusBetween(a, b)) status->SetWar(this);
    }
    for (const CCountryTag& friendTag : own) {
        if (friendTag == tag) continue;
        for (auto [a, b] : {std::pair(tag, friendTag), std::pair(friendTag, tag)})
            if (CDiplomacyStatus* status = WarStatusBetween(a, b)) status->SetComradeInArms(true);
    }
    RecountWarStatus(tag);
    for (const CCountryTag& enemy : enemies) RecountWarStatus(enemy);
}

void CWar::Unlink(const CCountryTag& tag) {
    for (const auto* side : {&m_attackers, &m_defenders}) {
        for (const CCountryTag& other : *side) {
            if (other == tag) continue;
            for (auto [a, b] : {std::pair(tag, other), std::pair(other, tag)}) {
                CDiplomacyStatus* status = WarStatusBetween(a, b);
                if (!status) continue;
                if (status->GetWar() == this) {
                    status->SetWar(nullptr);
                    status->SetLastWar(GetCurrentGameDate());
                }
                status->SetComradeInArms(false);
            }
        }
    }
}

CWar* AddGameWar(std::unique_ptr<CWar> war) {
    if (!war) return nullptr;
    GameWarStore().push_back(std::move(war));
    return GameWarStore().back().get();
}

const std::vector<std::unique_ptr<CWar>>& GetGameWars() { return GameWarStore(); }

void EndGameWar(CWar* war) {
    auto& wars = GameWarStore();
    auto it = std::find_if(wars.begin(), wars.end(), [war](const auto& w) { return w.get() == war; });
    if (it == wars.end()) return;
    std::unique_ptr<CWar> ended = std::move(*it);
    wars.erase(it);
    std::vector<CCountryTag> members = ended->GetAttackers();
    members.insert(members.end(), ended->GetDefenders().begin(), ended->GetDefenders().end());
    for (const CCountryTag& tag : members) ended->RemoveMember(tag);
}

void ClearGameWars() {
    auto& wars = GameWarStore();
    if (wars.empty()) return;
    CCountryDatabase* database = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
    const int32_t count = database ? database->GetCount() : 0;
    for (int32_t i = 1; i < count; ++i) {
        CCountry* country = database->GetCountryByIndex(i);
        if (!country) continue;
        for (const auto& status : country->GetDiplomacyStatuses()) {
            status->SetWar(nullptr);
            status->SetComradeInArms(false);
        }
    }
    wars.clear();
    for (int32_t i = 1; i < count; ++i)
        if (CCountry* country = database->GetCountryByIndex(i)) country->UpdateWarStatus();
}
