#include "country/GameRelations.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "diplomacy/OpenProposals.h"
#include "game/GameState.h"
#include "history/DiplomaticHistory.h"
#include "system/Log.h"

namespace {

CDiplomacy& ProcessDiplomacyFallback() {
    static CDiplomacy diplomacy;
    return diplomacy;
}

// Both countries are real and, but for an open market, different: the game
// opens each country's market to itself (at the start and every month), and
// a relation of any other kind with itself, or one with the placeholder,
// would link into statuses no play uses.
bool HasTwoCountries(const CRelation& relation) {
    const CCountryTag& first = relation.GetFirst();
    const CCountryTag& second = relation.GetSecond();
    const bool itself = first.GetIndex() == second.GetIndex();
    return first.GetIndex() > 0 && second.GetIndex() > 0 && (!itself || relation.GetType() == KW_OPEN_MARKET) &&
           GetCountry(first) && GetCountry(second);
}

}  // namespace

CDiplomacy::CDiplomacy()
    : m_history(std::make_unique<CDiplomaticHistory>()), m_openProposals(std::make_unique<COpenProposals>()) {}

CDiplomacy::~CDiplomacy() = default;

CRelation* CDiplomacy::AddRelation(std::unique_ptr<CRelation> relation) {
    if (!relation) return nullptr;
    m_relations.push_back(std::move(relation));
    return m_relations.back().get();
}

CRelation* CDiplomacy::InsertRelation(std::unique_ptr<CRelation> relation, size_t index) {
    if (!relation) return nullptr;
    const auto at = m_relations.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_relations.size()));
    return m_relations.insert(at, std::move(relation))->get();
}

std::unique_ptr<CRelation> CDiplomacy::RemoveRelation(const CRelation* relation, size_t* index) {
    for (auto it = m_relations.begin(); it != m_relations.end(); ++it)
        if (it->get() == relation) {
            if (index) *index = static_cast<size_t>(it - m_relations.begin());
            std::unique_ptr<CRelation> taken = std::move(*it);
            m_relations.erase(it);
            return taken;
        }
    return nullptr;
}

std::vector<std::unique_ptr<CRelation>> CDiplomacy::RemoveRelations(const std::vector<const CRelation*>& relations) {
    std::vector<std::unique_ptr<CRelation>> taken;
    if (relations.empty()) return taken;
    // Sorted by address only to test membership: what is taken, and the
    // order of both lists, follow the list alone.
    std::vector<const CRelation*> set(relations);
    std::sort(set.begin(), set.end(), std::less<const CRelation*>());
    auto kept = m_relations.begin();
    for (auto it = m_relations.begin(); it != m_relations.end(); ++it) {
        if (std::binary_search(set.begin(), set.end(), it->get(), std::less<const CRelation*>())) {
            taken.push_back(std::move(*it));
            continue;
        }
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    m_relations.erase(kept, m_relations.end());
    return taken;
}

void CDiplomacy::Clear() {
    for (const auto& relation : m_relations) relation->OnRemove();
    m_relations.clear();
    m_history->Clear();
    m_openProposals->Clear();
}

void CDiplomacy::WriteMembers(CWriter& writer) const {
    // What a load would drop is not written (the placeholder's markets of the
    // game's start, a casus belli that has run out but waits for the month's
    // sweep): a save read and written again gives the same bytes.
    for (const auto& relation : m_relations)
        if (!relation->IsCancelled() && HasTwoCountries(*relation) &&
            !(relation->GetType() == KW_CASUS_BELLI && relation->IsExpired()))
            writer.WriteObject(relation->GetType(), *relation);
    if (!m_openProposals->IsEmpty()) writer.WriteObject(KW_OPEN_PROPOSALS, *m_openProposals);
}

void CDiplomacy::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_HISTORY && reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        reader.ReadObject(*m_history);
        return;
    }
    if (keyId == KW_OPEN_PROPOSALS && reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        reader.ReadObject(*m_openProposals);
        return;
    }
    std::unique_ptr<CRelation> relation = CreateRelationOfType(keyId);
    if (!relation) {
        if (keyId != KW_HISTORY)
            LogLine(LOG_ERROR, "Diplomacy", 107)
                << "Unknown tag in diplomacy field in savegame <" << reader.GetKeyToken().GetString() << ">";
        // Left unread, a block's closing brace would end the diplomacy block
        // early and lose the relations after it.
        reader.SkipBlock();
        return;
    }
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        LogLine(LOG_ERROR, "Diplomacy", 108)
            << "Relation <" << reader.GetKeyToken().GetString() << "> in savegame has no block";
        return;
    }
    reader.ReadObject(*relation);
    if (!HasTwoCountries(*relation)) {
        LogLine(LOG_ERROR, "Diplomacy", 109)
            << "Relation <" << reader.GetKeyToken().GetString() << "> between " << relation->GetFirst().GetText()
            << " and " << relation->GetSecond().GetText() << " in savegame dropped: it needs two different countries";
        return;
    }
    // A casus belli that had run out by the save's date would be listed but
    // never registered: no sweep would find it and every save would keep it.
    if (keyId == KW_CASUS_BELLI && relation->IsExpired()) {
        LogLine(LOG_GAME, "Diplomacy", 110)
            << "Casus belli of " << relation->GetFirst().GetText() << " on " << relation->GetSecond().GetText()
            << " from " << relation->GetStartDate().ToString() << " in savegame dropped: it ended on "
            << static_cast<const CCasusBelli&>(*relation).GetEndDate().ToString();
        return;
    }
    AddRelation(std::move(relation))->OnCreate();
}

std::unique_ptr<CRelation> CreateRelationOfType(int32_t keyId) {
    switch (keyId) {
        case KW_ALLIANCE: return std::make_unique<CAlliance>();
        case KW_GUARANTEE: return std::make_unique<CGuarantee>();
        case KW_ROYAL_MARRIAGE: return std::make_unique<CRoyalMarriage>();
        case KW_UNION: return std::make_unique<CUnion>();
        case KW_VASSAL: return std::make_unique<CVassal>();
        case KW_CASUS_BELLI: return std::make_unique<CCasusBelli>();
        case KW_TRADE_AGREEMENT: return std::make_unique<CTradeAgreement>();
        case KW_WARNING: return std::make_unique<CWarning>();
        case KW_SUBSIDIES: return std::make_unique<CSubsidies>();
        case KW_OPEN_MARKET: return std::make_unique<COpenMarket>();
        default: return nullptr;
    }
}

CDiplomacy& GetGameDiplomacy() {
    if (CGameState* game = GetGameState()) return game->GetDiplomacy();
    return ProcessDiplomacyFallback();
}

CRelation* AddGameRelation(std::unique_ptr<CRelation> relation) {
    if (!relation) return nullptr;
    CRelation* added = GetGameDiplomacy().AddRelation(std::move(relation));
    added->OnCreate();
    return added;
}

const std::vector<std::unique_ptr<CRelation>>& GetGameRelations() { return GetGameDiplomacy().GetRelations(); }

void ClearGameRelations() { GetGameDiplomacy().Clear(); }

void RemoveGameRelation(CRelation* relation) {
    std::unique_ptr<CRelation> taken = GetGameDiplomacy().RemoveRelation(relation);
    if (taken) taken->OnRemove();
}
