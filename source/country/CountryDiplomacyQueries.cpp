// What a country answers about its relations: its war status, which
// countries it could release, whether it may annex an enemy, where its
// units may go, whether it may dismantle the empire, and the diplomatic
// actions it is offered towards another country.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryQueryHooks.h"
#include "country/DiplomaticAction.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

// The rulers gameplay option: 0 lets the player's choices decide the rulers.
constexpr int32_t kOfferRulerOption = 0;

// Two tags alike in every byte, their letters and their index: every test of
// the one is the same test of the other.
bool IsWholeTagAlike(const CCountryTag& a, const CCountryTag& b) {
    // The assertion ties the tag to eight trivially copyable bytes, so the two memcpy calls cover
    // the whole object. Should the tag grow, the build stops here instead of comparing just its
    // first part.
    static_assert(sizeof(CCountryTag) == sizeof(uint64_t) && std::is_trivially_copyable_v<CCountryTag>);
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Usable ids run from 1 to the province count less one: with a count of 100, id 99 is looked up
// while 0 and 100 give null. Callers therefore test the result and not the id.
CProvince* DiplomacyProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// Index 0 gives null before the database is asked, and so does a missing database, which lets the
// queries below pass on a tag they have not checked.
CCountry* DiplomacyCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

}  // namespace

const CCountryTag& GetPapalController() { return GetPapacy().GetController(); }

// --- war status ------------------------------------------------------------------------------------

void CCountry::UpdateWarStatus() {
    // Both members are rebuilt from nothing, so without a database the country ends up at peace
    // with no enemies. The queries below that read m_atWar see the state of the last call, not of
    // this moment.
    m_atWar = false;
    m_enemies.clear();
    if (!HasCountryDatabase()) return;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        CDiplomacyStatus* status = GetDiplomacyStatus(index);
        const CCountry* enemy = table.GetCountryByIndex(index);
        if (!status || !enemy || !status->HasWar()) continue;
        m_atWar = true;
        m_enemies.push_back(enemy->GetTag());
        // Stamped again at each recount while the war lasts, so once peace comes the date still
        // tells when the war was last seen.
        status->SetLastWar(GetCurrentGameDate());
        if (IsDiscoveryOn() && IsGameInProgress()) {
            // It is this country's own capital that becomes known to the enemy, not the other way
            // round. A capital already discovered keeps its first date.
            CProvince* capital = DiplomacyProvince(m_capital);
            if (capital && !capital->IsDiscoveredBy(enemy->GetTag()))
                capital->Discover(enemy->GetTag(), GetCurrentGameDate(), true,
                                  enemy->GetTag().GetIndex() == GetPlayerCountryIndex());
        }
    }
}

// The test for the country's own tag must come first: a special tag asked about itself would
// otherwise be answered as an enemy by the next test.
bool CCountry::IsAtWarWith(const CCountryTag& tag) const {
    if (tag.GetIndex() == m_tag.GetIndex()) return false;
    // The rebels, pirates and natives are everybody's enemies, and everybody
    // is theirs: known from the tags, without the status.
    if (tag.IsSpecial() || m_tag.IsSpecial()) return true;
    // The relation itself is asked here, not m_atWar or m_enemies, so the answer does not wait for
    // UpdateWarStatus. A missing status counts as peace.
    const CDiplomacyStatus* status = StatusTowards(tag);
    return status && status->HasWar();
}

// --- release and annexation ------------------------------------------------------------------------

void CCountry::GetReleasableCountries(std::vector<CCountryTag>& list) const {
    // A country is listed when it owns no land, has a core on a province held here other than the
    // capital, and has its own capital among the provinces owned here. The caller's vector is
    // emptied first, so old contents never mix in.
    list.clear();
    const std::vector<int32_t>& owned = GetProvinces();
    for (int32_t id : owned) {
        if (id == m_capital) continue;
        const CProvince* p = DiplomacyProvince(id);
        if (!p) continue;
        for (const CCountryTag& core : p->GetCores()) {
            const CCountry* candidate = DiplomacyCountry(core);
            if (!candidate || core == m_tag || !candidate->GetProvinces().empty()) continue;
            // One country may have cores on several provinces; with cores on three of them it is
            // still listed once, at the place of the first.
            if (std::find(list.begin(), list.end(), core) != list.end()) continue;
            if (std::find(owned.begin(), owned.end(), candidate->GetCapital()) == owned.end()) continue;
            list.push_back(core);
        }
    }
}

// The war test comes first because it is cheap, while the list needs a walk over the provinces and
// their cores.
bool CCountry::CanReleaseVassals() const {
    if (m_atWar) return false;
    std::vector<CCountryTag> list;
    GetReleasableCountries(list);
    return !list.empty();
}

bool CCountry::CanAnnexEnemy(const CCountryTag& tag) const {
    const CDiplomacyStatus* status = StatusTowards(tag);
    const CCountry* other = DiplomacyCountry(tag);
    // Control is what counts, not ownership: the enemy may still own provinces as long as it holds
    // none of them itself.
    if (!status || !status->HasWar() || !other || !other->GetControlledProvinces().empty()) return false;
    const CProvince* capital = DiplomacyProvince(other->GetCapital());
    if (!capital || capital->GetControllerTag() != m_tag) return false;
    if (other->GetReligion() && other->GetReligion()->CanBeAnnexed()) return true;
    // An enemy with one province passes here; one with two needs the religion test above or a
    // revolutionary war below.
    if (other->GetProvinces().size() <= 1) return true;
    return status->GetWar()->IsRevolution();
}

// --- access ------------------------------------------------------------------------------------------

bool CCountry::HasAccessToCountry(const CCountryTag& tag) const {
    if (tag.GetIndex() == m_tag.GetIndex()) return true;
    const CDiplomacyStatus* mine = StatusTowards(tag);
    const CCountry* other = DiplomacyCountry(tag);
    // Each side keeps its own status, so the other country is asked for its record about this one.
    // It stays null when the tag names no country.
    const CDiplomacyStatus* theirs = other ? other->GetDiplomacyStatus(m_tag.GetIndex()) : nullptr;
    if (mine && mine->HasUnion()) return true;
    if (mine && mine->IsOverlordOf()) return true;
    // An alliance opens the land only while this country is at war, and it is read from the other
    // side's status.
    if (m_atWar && theirs && (theirs->HasAlliance() || theirs->IsComradeInArms())) return true;
    return mine && mine->GetMilitaryAccess();
}

bool CCountry::HasAccessToProvince(const CProvince& province) const {
    const CCountryTag& owner = province.GetOwnerTag();
    const CCountryTag& controller = province.GetControllerTag();
    // A province its owner holds asks the same tag's tests once.
    const bool held = IsWholeTagAlike(owner, controller);
    // War opens the province whether the enemy owns it or merely occupies it. This comes before
    // the access tests, since units must be able to enter hostile land without any agreement.
    if (IsAtWarWith(owner) || (!held && IsAtWarWith(controller))) return true;
    if (!province.IsLand()) return true;
    // Leave from either party is enough: an occupied province can be entered with access to the
    // occupier or to the owner.
    if (HasAccessToCountry(controller) || (!held && HasAccessToCountry(owner))) return true;
    // Inside the empire a country at war may also pass if it is the emperor itself or is fighting
    // the emperor. At peace this rule gives nothing.
    if (m_atWar && IsEmpireProvince(province.GetId())) {
        const CCountryTag& emperor = GetEmperor();
        if (emperor.IsValid() && (emperor == m_tag || IsAtWarWith(emperor))) return true;
    }
    if (!province.GetOwnerTag().IsValid()) return true;
    return m_tag.IsRebels();
}

// Two conditions must hold: the asking country controls the emperor's capital, and each other
// elector's capital is held by the asking country, by an ally or by a country bound to it by
// dependency. The emperor can never dismantle his own empire.
bool CCountry::CanDismantleEmpire() const {
    const CCountryTag& emperor = GetEmperor();
    const CCountry* emperorCountry = DiplomacyCountry(emperor);
    if (!emperorCountry || emperor == m_tag) return false;
    const CProvince* seat = DiplomacyProvince(emperorCountry->GetCapital());
    if (!seat || seat->GetControllerTag() != m_tag) return false;
    for (const CCountryTag& elector : GetEmpire().GetElectors()) {
        // The asking country's own capital is not asked for.
        if (elector == m_tag) continue;
        const CCountry* electorCountry = DiplomacyCountry(elector);
        const CProvince* capital = electorCountry ? DiplomacyProvince(electorCountry->GetCapital()) : nullptr;
        // A missing capital leaves an invalid holder, which finds no status below and so makes the
        // answer no. What matters is who controls the capital, not who the elector is: a hostile
        // elector's occupied capital passes.
        const CCountryTag holder = capital ? capital->GetControllerTag() : CCountryTag();
        if (holder == m_tag) continue;
        const CDiplomacyStatus* status = holder.IsValid() ? StatusTowards(holder) : nullptr;
        if (!status || !(status->HasAlliance() || status->HasDependency())) return false;
    }
    return true;
}

// --- diplomatic actions offered ------------------------------------------------------------------------

std::unique_ptr<CDiplomaticAction> CCountry::CreateDiplomaticAction(int32_t type, const CCountryTag& target,
                                                                    bool establish) const {
    // An unknown type gives null, and the offer helper in GetDiplomaticActions drops it, so the
    // list holds no empty entries.
    std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(type);
    if (!action) return nullptr;
    action->SetActor(m_tag);
    action->SetRecipient(target);
    action->SetEstablish(establish);
    return action;
}

// The order of the offer calls is the order of the list. For relations that can be switched on and
// off, the flag is the opposite of the present state: with an alliance in place the action ends
// it, without one it makes it.
std::vector<std::unique_ptr<CDiplomaticAction>> CCountry::GetDiplomaticActions(const CCountryTag& target) const {
    std::vector<std::unique_ptr<CDiplomaticAction>> list;
    const CDiplomacyStatus* s = StatusTowards(target);
    const CCountry* other = DiplomacyCountry(target);
    const CDiplomacyStatus* t = other ? other->GetDiplomacyStatus(m_tag.GetIndex()) : nullptr;
    if (!s) return list;
    auto offer = [&](int32_t type, bool establish) {
        if (auto action = CreateDiplomaticAction(type, target, establish)) list.push_back(std::move(action));
    };
    offer(s->HasWar() ? KW_REQUESTPEACE : KW_DECLAREWAR, true);
    if (s->IsOverlordOf()) offer(KW_ANNEXATIONACTION, false);
    if (GetGameplayOption(kOfferRulerOption) == 0) offer(KW_ROYAL_MARRIAGE, !s->HasRoyalMarriage());
    offer(KW_ALLIANCEACTION, !s->HasAlliance());
    offer(KW_EMBARGOACTION, !s->GetTradeRefusal());
    offer(KW_TRADEAGREEMENTACTION, !s->HasTradeAgreement());
    // Being either overlord or vassal of the target turns this into the ending action.
    offer(KW_VASSALACTION, !(s->IsOverlordOf() || s->IsVassalOf()));
    if (!m_vassal) {
        offer(KW_GUARANTEEACTION, true);
        offer(KW_WARNINGACTION, true);
    }
    offer(KW_MILACCESS, !s->GetMilitaryAccess());
    // Whether the target may already pass is kept in its own status, so t is asked and not s.
    // Without t the action is offered as a new grant.
    offer(KW_OFFERMILACCESS, !(t && t->GetMilitaryAccess()));
    for (int32_t type : {KW_GIFTACTION, KW_INSULTACTION, KW_CLAIMACTION, KW_OFFERLOAN}) offer(type, true);
    if (const CRelation* subsidies = s->GetSubsidies()) {
        // Running subsidies can be ended only by their first party; the other one is offered
        // neither a start nor an end.
        if (subsidies->GetFirst() == m_tag) offer(KW_WARSUBSIDY, false);
    } else {
        offer(KW_WARSUBSIDY, true);
    }
    if (!s->HasOpenMarket() && other && other->GetNumOfCentersOfTrade() >= 1) offer(KW_OPEN_MARKET, false);
    offer(KW_SELLPROV, true);
    // The define is in thousandths, so a raw 1750000 gives 1750 and 1749 is the last year the
    // block below is entered. Without defines the limit is 0 and the papal actions are left out.
    const int32_t crusadeEnd = GetDefines() ? GetDefines()->GetDiplomacyValue(11).GetRaw() / 1000 : 0;
    if (GetPapalController().IsValid() && GetPapalController() == m_tag &&
        GetCurrentGameDate().GetYear() < crusadeEnd) {
        offer(KW_CALL_CRUSADE_ACTION, true);
        offer(KW_EXCOMMUNICATE_ACTION, !(other && other->IsExcommunicated()));
    }
    return list;
}
