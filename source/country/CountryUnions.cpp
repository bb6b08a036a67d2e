// Personal unions, inheritance and annexation: what a royal marriage makes
// of a ruler's death, the unions living on through the senior's rulers, and
// one country swallowing another.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountryMessageAnswers.h"
#include "country/CountrySession.h"
#include "country/CountryDayLog.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacyview/SuccessionWarDialog.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// The random log's names for the draws of unions and inheritance.
constexpr int32_t kUnionPartnerCaller = 28;
constexpr int32_t kInheritanceHeirCaller = 29;
constexpr int32_t kUnionInheritanceCaller = 30;

int32_t UnionDraw(int32_t caller) { return GetRandom(caller) & 0x7FFFFFFF; }

bool UnionRulersFollowHistory() { return GetGameplayOption(GAMEPLAY_RULER) >= 1; }

std::string UnionText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countryunions", 1), key), GetSettings().GetTextVariantKey());
}

// Whole units of a fixed-point value, truncated towards zero.
int32_t UnionWhole(CFixedPoint value) { return value.GetRaw() / 1000; }

// Countries without a culture share no group.
bool IsRealCultureGroup(const CCultureGroup* group) { return group && group != GetNullCultureGroup(); }

int32_t UnionPlayerIndex() { return GetPlayerCountryIndex(); }

CProvince* UnionProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// The player's country has discovered the country's capital.
bool UnionPlayerKnows(const CCountry& country) {
    const int32_t player = UnionPlayerIndex();
    if (player < 0) return false;
    const CCountry* playerCountry = GetCountryDatabase()->GetCountryByIndex(player);
    const CProvince* capital = country.GetCapitalProvince();
    return playerCountry && capital && capital->IsDiscoveredBy(playerCountry->GetTag());
}

void SendUnionMessage(const char* type, const MessageParameterList& parameters, const CCountryTag& tag) {
    ShowMessage(CMessage(FindMessageType(type), parameters, tag, nullptr, CCountryTag()));
}

// A message about two countries, the first the one that gains; the answer
// (when there is one) is the owner's.
void SendUnionMessage(const char* type, const MessageParameterList& parameters, const CCountryTag& first,
                      const CCountryTag& second, FMessageCallback answer) {
    GetMessageHandler()->ShowMessage(CMessage(FindMessageType(type), parameters, first, nullptr, second),
                                     std::move(answer));
}

// Every country of the table, in index order.
template <class F>
void ForEachUnionCountry(F&& visit) {
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        if (CCountry* country = countries.GetCountryByIndex(i)) visit(*country);
}

// The dependency between the two when it is a union.
CRelation* UnionBetween(const CCountry& a, const CCountry& b) {
    const CDiplomacyStatus* status = a.GetDiplomacyStatus(b.GetTag().GetIndex());
    CRelation* relation = status ? status->GetDependency() : nullptr;
    return relation && relation->GetType() == KW_UNION ? relation : nullptr;
}

bool AreAtWar(const CCountry& a, const CCountry& b) { return a.IsAtWarWith(b.GetTag()); }

bool HasRoyalMarriageWith(const CCountry& a, const CCountry& b) {
    const CDiplomacyStatus* status = a.GetDiplomacyStatus(b.GetTag().GetIndex());
    return status && status->HasRoyalMarriage();
}

// A relation of the kind between the pair is made and listed.
template <class T>
void MakeUnionRelation(const CCountryTag& first, const CCountryTag& second) {
    auto relation = std::make_unique<T>();
    relation->Init(first, second, GetCurrentGameDate());
    AddGameRelation(std::move(relation));
}

// The relations an annexation ends: every one between the annexed country
// and each other country. The game's list holds every relation (an open
// market for each pair of one faith: tens of thousands in a full-size
// world), so it is walked once for all the partners, not once per partner,
// and what ends leaves it in one pass: an ended relation is unlinked at
// once, as RemoveGameRelation does, and stays listed until Flush. Before a
// step that could read or change the list otherwise (a war losing a member,
// a new ruler with his events) Flush takes the ended ones out and the
// partners' relations are gathered afresh when next asked for, so every
// step sees the list it would have seen with each relation taken out on
// its own.
class CAnnexedRelations {
public:
    explicit CAnnexedRelations(const CCountryTag& annexed) : m_annexed(annexed) {}
    CAnnexedRelations(const CAnnexedRelations&) = delete;
    CAnnexedRelations& operator=(const CAnnexedRelations&) = delete;
    ~CAnnexedRelations() { Flush(); }

    // Ends the relation (linked between the annexed country and the
    // partner); nothing when it is not listed.
    void End(const CCountryTag& partner, CRelation* relation) {
        std::vector<CRelation*>& between = Between(partner);
        const auto it = std::find(between.begin(), between.end(), relation);
        if (it == between.end()) {
            // Not a relation of the pair: ended on its own, as any other.
            Flush();
            RemoveGameRelation(relation);
            return;
        }
        between.erase(it);
        relation->OnRemove();
        m_ended.push_back(relation);
    }

    // Ends every relation still listed between the two, in list order.
    void EndAll(const CCountryTag& partner) {
        std::vector<CRelation*>& between = Between(partner);
        for (CRelation* relation : between) {
            relation->OnRemove();
            m_ended.push_back(relation);
        }
        between.clear();
    }

    // The ended relations leave the list; the partners' relations are
    // gathered again when next asked for.
    void Flush() {
        GetGameDiplomacy().RemoveRelations(m_ended);
        m_ended.clear();
        m_gathered = false;
    }

private:
    std::vector<CRelation*>& Between(const CCountryTag& partner) {
        if (!m_gathered) Gather();
        const size_t index = static_cast<size_t>(partner.GetIndex());
        if (index >= m_byPartner.size()) m_byPartner.resize(index + 1);
        return m_byPartner[index];
    }

    void Gather() {
        Flush();
        for (std::vector<CRelation*>& between : m_byPartner) between.clear();
        for (const auto& relation : GetGameRelations()) {
            const CCountryTag& first = relation->GetFirst();
            const CCountryTag& second = relation->GetSecond();
            if ((first == m_annexed) == (second == m_annexed)) continue;
            const int32_t partner = (first == m_annexed ? second : first).GetIndex();
            if (partner < 0) continue;
            if (static_cast<size_t>(partner) >= m_byPartner.size()) m_byPartner.resize(static_cast<size_t>(partner) + 1);
            m_byPartner[static_cast<size_t>(partner)].push_back(relation.get());
        }
        m_gathered = true;
    }

    CCountryTag m_annexed;
    bool m_gathered = false;
    // By the partner's index, in list order.
    std::vector<std::vector<CRelation*>> m_byPartner;
    std::vector<const CRelation*> m_ended;
};

}  // namespace

// --- counts ------------------------------------------------------------------------

int32_t CCountry::GetNumOfUnions() const {
    int32_t count = 0;
    for (const auto& status : m_statuses)
        if (status && status->GetDependency() && status->GetDependency()->GetType() == KW_UNION) ++count;
    return count;
}

bool CCountry::IsJuniorInUnion() const {
    for (const auto& status : m_statuses)
        if (status && status->IsInUnionUnder()) return true;
    return false;
}

bool CCountry::LeadsUnionOver(const CCountry& junior) const {
    const CRelation* relation = UnionBetween(*this, junior);
    return relation && relation->GetFirst() == m_tag && relation->GetSecond() == junior.GetTag();
}

int32_t CCountry::GetNumOfRoyalMarriages() const {
    int32_t count = 0;
    for (const auto& status : m_statuses)
        if (status && status->HasRoyalMarriage()) ++count;
    return count;
}

// --- royal marriages -------------------------------------------------------------------

void CCountry::EndRoyalMarriages() {
    ForEachUnionCountry([this](CCountry& other) {
        if (&other == this) return;
        const CDiplomacyStatus* status = GetDiplomacyStatus(other.GetTag().GetIndex());
        CRelation* marriage = status ? status->GetRoyalMarriage() : nullptr;
        if (!marriage || !(marriage->GetFirst() == m_tag)) return;
        if (other.GetTag().GetIndex() == UnionPlayerIndex()) {
            MessageParameterList parameters = other.UpdateTextParameters();
            parameters.Append({"COUNTRY", GetName()});
            parameters.Append({"KING", m_monarch->GetName()});
            SendUnionMessage("RMEND", parameters, other.GetTag());
        }
        RemoveGameRelation(marriage);
    });
}

// --- the crisis after a death ---------------------------------------------------------------

bool CCountry::TryInheritanceByMarriage() {
    const int32_t provinces = GetNumOfProvinces();
    std::vector<const CCountry*> entries;
    ForEachUnionCountry([&](CCountry& candidate) {
        if (&candidate == this || candidate.GetMonarch()->IsRegent()) return;
        if (candidate.GetNumOfProvinces() < provinces || candidate.IsAtWar() || candidate.IsSubject()) return;
        if (!HasRoyalMarriageWith(*this, candidate)) return;
        entries.push_back(&candidate);
        if (candidate.IsLucky()) entries.push_back(&candidate);
        if (candidate.GetNumOfProvinces() > provinces) {
            const int32_t skill = UnionWhole(candidate.GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL));
            for (int32_t i = 0; i < skill; ++i) entries.push_back(&candidate);
        }
    });
    if (entries.empty()) return false;
    const CCountry* heir = entries[static_cast<size_t>(UnionDraw(kInheritanceHeirCaller)) % entries.size()];
    BeInheritedBy(heir->GetTag());
    return true;
}

bool CCountry::TryPersonalUnion() {
    std::vector<CCountry*> entries;
    ForEachUnionCountry([&](CCountry& candidate) {
        if (&candidate == this || candidate.GetMonarch()->IsRegent() || candidate.GetNumOfUnions() != 0) return;
        if (AreAtWar(candidate, *this) || candidate.IsSubject() || !HasRoyalMarriageWith(*this, candidate)) return;
        const int32_t skill = UnionWhole(candidate.GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL));
        for (int32_t i = 0; i < skill + 1; ++i) entries.push_back(&candidate);
    });
    if (entries.empty()) return false;
    CCountry& senior = *entries[static_cast<size_t>(UnionDraw(kUnionPartnerCaller)) % entries.size()];
    MakeUnionRelation<CUnion>(senior.GetTag(), m_tag);
    ForEachUnionCountry([&](CCountry& third) {
        if (&third == this || &third == &senior) return;
        const CDiplomacyStatus* status = GetDiplomacyStatus(third.GetTag().GetIndex());
        if (status && status->GetAlliance()) RemoveGameRelation(status->GetAlliance());
    });
    MakeUnionRelation<CAlliance>(senior.GetTag(), m_tag);
    RemoveRuler(true);
    EndRoyalMarriages();
    m_monarch = senior.m_monarch;
    m_monarchStart = CKT7Date();
    m_forceConverted = false;
    m_excommunicated = false;
    AddHistoryEntry(std::make_unique<CMonarchChange>(this, m_monarch), GetCurrentGameDate());
    GetCountryDayLog().NewUnion(senior, *this);
    GetCountryDayLog().NewRuler(*this, "union");

    AnnounceUnionUnder(senior);
    return true;
}

void CCountry::AnnounceUnionUnder(const CCountry& senior) const {
    const int32_t player = UnionPlayerIndex();
    const char* type = nullptr;
    if (player == senior.GetTag().GetIndex()) type = "UNIONWEMASTER";
    else if (player == m_tag.GetIndex()) type = "UNIONWELESSER";
    else if (UnionPlayerKnows(senior) || UnionPlayerKnows(*this)) type = "UNIONOTHER";
    if (!type) return;
    const std::string title = senior.GetRulerTitle();
    MessageParameterList parameters;
    parameters.Append({"MONARCHTITLE", UnionText("MY") + " " + title});
    parameters.Append({"ACTUALMONARCHTITLE", UnionText("MY") + " " + title});
    parameters.Append({"TITLE", title});
    parameters.Append({"MESSENGER", UnionText("MESSAGE_HEAD_CHAN")});
    parameters.Append({"INHERITED", GetName()});
    parameters.Append({"COUNTRY", senior.GetName()});
    // The lesser partner's player is answered by the senior partner,
    // every other by the country that came into the union.
    const bool lesser = player == m_tag.GetIndex() && player != senior.GetTag().GetIndex();
    SendUnionMessage(type, parameters, senior.GetTag(), m_tag,
                     BindGotoMessageCountry(lesser ? senior.GetTag() : m_tag));
}

bool CCountry::TrySuccessionWar() {
    std::vector<CCountry*> candidates;
    ForEachUnionCountry([&](CCountry& candidate) {
        if (&candidate == this || candidate.GetMonarch()->IsRegent() || AreAtWar(candidate, *this)) return;
        if (candidate.IsLesserInUnion() || candidate.IsSubject() || !HasRoyalMarriageWith(*this, candidate)) return;
        candidates.push_back(&candidate);
    });
    if (candidates.size() < 2) return false;
    const auto claim = [](const CCountry& c) {
        return UnionWhole(FixedMultiply(c.GetPrestige(), CFixedPoint(200000))) + UnionWhole(c.GetYearlyTaxIncome());
    };
    const auto best = [&](const CCountry* except) {
        const CCountry* chosen = nullptr;
        int32_t highest = -1000000;
        for (const CCountry* c : candidates) {
            if (except && (c == except || AreAtWar(*c, *except))) continue;
            if (claim(*c) > highest) {
                highest = claim(*c);
                chosen = c;
            }
        }
        return chosen;
    };
    const CCountry* first = best(nullptr);
    const CCountry* second = first ? best(first) : nullptr;
    if (!second) return false;
    StartRegency();
    // The player of the dying country chooses on his own machine which
    // claimant is attacked. A computer-run first claimant takes up the
    // claim at once: the authority orders the war, so every machine starts
    // it in command order.
    if (!IsComputerControlled(m_tag.GetIndex())) {
        if (m_tag.GetIndex() == GetPlayerCountryIndex())
            if (CKT7Idler* screen = GetIdler())
                screen->AddUpdateable(std::make_unique<CSetupSuccessionWar>(*screen, first->GetTag(), second->GetTag()));
        return true;
    }
    if (IsComputerControlled(first->GetTag().GetIndex()))
        if (CSession* session = GetSession(); session && session->IsAuthority())
            PostCountryWorkCommand(
                std::make_unique<CCreateSuccessionWarCommand>(m_tag, first->GetTag(), second->GetTag()));
    return true;
}

// --- the senior's ruler changes ------------------------------------------------------------

void CCountry::EndUnion(CRelation* relation, const CCountry& senior, const CCountry& junior, const std::string& king,
                        bool toJunior) {
    const int32_t player = UnionPlayerIndex();
    if (toJunior && player == junior.GetTag().GetIndex()) {
        MessageParameterList parameters = junior.UpdateTextParameters();
        parameters.Append({"COUNTRY", senior.GetName()});
        parameters.Append({"KING", king});
        SendUnionMessage("PUEND", parameters, junior.GetTag());
    }
    if (player == senior.GetTag().GetIndex()) {
        MessageParameterList parameters = senior.UpdateTextParameters();
        parameters.Append({"COUNTRY", junior.GetName()});
        parameters.Append({"KING", (toJunior ? senior.GetRulerTitle() : junior.GetRulerTitle()) + " " + king});
        SendUnionMessage("PUENDMASTER", parameters, senior.GetTag());
    }
    RemoveGameRelation(relation);
}

bool CCountry::SettleUnionsForNewRuler(bool breakUnions) {
    bool kept = false;
    const CKT7Date& today = GetCurrentGameDate();
    CMonarch* outgoing = m_monarch;
    ForEachUnionCountry([&](CCountry& junior) {
        if (&junior == this) return;
        CRelation* relation = UnionBetween(*this, junior);
        if (!relation) return;
        if (relation->GetFirst() == junior.GetTag() && breakUnions) {
            // This country is the junior and takes a ruler of its own.
            EndUnion(relation, junior, *this, m_monarch->GetName(), false);
            return;
        }
        if (!(relation->GetFirst() == m_tag)) return;
        bool eligible = GetNumOfProvinces() > junior.GetNumOfProvinces();
        if (!eligible) {
            CKT7Date due = relation->GetStartDate();
            due.AddDays(static_cast<int64_t>(40 + 2 * (junior.GetNumOfProvinces() - GetNumOfProvinces())) * 365);
            eligible = !(today < due);
        }
        bool inherit = false;
        if (IsComputerControlled(junior.GetTag().GetIndex()) && eligible) {
            int32_t chance = std::max(0, 10 * UnionWhole(GetStability()));
            const CCulture* ours = GetPrimaryCulture();
            const CCulture* theirs = junior.GetPrimaryCulture();
            if (ours && theirs && IsRealCultureGroup(ours->GetGroup()) && ours->GetGroup() == theirs->GetGroup())
                chance += 25;
            if (m_lucky) chance += 10;
            chance += 2 * UnionWhole(m_totalModifier.GetValue(MODIFIER_DIPLOMATIC_SKILL));
            inherit = UnionDraw(kUnionInheritanceCaller) % 100 < chance;
        }
        if (IsAtWar() || junior.IsAtWar()) inherit = false;
        const CDiplomacyStatus* status = GetDiplomacyStatus(junior.GetTag().GetIndex());
        const bool friendly = status && status->GetValue() >= CFixedPoint(0) && m_prestige >= CFixedPoint(0);
        if (friendly && inherit) {
            junior.BeInheritedBy(m_tag);
            return;
        }
        junior.AddPreviousMonarch(outgoing);
        if (friendly) {
            kept = true;
            return;
        }
        junior.SetMonarch(nullptr, false, true);
        GetCountryDayLog().NewRuler(junior, "heir");
        EndUnion(relation, *this, junior, outgoing->GetName(), true);
    });
    return kept;
}

// --- inheritance and annexation ------------------------------------------------------------

void CCountry::BeInheritedBy(const CCountryTag& heirTag) {
    CCountry* heir = ::GetCountry(heirTag);
    if (!heir || heir == this) return;
    GetCountryDayLog().Inherited(*heir, *this);
    const int32_t player = UnionPlayerIndex();
    if (player == heirTag.GetIndex() || UnionPlayerKnows(*heir)) {
        MessageParameterList parameters;
        parameters.Append({"MONARCHTITLE", UnionText("MY") + " " + heir->GetRulerTitle()});
        parameters.Append({"MESSENGER", UnionText("MESSAGE_HEAD_CHAN")});
        parameters.Append({"INHERITED", GetName()});
        parameters.Append({"COUNTRY", heir->GetName()});
        // The heir's own player only reads of it; others may go to the heir.
        if (player == heirTag.GetIndex())
            SendUnionMessage("INHERITWE", parameters, heirTag, m_tag, FMessageCallback());
        else
            SendUnionMessage("INHERITOTHER", parameters, heirTag, m_tag, BindGotoMessageCountry(heirTag));
    }
    CEmpire& empire = GetEmpire();
    if (empire.IsElector(m_tag)) empire.RemoveElector(m_tag, true);
    if (!empire.IsElector(heirTag)) empire.AddElector(heirTag, true);
    if (const CMap* map = GetMap()) {
        if (IsDiscoveryOn())
            for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
                CProvince* province = GetProvince(id);
                if (province && province->IsDiscoveredBy(m_tag) && !province->IsDiscoveredBy(heirTag))
                    province->Discover(heirTag, GetCurrentGameDate(), false, false);
            }
        for (int32_t id : std::vector<int32_t>(GetProvinces()))
            if (CProvince* province = UnionProvince(id); province && !province->HasCore(heirTag))
                province->AddCore(heirTag, false);
    }
    const CFixedPoint badboy = heir->GetBadboy();
    heir->Annex(m_tag);
    heir->ChangeBadboy(std::max(badboy, CFixedPoint(0)) - heir->GetBadboy());
}

void CCountry::Annex(const CCountryTag& annexedTag) {
    CCountry* annexed = ::GetCountry(annexedTag);
    if (!annexed || annexed == this) return;
    const CKT7Date& today = GetCurrentGameDate();
    const CProvince* annexedCapital = UnionProvince(annexed->GetCapital());
    const CCulture* primary = annexed->GetPrimaryCulture();
    for (int32_t id : std::vector<int32_t>(annexed->GetCoreProvinces())) {
        CProvince* province = UnionProvince(id);
        if (!province || id == annexed->GetCapital()) continue;
        const bool sameContinent = annexedCapital && province->GetContinent() == annexedCapital->GetContinent();
        const bool sameGroup = primary && province->GetCulture() && IsRealCultureGroup(primary->GetGroup()) &&
                               province->GetCulture()->GetGroup() == primary->GetGroup();
        if (!(sameContinent && sameGroup)) province->RemoveCore(annexedTag, false);
    }
    for (int32_t id : std::vector<int32_t>(annexed->GetProvinces())) {
        CProvince* province = UnionProvince(id);
        if (!province) continue;
        const CCountryTag controller = province->GetControllerTag();
        const bool toUs = controller.IsRebels() || controller.IsNatives() || controller.IsPirates() ||
                          controller == annexedTag || !province->HasCore(controller);
        const CCountryTag owner = toUs ? m_tag : controller;
        province->ChangeOwner(owner, today, true);
        if (IsDiscoveryOn() && !province->IsDiscoveredBy(owner)) province->Discover(owner, today, false, false);
    }
    annexed->CancelMission();
    if (GetEmpire().IsElector(annexedTag)) GetEmpire().RemoveElector(annexedTag, true);
    for (int32_t id : std::vector<int32_t>(annexed->GetControlledProvinces()))
        if (CProvince* province = UnionProvince(id); province && !(province->GetOwnerTag() == annexedTag))
            province->SetController(province->GetOwnerTag(), today, true);
    GetPapacy().PassCardinals(annexedTag, m_tag);
    const CReligion* religion = annexed->GetReligion();
    if (!religion || !religion->CanBeAnnexed())
        ChangeBadboy(std::max(CFixedPoint(0), FixedFromInt(annexed->GetNumOfCities())));
    annexed->SetLucky(false);
    CAnnexedRelations ended(annexedTag);
    ForEachUnionCountry([&](CCountry& other) {
        if (&other == annexed) return;
        for (const auto& war : GetGameWars())
            if (war->IsMember(annexedTag) && war->IsMember(other.GetTag()) &&
                war->IsAttacker(annexedTag) != war->IsAttacker(other.GetTag())) {
                ended.Flush();
                war->RemoveMember(annexedTag);
            }
        CDiplomacyStatus* status = other.GetDiplomacyStatus(annexedTag.GetIndex());
        if (!status) return;
        if (CRelation* dependency = status->GetDependency()) {
            if (dependency->GetType() == KW_UNION && dependency->GetFirst() == annexedTag && !UnionRulersFollowHistory()) {
                // The junior keeps its throne: it gets a ruler of its own
                // first, without the union-breaking step, then the union goes.
                ended.Flush();
                other.SetMonarch(nullptr, false, true);
                GetCountryDayLog().NewRuler(other, "heir");
            }
            if (CRelation* still = status->GetDependency()) ended.End(other.GetTag(), still);
        }
        if (CRelation* marriage = status->GetRoyalMarriage()) ended.End(other.GetTag(), marriage);
        if (CRelation* agreement = status->GetTradeAgreement()) ended.End(other.GetTag(), agreement);
        // Every other relation between the two ends too, so nothing is left
        // listed that a load would link again.
        ended.EndAll(other.GetTag());
        status->Reset();
    });
    ended.Flush();
    // A lucky nation lost is replaced.
    if (CGameState* game = GetGameState()) game->ChooseLuckyNations();
}
