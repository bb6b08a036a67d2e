// The peace request: when it may be sent and why not, how a computer-run
// recipient weighs the terms, when it is taken at once without asking, and
// what a refusal and an acceptance do. The terms themselves are priced and
// described by CPeaceOffer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "ai/AIStrategy.h"
#include "commands/GameCommand.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelManager.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

// Ledger categories of a peace's money.
constexpr int32_t kIncomePeace = 11;
constexpr int32_t kExpensePeace = 22;

bool SameTag(const CCountryTag& a, const CCountryTag& b) { return a.GetIndex() == b.GetIndex(); }

bool ListsTag(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::any_of(list.begin(), list.end(), [&tag](const CCountryTag& t) { return SameTag(t, tag); });
}

CProvince* PeaceProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
}

int32_t PeaceTotalMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

int32_t RoundPeaceTerm(double value) { return static_cast<int32_t>(std::lround(value)); }

// The subject's overlord fights the enemy in this war.
bool OverlordFightsIn(const CWar& war, const CCountryTag& subject, const CCountryTag& enemy) {
    const CCountry* country = FindTermCountry(subject);
    if (!country) return false;
    const CCountryTag& overlord = country->GetOverlord();
    if (!overlord.IsValid()) return false;
    return (war.IsAttacker(overlord) && war.IsDefender(enemy)) || (war.IsDefender(overlord) && war.IsAttacker(enemy));
}

bool LeadsASide(const CWar& war, const CCountryTag& tag) {
    return (!war.GetAttackers().empty() && SameTag(war.GetAttackers().front(), tag)) ||
           (!war.GetDefenders().empty() && SameTag(war.GetDefenders().front(), tag));
}

// The share, in thousandths of a percent, of the country's provinces that
// another holds or that it holds under siege.
int32_t OccupiedPercent(const CCountry& country) {
    const std::vector<int32_t>& provinces = country.GetProvinces();
    if (provinces.empty() || country.GetTag().IsSpecial()) return 0;
    int64_t lost = 0;
    for (int32_t id : provinces) {
        const CProvince* province = PeaceProvince(id);
        if (!province) continue;
        if (!SameTag(province->GetControllerTag(), country.GetTag()) ||
            !SameTag(province->GetCurrentController(), country.GetTag()))
            ++lost;
    }
    return static_cast<int32_t>(lost * 100000 / static_cast<int64_t>(provinces.size()));
}

// The country can reach a land of the other: over land from its capital,
// or by sea while it has transports and a navy.
bool ReachesCountry(const CCountry& country, const CCountry& other) {
    const int32_t capital = country.GetCapital();
    for (const COwnerArea* area : GetCountryProvinces(other.GetTag()).GetOwnerAreas()) {
        if (!area || area->GetProvinces().empty()) continue;
        if (country.CanReachOverLand(capital, area->GetProvinces().front()->GetId())) return true;
    }
    return country.CountTransports() > 0 && country.GetNavalStrength().GetRaw() > 0 && other.GetNumOfPorts() > 0;
}

// A province borders the country's land.
bool BordersCountryLand(const CProvince& province, const CCountryTag& tag) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& neighbour : shape->GetNeighbors())
        if (const CProvince* next = PeaceProvince(neighbour.id); next && SameTag(next->GetOwnerTag(), tag)) return true;
    return false;
}

const CReligionGroup* GroupOf(const CCountry& country) {
    return country.GetReligion() ? country.GetReligion()->GetGroup() : nullptr;
}

// The receiver takes the giver's government when both are tribal or
// neither is, neither rules the papacy and the receiver's may found a
// country.
void TakeGovernment(CCountry& taker, const CCountry& model) {
    const CGovernment* mine = taker.GetGovernment();
    const CGovernment* theirs = model.GetGovernment();
    if (!mine || !theirs || mine->IsTribal() != theirs->IsTribal()) return;
    if (mine->IsPapal() || theirs->IsPapal() || !theirs->IsValidForNewCountry()) return;
    taker.SetGovernment(theirs, true);
}

void RemoveTie(CRelation* relation) {
    if (relation) RemoveGameRelation(relation);
}

void PlayPeaceSound(const char* name) {
    CSound* sound = GetSound();
    if (!sound) return;
    const int32_t id = FindSound(name, true);
    if (!sound->IsPlaying(id)) sound->PlaySound(id);
}

// The message of an outcome for this machine's player, if one concerns it.
void ShowPeaceMessage(const char* key, const CCountryTag& actor, const CCountryTag& recipient, CProvince* where,
                      const std::vector<SMessageParameter>& extra) {
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* local = player > 0 && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    const CCountry* first = FindTermCountry(actor);
    const CCountry* second = FindTermCountry(recipient);
    if (!local || !first || !second) return;
    MessageParameterList parameters = local->UpdateTextParameters();
    parameters.Append({"ACTOR", first->GetName()});
    parameters.Append({"RECIPIENT", second->GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    for (const SMessageParameter& parameter : extra) parameters.Append(parameter);
    ShowMessage(CMessage(FindMessageType(key), parameters, actor, where, recipient));
}

}  // namespace

// --- the action's shape ---------------------------------------------------------------------------------

CRequestPeaceAction::CRequestPeaceAction(const CCountryTag& actor, const CCountryTag& recipient,
                                         const CPeaceOffer& terms, const CKT7Date& date)
    : CDiplomaticAction(actor, recipient, date), m_terms(terms) {}

CRequestPeaceAction::CRequestPeaceAction(const CRequestPeaceAction& other)
    : CDiplomaticAction(other), m_terms(other.m_terms) {
    m_terms.UpdateBetterFlag(GetActor(), GetRecipient());
}

KT7_DIPLOMATIC_ACTION_BASICS(CRequestPeaceAction, KW_REQUESTPEACE)
bool CRequestPeaceAction::NeedsAnswer() const { return GetType() == 0; }
std::string CRequestPeaceAction::GetShortKey() const { return "PEACE"; }

const CWar* CRequestPeaceAction::FindWar() const {
    const CDiplomacyStatus* status = FindTermStatus(GetActor(), GetRecipient());
    return status ? status->GetWar() : nullptr;
}

bool CRequestPeaceAction::IsPossible() const {
    const CWar* war = FindWar();
    if (!war || !war->HasBothSides()) return false;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (!LeadsASide(*war, a) && !LeadsASide(*war, r)) return false;
    // An overlord in this war against the other side speaks for its subject.
    if (OverlordFightsIn(*war, r, a) || OverlordFightsIn(*war, a, r)) return false;
    if (war->IsSuccession() && (SameTag(war->GetSuccessionTag(), a) || SameTag(war->GetSuccessionTag(), r))) return false;
    return true;
}

bool CRequestPeaceAction::CanBeSent() const {
    if (!HasDiplomat() || !IsPossible() || IsEnvoyUnderWay() || !HasDiplomat()) return false;
    // Terms may name only what the pair's war puts on the table.
    CPeaceOffer terms(m_terms);
    return terms.FitsCandidates(GetActor(), GetRecipient());
}

bool CRequestPeaceAction::HasValidTerms() const {
    if (!m_terms.HasBookableTreasury()) return false;
    const auto onMap = [](int32_t id) { return PeaceProvince(id) != nullptr; };
    if (!std::all_of(m_terms.GetProvinces().begin(), m_terms.GetProvinces().end(), onMap)) return false;
    if (!std::all_of(m_terms.GetCores().begin(), m_terms.GetCores().end(), onMap)) return false;
    const auto known = [](const CCountryTag& tag) { return tag.IsValid() && !tag.IsSpecial(); };
    return std::all_of(m_terms.GetReleasedVassals().begin(), m_terms.GetReleasedVassals().end(), known) &&
           std::all_of(m_terms.GetReleasedCountries().begin(), m_terms.GetReleasedCountries().end(), known);
}

std::string CRequestPeaceAction::GetRefusalReason() const {
    const std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CWar* war = FindWar();
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (war && war->HasBothSides() && !LeadsASide(*war, a) && !LeadsASide(*war, r))
        return LocaliseActionKey("NO_SEPARATE_PEACE");
    if (war && (OverlordFightsIn(*war, r, a) || OverlordFightsIn(*war, a, r))) return LocaliseActionKey("LESSER_CANT_PEACE");
    if (war && war->IsSuccession() && (SameTag(war->GetSuccessionTag(), r) || SameTag(war->GetSuccessionTag(), a)))
        return LocaliseActionKey("NO_SUCC_SEPARATE");
    return LocaliseActionKey("DECWARDESC");
}

bool CRequestPeaceAction::HasSameTerms(const CDiplomaticAction& other) const {
    const auto* peace = dynamic_cast<const CRequestPeaceAction*>(&other);
    return peace && m_terms.HasSameTerms(peace->m_terms);
}

void CRequestPeaceAction::WriteMembers(CWriter& writer) const {
    CDiplomaticAction::WriteMembers(writer);
    writer.WriteObject(KW_TERMS, m_terms);
}

void CRequestPeaceAction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TERMS) {
        m_terms = CPeaceOffer();
        reader.ReadObject(m_terms);
        return;
    }
    CDiplomaticAction::ReadToken(reader, keyId);
}

// --- asking the recipient -------------------------------------------------------------------------------

bool CRequestPeaceAction::IsAcceptedAtOnce() const {
    const CCountry* recipient = GetRecipientCountry();
    if (GetType() != 0 || !recipient || !recipient->GetControlledProvinces().empty()) return false;
    if (IsComputerControlled(GetActor().GetIndex())) return true;
    CPeaceOffer terms(m_terms);
    return terms.IsDemand() && terms.GetTermsValue(GetActor(), GetRecipient()) <= 100;
}

void CRequestPeaceAction::AskRecipient(CKT7Idler& screen) const {
    if (GetType() != 0) return;
    if (!IsAcceptedAtOnce()) {
        CDiplomaticAction::AskRecipient(screen);
        return;
    }
    std::unique_ptr<CDiplomaticAction> answer = Clone();
    answer->SetType(2);
    if (CSession* session = screen.GetSession()) session->PostCommand(answer->CreateCommand());
}

// --- the computer's answer ------------------------------------------------------------------------------

int32_t CRequestPeaceAction::GetAIAcceptance() const {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    const CWar* war = FindWar();
    if (!actor || !recipient || !war || actor->GetProvinces().empty()) return 0;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    CPeaceOffer terms(m_terms);
    terms.SetSides(a, r);
    if (OverlordFightsIn(*war, r, a)) return 0;

    const bool rAttacks = war->IsAttacker(r);
    const std::vector<CCountryTag>& rSide = rAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag>& aSide = rAttacks ? war->GetDefenders() : war->GetAttackers();
    const bool aLeads = !aSide.empty() && SameTag(aSide.front(), a);
    const int32_t l = war->GetWarScore(r, a);
    int32_t m = recipient->GetWarResolve();
    const int32_t value = terms.GetWarScoreCost();
    const int32_t t = terms.IsDemand() ? value : -value;
    const int32_t today = PeaceTotalMonths(GetCurrentGameDate());
    const int32_t p = today - PeaceTotalMonths(war->GetActionDate());
    const int32_t u = today - PeaceTotalMonths(war->GetStartDate());

    const CGameState* game = GetGameState();
    const CCountryTag revolution = game ? game->GetRevolutionTarget() : CCountryTag();
    if (revolution.GetIndex() != 0 && SameTag(revolution, r) && (terms.IsDemand() || terms.IsEmpty())) return 0;
    if (terms.IsDemand() && value > 100) return 0;
    if (revolution.GetIndex() != 0 && SameTag(revolution, a)) {
        const CProvince* capital = recipient->GetCapitalProvince();
        if (!capital || !SameTag(capital->GetControllerTag(), a)) return 0;
    }

    // A long war the recipient can neither border nor reach wears it down.
    if (u >= 50 && l < 25) {
        bool borders = false;
        for (const COwnerArea* area : GetCountryProvinces(r).GetOwnerAreas())
            for (const CCountryTag& enemy : aSide) borders = borders || (area && area->BordersCountry(enemy));
        if (!borders && !ReachesCountry(*recipient, *actor)) {
            m -= RoundPeaceTerm(l > 0 ? u / 2.0 : static_cast<double>(u));
            if (t <= 0) m -= 25;
            m = std::max(m, 0);
        }
    }
    const double occupiedA = actor->GetCoreOccupation().GetRaw() / 1000.0;
    const double occupiedR = recipient->GetCoreOccupation().GetRaw() / 1000.0;
    m = std::max(m + RoundPeaceTerm((occupiedA - occupiedR) * 100.0), 0);

    double theirStrength = 0.0;
    for (const CCountryTag& enemy : recipient->GetEnemies())
        if (const CCountry* country = FindTermCountry(enemy)) theirStrength += country->GetMilitaryStrength() / 1000.0;
    double ourStrength = 0.0;
    for (const CCountryTag& enemy : actor->GetEnemies())
        if (const CCountry* country = FindTermCountry(enemy)) ourStrength += country->GetMilitaryStrength() / 1000.0;
    const double v = (1.0 + theirStrength) / (1.0 + ourStrength);

    const CAIStrategy& strategy = recipient->GetAIStrategy();
    int32_t e = 0;
    int32_t d = 0;
    for (const CCountryTag& member : aSide) {
        const CCountry* country = FindTermCountry(member);
        if (!SameTag(member, a) && !(country && SameTag(country->GetOverlord(), a))) continue;
        e += strategy.GetConquerValueIn(member, false, false);
        d += strategy.GetConquerValueIn(member, true, false);
    }

    bool conquest = false;
    int32_t overrun = 0;
    int32_t o = 0;
    for (const CCountryTag& member : aSide) {
        const CCountry* h = FindTermCountry(member);
        if (!h || h->IsSubject()) continue;
        if (!SameTag(member, a) && OccupiedPercent(*h) >= 99000) {
            ++overrun;
            o = std::max(o, strategy.GetConquerValueIn(member, false, false));
        }
        if (h->GetProvinces().size() == 1) {
            const CProvince* capital = h->GetCapitalProvince();
            if (!capital) continue;
            if (SameTag(capital->GetCurrentController(), r) && !SameTag(capital->GetControllerTag(), r)) return 0;
            const CCountryTag holder = SameTag(capital->GetControllerTag(), member) ? r : capital->GetControllerTag();
            const CCountry* holding = FindTermCountry(holder);
            const bool holderLeads = !rSide.empty() && SameTag(rSide.front(), holder);
            const bool hLeads = !aSide.empty() && SameTag(aSide.front(), member);
            if (holding && ListsTag(rSide, holder) && holding->IsNeighbour(member.GetIndex()) &&
                member.GetText() != "PAP" && (holderLeads || hLeads))
                conquest = true;
        } else if (h->GetProvinces().size() > 1) {
            const CReligion* ours = recipient->GetReligion();
            const CReligion* theirs = h->GetReligion();
            if (ours && theirs && !ours->CanBeAnnexed() && theirs->CanBeAnnexed() &&
                (recipient->IsNeighbour(member.GetIndex()) || strategy.GetPersonality() == CAIStrategy::kPersonalityColonial))
                conquest = true;
        }
    }
    if (!aLeads) conquest = false;

    if (l >= -14 && m > 70 && v < 1.5 && recipient->GetProvinces().size() > 1 &&
        (conquest || (aLeads && overrun > 1) || (d < e && e < o)))
        return 0;

    const int32_t q = std::max(m * 24 / 100, 6);
    if (l > -9 && l < 9 && q > u) return 0;

    o = u > 24 ? p * 5 : 0;
    const bool revolutionary = war->IsRevolution() && war->IsAttacker(a);
    if (revolutionary) o = 0;

    double h = 0.0;
    if (t >= 0) {
        if (t > 0) {
            if (l > 5) return 0;
            bool holdsAny = false;
            for (int32_t id : recipient->GetProvinces())
                if (const CProvince* province = PeaceProvince(id); province && SameTag(province->GetControllerTag(), a))
                    holdsAny = true;
            if (!holdsAny && (!aLeads || l >= -14)) return 0;
            if (holdsAny && !recipient->IsNeighbour(a.GetIndex()) && (!aLeads || l >= -14)) return 0;
        }
        if (l < 0 && t > 10 - l && !IsComputerControlled(a.GetIndex())) return 0;
        if (terms.IsUnion() && u >= 60 && l < -9 && t < 45) return 100;
        double s = (t + l + 100) / 3.0;
        if (revolutionary) s += 50.0;
        h = 100.0 - s - v;
        if (t < 1) h += o;
        if (e > 0 && l + m > 33 && !terms.IsAnnex()) h = 0.0;
        const int32_t capital = recipient->GetCapital();
        if (terms.HasProvince(capital)) {
            const bool all = std::all_of(recipient->GetProvinces().begin(), recipient->GetProvinces().end(),
                                         [&terms](int32_t id) { return terms.HasProvince(id); });
            if (all || !terms.GetReleasedCountries().empty()) return 0;
        }
    } else {
        double c = 0.0;
        std::vector<const CProvince*> far;
        for (int32_t id : terms.GetProvinces()) {
            const CProvince* province = PeaceProvince(id);
            if (!province) continue;
            c += strategy.GetConquerValue(id);
            if (BordersCountryLand(*province, r)) continue;
            if (province->IsOwnedPort() && recipient->GetNumOfPorts() > 0) continue;
            far.push_back(province);
        }
        double g = 0.0;
        for (const CProvince* province : far) {
            bool passed = false;
            if (const CProvinceTemplate* shape = province->GetTemplate())
                for (const SNeighbor& neighbour : shape->GetNeighbors()) {
                    const bool isFar = std::any_of(far.begin(), far.end(),
                                                   [&neighbour](const CProvince* f) { return f->GetId() == neighbour.id; });
                    if (!isFar && terms.HasProvince(neighbour.id)) passed = true;
                }
            if (passed) continue;
            const int32_t worth = province->GetPeaceValue();
            g += 2.0 * worth;
            if (SameTag(province->GetOwnerTag(), province->GetControllerTag())) g += 2.0 * worth;
        }
        const double lost = std::max(value - 2.0 * g, 0.0);
        const double divisor = m + l < 51 ? d : e;
        const double k = divisor > 0.0 ? c / divisor : 1.0;
        h = lost * k;
        const double gap = lost - l;
        h += gap > 0.0 ? 2.0 * gap : gap;
        h += o;
        h += e > 0 ? (100.0 - v) * 0.25 : (100.0 - v) * 0.5;
        const bool ownsNoneHeld = std::none_of(
            recipient->GetControlledProvinces().begin(), recipient->GetControlledProvinces().end(), [&a](int32_t id) {
                const CProvince* province = PeaceProvince(id);
                return province && SameTag(province->GetOwnerTag(), a);
            });
        if (ownsNoneHeld) h += 5.0 * (recipient->GetWarExhaustion().GetRaw() / 1000);
    }
    return RoundPeaceTerm(h) >= 40 ? 100 : 0;
}

// --- the answer -----------------------------------------------------------------------------------------

void CRequestPeaceAction::Resolve() {
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CDiplomacyStatus* forth = FindTermStatus(a, r);
    const CDiplomacyStatus* back = FindTermStatus(r, a);
    if (!forth || !forth->HasWar() || !back || !back->HasWar()) return;
    const int32_t player = GetPlayerCountryIndex();
    CProvince* actorCapital = actor->GetCapitalProvince();
    CProvince* recipientCapital = recipient->GetCapitalProvince();

    if (GetType() == 1) {
        if (player > 0 && player == a.GetIndex()) {
            PlayPeaceSound("diplomaticfailure");
            ShowPeaceMessage("PEACEREJECT", a, r, recipientCapital, {});
        } else if (player > 0 && player == r.GetIndex()) {
            ShowPeaceMessage("PEACEWEREJECT", a, r, actorCapital, {});
        } else if (player > 0 && actorCapital && actorCapital->IsDiscoveredBy(player)) {
            ShowPeaceMessage("PEACEREJECTOTHER", a, r, recipientCapital, {});
        }
        // The mark is weighed here, on every machine alike: what came with
        // the answer decides nothing.
        m_terms.UpdateBetterFlag(a, r);
        if (m_terms.IsBetter()) {
            recipient->LoseStability(CFixedPoint(1000));
            recipient->ChangePrestige(FixedFromFloat(-0.05f));
            GetRebelManager().RollRevolts(*recipient, 10);
        }
        return;
    }
    if (GetType() != 2) return;
    ResolveAccepted(player);
}

void CRequestPeaceAction::ResolveAccepted(int32_t player) {
    const CCountryTag a = GetActor();
    const CCountryTag r = GetRecipient();
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    CPeaceOffer& terms = m_terms;
    terms.SetSides(a, r);
    const CCountryTag w = terms.IsDemand() ? a : r;
    const CCountryTag l = terms.IsDemand() ? r : a;
    CCountry* winner = FindTermCountry(w);
    CCountry* loser = FindTermCountry(l);
    const CDiplomacyStatus* status = FindTermStatus(w, l);
    CWar* war = status ? status->GetWar() : nullptr;
    if (!winner || !loser || !war) return;
    const bool wAttacks = war->IsAttacker(w);
    const std::vector<CCountryTag> wSide = wAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag> lSide = wAttacks ? war->GetDefenders() : war->GetAttackers();
    const bool wLeads = !wSide.empty() && SameTag(wSide.front(), w);
    const bool lLeads = !lSide.empty() && SameTag(lSide.front(), l);
    const std::vector<CCountryTag> wl = wLeads ? wSide : std::vector<CCountryTag>{w};
    const std::vector<CCountryTag> ll = lLeads ? lSide : std::vector<CCountryTag>{l};
    const bool leaders = wLeads && lLeads;
    const CDefines* defines = GetDefines();
    const CKT7Date today = GetCurrentGameDate();
    const bool early = defines && today.GetYear() < TermWhole(defines->GetDiplomacyValue(11));

    // Messages.
    const std::vector<SMessageParameter> extra = {{"TERMS", terms.Describe(w, l)}};
    CProvince* actorCapital = actor->GetCapitalProvince();
    CProvince* recipientCapital = recipient->GetCapitalProvince();
    if (player > 0) {
        const CCountry* local = GetCountryDatabase()->GetCountryByIndex(player);
        const CCountryTag localTag = local ? local->GetTag() : CCountryTag();
        if (player == a.GetIndex()) {
            PlayPeaceSound("diplomaticsuccess");
            ShowPeaceMessage("PEACEACCEPT", a, r, recipientCapital, extra);
        } else if (player == r.GetIndex()) {
            ShowPeaceMessage("PEACEWEACCEPT", a, r, actorCapital, extra);
        } else if (ListsTag(ll, localTag) || ListsTag(wl, localTag)) {
            ShowPeaceMessage("PEACEWEINVOLVED", a, r, recipientCapital, extra);
        } else if (actorCapital && actorCapital->IsDiscoveredBy(player)) {
            const bool enemy = local && (local->IsAtWarWith(a) || local->IsAtWarWith(r));
            ShowPeaceMessage(enemy ? "PEACEACCEPTENEMY" : "PEACEACCEPTOTHER", a, r, recipientCapital, extra);
        }
    }

    // Money, booked even when nothing or more than the treasury.
    const CFixedPoint money(terms.HasBookableTreasury() ? terms.GetTreasury() * 1000 : 0);
    winner->AddIncome(kIncomePeace, money);
    loser->AddExpense(kExpensePeace, money);

    if (terms.IsReligion() && winner->GetReligion()) {
        loser->SetReligion(winner->GetReligion(), true, false);
        loser->SetForceConverted(true);
    }

    if (terms.IsVassal() && !loser->IsSubject()) {
        CreateTermRelation<CVassal>(w, l, today);
        TakeGovernment(*loser, *winner);
        if (HasCountryDatabase()) {
            const CCountryDatabase& table = *GetCountryDatabase();
            for (int32_t index = 1; index < table.GetCount(); ++index) {
                CCountry* other = table.GetCountryByIndex(index);
                if (!other || index == w.GetIndex() || index == l.GetIndex() || other->GetProvinces().empty()) continue;
                CDiplomacyStatus* theirs = other->GetDiplomacyStatus(l.GetIndex());
                if (!theirs) continue;
                if (theirs->IsOverlordOf()) RemoveTie(theirs->GetDependency());
                RemoveTie(theirs->GetAlliance());
                RemoveTie(theirs->GetWarning());
                RemoveTie(theirs->GetGuarantee());
            }
        }
        winner->ChangeRelation(l, CFixedPoint(300000));
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
    }

    if (war->IsSuccession()) {
        const CCountryTag heir = war->GetSuccessionTag();
        CCountry* succession = FindTermCountry(heir);
        if (terms.IsUnion() && succession && !SameTag(heir, w)) {
            auto tie = std::make_unique<CUnion>();
            tie->Init(w, heir, today);
            AddGameRelation(std::move(tie));
            if (CMonarch* ruler = succession->GetMonarch()) succession->AddPreviousMonarch(ruler);
            succession->InstallRuler(winner->GetMonarch(), true, true);
            winner->ChangePrestige(FixedFromFloat(0.4f));
            if (HasCountryDatabase()) {
                const CCountryDatabase& table = *GetCountryDatabase();
                for (int32_t index = 1; index < table.GetCount(); ++index) {
                    CCountry* other = table.GetCountryByIndex(index);
                    if (!other || index == w.GetIndex() || index == heir.GetIndex()) continue;
                    if (CDiplomacyStatus* theirs = other->GetDiplomacyStatus(heir.GetIndex())) RemoveTie(theirs->GetAlliance());
                }
            }
        } else if (!terms.IsUnion() && leaders) {
            winner->ChangePrestige(FixedFromFloat(-0.5f));
        }
    }

    for (int32_t id : terms.GetProvinces()) {
        CProvince* province = PeaceProvince(id);
        if (!province) continue;
        const CCountryTag owner = province->GetOwnerTag();
        // A province the losing side no longer holds (it changed hands while
        // the answer travelled) is not ceded: it would take a bystander's land.
        if (!ListsTag(terms.GetLosingSide(), owner)) {
            LogLine(LOG_GAME, "requestpeace", 1) << "Peace between " << a.GetText() << " and " << r.GetText()
                                                 << ": province " << id << " is held by " << owner.GetText()
                                                 << ", not the losing side; not ceded\n";
            continue;
        }
        const CCountryTag receiver = terms.GetReceiver(*province);
        CCountry* gainer = FindTermCountry(receiver);
        CCountry* previous = FindTermCountry(owner);
        if (!gainer || !previous) continue;
        if (previous->GetCapital() == id && previous->GetProvinces().size() == 1) {
            if (wAttacks)
                war->RemoveDefender(owner, true);
            else
                war->RemoveAttacker(owner, true);
            gainer->Annex(owner);
        } else {
            province->ChangeOwner(receiver, today, true);
        }
        loser->ChangeBadboy(CFixedPoint(-1000));
        CFixedPoint badboy(early && GroupOf(*loser) != GroupOf(*gainer) ? 500 : 1000);
        CFixedPoint prestige(0);
        if (province->GetReligion() && province->GetReligion() == gainer->GetReligion() &&
            province->GetReligion() != loser->GetReligion()) {
            prestige = CFixedPoint(100);
            if (early) badboy = CFixedPoint(0);
        }
        if (province->HasCore(receiver)) {
            prestige = prestige + CFixedPoint(100);
            badboy = CFixedPoint(0);
        }
        if (badboy.GetRaw() > 0) gainer->ChangeBadboy(badboy);
        if (prestige.GetRaw() > 0) gainer->ChangePrestige(prestige);
        if (IsDiscoveryOn() && !province->IsDiscoveredBy(receiver)) province->Discover(receiver, today, true, false);
    }

    for (int32_t id : terms.GetCores()) {
        CProvince* province = PeaceProvince(id);
        if (!province) continue;
        province->RemoveCore(l, true);
        loser->ChangePrestige(CFixedPoint(-10));
    }

    for (const CCountryTag& vassal : terms.GetReleasedVassals()) {
        CDiplomacyStatus* theirs = FindTermStatus(l, vassal);
        if (!theirs || !theirs->IsOverlordOf()) continue;
        RemoveTie(theirs->GetDependency());
        loser->ChangePrestige(CFixedPoint(-50));
    }

    for (const CCountryTag& tag : terms.GetReleasedCountries()) {
        CCountry* freed = FindTermCountry(tag);
        if (!freed) continue;
        std::vector<int32_t> collected;
        const CReligion* religion = freed->GetReligion();
        bool settled = false;
        for (int32_t id : freed->GetCoreProvinces()) {
            const CProvince* province = PeaceProvince(id);
            if (!province || !province->HasCore(tag) || !SameTag(province->GetOwnerTag(), l)) continue;
            collected.push_back(id);
            if (!settled) {
                if (province->GetReligion()) religion = province->GetReligion();
                settled = id == freed->GetCapital() || id == freed->GetHistoricalCapital();
            }
        }
        if (collected.empty()) continue;
        loser->ChangePrestige(FixedFromFloat(static_cast<float>(collected.size()) * -0.02f));
        if (freed->GetReligion() && !freed->GetReligion()->CanBeAnnexed())
            loser->ChangeBadboy(CFixedPoint(-1000 * static_cast<int32_t>(collected.size())));
        GetRebelManager().MakeIndependent(tag, collected);
        if (religion && religion != freed->GetReligion()) freed->SetReligion(religion, false, false);
        TakeGovernment(*freed, *winner);
        CreateTermRelation<CAlliance>(w, tag, GetDate());
        winner->ChangePrestige(CFixedPoint(50));
        winner->ChangeRelation(tag, CFixedPoint(300000));
    }

    // Between the sides: trade reopens, occupations end.
    std::vector<CCountryTag> concerned = wl;
    concerned.insert(concerned.end(), ll.begin(), ll.end());
    for (const CCountryTag& t : ll) {
        CCountry* giver = FindTermCountry(t);
        if (!giver) continue;
        for (CReligion* faith : GetReligionDatabase().GetReligions())
            if (faith && faith == giver->GetReligion() && SameTag(faith->GetDefender(), t)) faith->SetDefender(CCountryTag());
        for (const CCountryTag& u : wl) {
            CCountry* taker = FindTermCountry(u);
            CDiplomacyStatus* theirs = FindTermStatus(t, u);
            if (!taker || !theirs) continue;
            theirs->SetTradeRefusal(false);
            if (!theirs->HasOpenMarket()) CreateTermRelation<COpenMarket>(t, u, GetDate());
            giver->ReturnControlTo(u);
            taker->ReturnControlTo(t);
        }
    }

    // Leaving the war.
    const auto leave = [war](const std::vector<CCountryTag>& who, bool attackers) {
        for (const CCountryTag& tag : who) {
            if (attackers && war->IsAttacker(tag)) war->RemoveAttacker(tag, true);
            if (!attackers && war->IsDefender(tag)) war->RemoveDefender(tag, true);
        }
    };
    if (lLeads) leave(wl, wAttacks);
    if (wLeads)
        leave(ll, !wAttacks);
    else if (terms.IsAnnex())
        leave({l}, !wAttacks);

    if (terms.IsAnnex()) {
        const CReligion* ours = winner->GetReligion();
        const CReligion* theirs = loser->GetReligion();
        const bool otherGroup = GroupOf(*winner) != GroupOf(*loser);
        CFixedPoint badboy(5000);
        if (early)
            badboy = otherGroup ? CFixedPoint(1000) : (ours != theirs ? CFixedPoint(2500) : badboy);
        else if (otherGroup)
            badboy = CFixedPoint(2500);
        if (theirs && theirs->CanBeAnnexed() && !(ours && ours->CanBeAnnexed())) badboy = CFixedPoint(0);
        if (const CProvince* capital = loser->GetCapitalProvince(); capital && capital->HasCore(w)) {
            CFixedPoint half;
            badboy = FixedMultiplyFloat(half, badboy, 0.5f);
        }
        if (war->IsRevolution()) badboy = CFixedPoint(0);
        if (badboy.GetRaw() > 0) winner->ChangeBadboy(badboy);
        GetCountryDayLog().AnnexedByPeace(*winner, *loser);
        winner->Annex(l);
    }

    for (const CCountryTag& tag : concerned)
        if (CCountry* country = FindTermCountry(tag)) {
            country->OnWarsChanged();
            country->GetAIStrategy().Refresh();
        }
}
