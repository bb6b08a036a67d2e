// Countries that rebels, releases and vassal grants make independent.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "core/FixedPoint.h"
#include "country/CountryMessageAnswers.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "military/War.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "map/RebelType.h"
#include "military/Unit.h"
#include "script/EventScope.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "rules/GameView.h"

namespace {

// Gives null when no map is loaded, the id is 0 or below, or the map has no such province, so the
// callers below test for null and skip.
CProvince* IndependenceProvinceAt(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

}  // namespace

// All or nothing at the start: a tag without a country, or a list in which no id resolves, leaves
// the world untouched. Ids that don't resolve are dropped and the rest go ahead.
void CRebelManager::MakeIndependent(const CCountryTag& tag, const std::vector<int32_t>& provinces) {
    CCountry* nation = tag.IsValid() ? ::GetCountry(tag) : nullptr;
    if (!nation) return;
    std::vector<CProvince*> list;
    for (int32_t id : provinces)
        if (CProvince* province = IndependenceProvinceAt(id)) list.push_back(province);
    if (list.empty()) return;
    const CKT7Date today = GetCurrentGameDate();
    CKT7Date yesterday = today;
    yesterday.AddDays(-1);
    // Read before the loop, because ChangeOwner overwrites the owner. The first province in the
    // list thus decides the freed culture and which former master counts for the parent and the
    // message.
    const CCulture* culture = list.front()->GetCulture();
    const CCountryTag firstOwner = list.front()->GetOwnerTag();
    std::vector<CCountryTag> met;
    for (CProvince* province : list) {
        const CCountryTag owner = province->GetOwnerTag();
        if (std::find(met.begin(), met.end(), owner) == met.end()) {
            // Neither side may declare on the other at once.
            met.push_back(owner);
            // Each country keeps its own status towards the other, so the date is set on both
            // sides. The owner was copied before ChangeOwner, and `met` limits this to once per
            // former owner.
            if (CDiplomacyStatus* status = nation->GetDiplomacyStatus(owner.GetIndex())) status->SetLastWar(yesterday);
            if (const CCountry* former = ::GetCountry(owner))
                if (CDiplomacyStatus* status = former->GetDiplomacyStatus(tag.GetIndex())) status->SetLastWar(yesterday);
        }
        province->ChangeOwner(tag, today, true);
        if (!province->HasCore(tag)) province->AddCore(tag, true);
        // The seat moves to the historical capital as soon as that province is among those
        // received.
        if (province->GetId() == nation->GetHistoricalCapital() && nation->GetCapital() != province->GetId())
            nation->SetCapital(province->GetId(), true);
    }
    // A colonial nation without a parent takes the culture it freed and the
    // country of that culture as its parent.
    if (nation->IsColonial() && !nation->GetParent().IsValid() && culture && nation->GetPrimaryCulture() != culture) {
        // The first former owner is preferred as parent when it shares the culture. Otherwise the
        // search takes the matching country with the lowest index, passing over the nation itself
        // and special tags.
        nation->SetPrimaryCulture(culture, true);
        const CCountry* former = ::GetCountry(firstOwner);
        CCountryTag parent;
        if (former && former->GetPrimaryCulture() == culture) {
            parent = firstOwner;
        } else {
            const CCountryDatabase& countries = *GetCountryDatabase();
            for (int32_t index = 1; index < countries.GetCount() && !parent.IsValid(); ++index) {
                const CCountry* other = countries.GetCountryByIndex(index);
                if (other && other->GetTag() != tag && !other->GetTag().IsSpecial() &&
                    other->GetPrimaryCulture() == culture)
                    parent = other->GetTag();
            }
        }
        // The parent may still be the invalid tag here, when no other country has this culture.
        nation->SetParent(parent);
    }
    // Runs once every province has changed hands. The capital is read only afterwards, since the
    // check may have settled on another one.
    nation->CheckCapital();
    const CProvince* capital = IndependenceProvinceAt(nation->GetCapital());
    const int32_t player = GetPlayerCountryIndex();
    // Heard of by a player who knows the new country's capital (anyone while
    // discovery is off).
    if (capital && player > 0 && capital->IsDiscoveredBy(player)) {
        MessageParameterList parameters;
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
        parameters.Append({"ACTOR", nation->GetName()});
        const CCountry* former = ::GetCountry(firstOwner);
        parameters.Append({"OPRESSOR", former ? former->GetName() : std::string()});
        GetMessageHandler()->ShowMessage(CMessage(FindMessageType("INDEPENDANCE"), parameters, tag,
                                                  IndependenceProvinceAt(nation->GetCapital()), tag),
                                         BindGotoMessageCountry(tag));
    }
}

// A country that holds no provinces receives nothing, so a dead country is not brought back by a
// defection. The old owner is noted before the change, as the message choice needs it.
void CRebelManager::DefectProvince(CCountry& country, CProvince& province) {
    const CCountryTag& tag = country.GetTag();
    if (!tag.IsValid() || country.GetNumOfProvinces() == 0) return;
    const CCountryTag owner = province.GetOwnerTag();
    const CKT7Date today = GetCurrentGameDate();
    province.ChangeOwner(tag, today, true);
    // The controller is set along with the owner, since a defecting province was under rebel
    // control until now.
    province.SetController(tag, today, true);
    MessageParameterList parameters;
    parameters.Append({"COUNTRY", country.GetName()});
    parameters.Append({"PROV", province.GetName()});
    const int32_t player = GetPlayerCountryIndex();
    const char* type = nullptr;
    // The gaining side is tested first, then the losing side, then a mere onlooker who has
    // discovered the province. Without a player (index 0 or below) no type is chosen and nothing
    // is shown.
    if (player > 0 && tag.GetIndex() == player)
        type = "THEYDEFECT";
    else if (player > 0 && owner.GetIndex() == player)
        type = "WEDEFECT";
    else if (player > 0 && province.IsDiscoveredBy(player))
        type = "OTHERDEFECT";
    if (type) ShowMessage(CMessage(FindMessageType(type), parameters, owner, &province, tag));
}

namespace {

// The draw of the monthly independence roll.
constexpr int32_t kIndependenceRollCaller = 1914;
// A colonial nation grows to about this many provinces.
constexpr size_t kColonialIndependenceProvinces = 10;

// The list is created on first use and shared by the writer in GainIndependence and the public
// accessors. It grows until ClearRecordedFactionIndependence empties it.
std::vector<SFactionIndependence>& RecordedFactionIndependence() {
    static std::vector<SFactionIndependence> recorded;
    return recorded;
}

}  // namespace

// --- the month ----------------------------------------------------------------------

int32_t CRebelFaction::GetIndependenceChance(size_t held, size_t all) {
    // The share in thousandths, cut off: 1 held of 3 gives 0.333. The products are 64-bit because
    // held × 1000 × 1000 passes the 32-bit range from 2148 provinces on. An empty `all` gives 0
    // instead of a division by zero.
    const CFixedPoint ratio(all == 0 ? 0
                                     : static_cast<int32_t>(static_cast<int64_t>(held) * 1000 * 1000 /
                                                            (static_cast<int64_t>(all) * 1000)));
    // 0.333 becomes 33.300 percent, then 4.995, which rounds to 5. Holding everything gives 15,
    // the highest chance while held is no more than all.
    const CFixedPoint chance =
        FixedTimesFloat(FixedMultiply(ratio, CFixedPoint(100000)), 0.15f);
    return chance > CFixedPoint(0) ? FixedRound(chance) : 0;
}

// Two separate courses: without a nation to free, provinces go over one by one; with one, they all
// break away together after a waiting period and a roll.
void CRebelFaction::MonthlyUpdate() {
    if (!m_type) return;
    CKT7Date today = GetCurrentGameDate();
    if (!m_independence.IsValid()) {
        MakeProvincesDefect(today);
        return;
    }
    std::vector<int32_t> held;
    GetIndependenceProvinces(held);
    if (held.empty()) return;
    // The end date serves as a late starting value for finding the earliest date. The wait
    // therefore counts from the province held longest, and a newly taken one does not restart it.
    CKT7Date since = GetDefines() ? GetDefines()->GetEndDate() : today;
    for (int32_t id : held) {
        // Not tested for null: GetIndependenceProvinces lists only ids that resolved to a
        // province.
        const CProvince* province = IndependenceProvinceAt(id);
        const CKT7Date taken = CProvince::GetControllerChangeDate(province->GetHistory(), province->GetControllerTag());
        if (taken < since) since = taken;
    }
    since.AddMonths(m_type->GetDefectDelay());
    if (today < since) return;
    // Only a colonial type can gather more than it holds. For other types both lists are the same
    // and the chance is 15; a colonial faction holding 4 of a gathered 10 gets 0.400, so 6.
    std::vector<int32_t> all;
    GatherIndependenceProvinces(all, CCountryTag());
    const int32_t chance = GetIndependenceChance(held.size(), all.size());
    if (chance <= 0) return;
    // With a chance of 15, remainders 0 to 14 succeed. The draw is made only after the checks
    // above have passed, and the win is counted only if the nation was really freed.
    if (GetRandom(kIndependenceRollCaller) % 100 < chance && GainIndependence(CCountryTag()))
        CountGameRun(EGameRunCount::WarsEndedRebelsWon);
}

void CRebelFaction::MakeProvincesDefect(const CKT7Date& today) {
    // Runs over a copy, because a change of control can take provinces off the faction's list
    // during the loop.
    for (int32_t id : std::vector<int32_t>(m_provinces)) {
        CProvince* province = IndependenceProvinceAt(id);
        // These provinces are skipped without stopping the month, unlike one held too short: a
        // battle, a siege or an owner's capital does not hold up those later in the list.
        if (!province || !province->GetControllerTag().IsRebels() || province->HasCombat() ||
            province->IsUnderSiege() || province->IsCapitalOfOwner())
            continue;
        CKT7Date due = CProvince::GetControllerChangeDate(province->GetHistory(), province->GetControllerTag());
        due.AddMonths(m_type->GetDefectDelay());
        // The list runs in the order taken: a province held too short
        // stops the whole month.
        if (today < due) return;
        const CCountryTag to = ChooseIndependenceTag(province);
        CCountry* country = to.IsValid() ? ::GetCountry(to) : nullptr;
        if (!country) continue;
        const CCountry* owner = province->GetOwnerCountry();
        // An owner down to its last city is annexed whole instead of losing the province alone.
        if (owner && owner->GetNumOfCities() == 1)
            country->Annex(owner->GetTag());
        else
            GetRebelManager().DefectProvince(*country, *province);
        // GetUnits returns a fresh vector, so HandOverArmy can remove ids from m_armies meanwhile.
        // Only armies standing in this province change sides; the others stay with the faction.
        for (CArmy* army : GetUnits())
            if (army->GetLocation() == province) HandOverArmy(*army, to);
    }
}

// An owner's capital never qualifies, nor does a province outside the faction's targets. After
// that a core of the nation is enough by itself, and only without one does the type's defection
// rule decide.
bool CRebelFaction::IsIndependenceProvince(const CProvince& province) const {
    if (!m_type || province.IsCapitalOfOwner() || !CanTarget(province)) return false;
    if (m_independence.IsValid() && province.HasCore(m_independence)) return true;
    switch (m_type->GetDefection()) {
        case ERebelRule::Culture: return m_culture && province.GetCulture() == m_culture;
        case ERebelRule::CultureGroup:
            // Both groups must exist, or two cultures without a group would match as null with
            // null.
            return m_culture && province.GetCulture() && m_culture->GetGroup() &&
                   province.GetCulture()->GetGroup() == m_culture->GetGroup();
        case ERebelRule::Religion: return m_religion && province.GetReligion() == m_religion;
        case ERebelRule::None: return false;
        // Any other rule sets no further condition, so every province that passed the first line
        // qualifies.
        default: return true;
    }
}

// Appends in the order taken without clearing the list first, so callers pass an empty one.
void CRebelFaction::GetIndependenceProvinces(std::vector<int32_t>& list) const {
    for (int32_t id : m_provinces)
        if (const CProvince* province = IndependenceProvinceAt(id); province && IsIndependenceProvince(*province))
            list.push_back(id);
}

void CRebelFaction::GatherIndependenceProvinces(std::vector<int32_t>& list, const CCountryTag& tag) const {
    const bool colonial = m_type && m_type->GetIndependence() == ERebelRule::Colonial;
    // A colonial type ignores the tag and always grows from its own holdings.
    if (tag.IsValid() && !colonial) {
        const CCountry* country = ::GetCountry(tag);
        const COwnerArea* home = m_homeProvince ? m_homeProvince->GetOwnerArea() : nullptr;
        if (!country || !home) return;
        // Goes through the country's own provinces, whether or not the faction holds them, so a
        // scripted release can free land the rebels never took.
        for (int32_t id : country->GetProvinces()) {
            const CProvince* province = IndependenceProvinceAt(id);
            if (!province || !province->GetOwnerArea()) continue;
            const COwnerArea* area = province->GetOwnerArea();
            bool beside = area == home;
            for (const auto& neighbour : area->GetNeighbors()) beside = beside || neighbour.area == home;
            if (beside && IsIndependenceProvince(*province)) list.push_back(id);
        }
        return;
    }
    GetIndependenceProvinces(list);
    if (!colonial) return;
    // Only the provinces held at the start are expanded, so growth reaches one step out and never
    // spreads from an added neighbour.
    const size_t listed = list.size();
    std::vector<int32_t> added;
    // Checks both lists, since two held provinces can share a neighbour and it must be added once.
    auto known = [&list, &added](int32_t id) {
        return std::find(list.begin(), list.end(), id) != list.end() ||
               std::find(added.begin(), added.end(), id) != added.end();
    };
    for (size_t i = 0; i < listed; ++i) {
        // Tested once per held province, not per neighbour, so the total can pass ten: 4 held,
        // with 8 fitting neighbours around the first, gives 12. With ten or more held nothing is
        // added.
        if (list.size() + added.size() >= kColonialIndependenceProvinces) break;
        const CProvince* province = IndependenceProvinceAt(list[i]);
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        if (!shape) continue;
        for (const SNeighbor& neighbour : shape->GetNeighbors()) {
            const CProvince* next = IndependenceProvinceAt(neighbour.id);
            if (!next || !next->IsLand() || !next->GetOwnerTag().IsValid() || known(neighbour.id)) continue;
            const CCountry* owner = next->GetOwnerCountry();
            if ((owner && owner->IsColonial()) || !IsIndependenceProvince(*next)) continue;
            added.push_back(neighbour.id);
        }
    }
    list.insert(list.end(), added.begin(), added.end());
}

// Returns false before anything is changed when there is no nation or no fitting province.
bool CRebelFaction::GainIndependence(const CCountryTag& tag) {
    if (!m_independence.IsValid()) return false;
    std::vector<int32_t> list;
    GatherIndependenceProvinces(list, tag);
    if (list.empty()) return false;
    std::vector<CCountryTag> owners;
    // The former owners are collected before MakeIndependent, which makes the nation owner of all
    // these provinces; afterwards there would be nobody left to fight.
    for (int32_t id : list) {
        const CCountryTag& owner = IndependenceProvinceAt(id)->GetOwnerTag();
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    GetRebelManager().MakeIndependent(m_independence, list);
    CCountry* nation = ::GetCountry(m_independence);
    // Every remaining army joins the nation, wherever it stands, unlike the province by province
    // defection.
    for (CArmy* army : GetUnits()) HandOverArmy(*army, m_independence);
    if (nation) {
        if (m_religion) nation->SetReligion(m_religion, false, false);
        if (m_government) nation->SetGovernment(m_government, false);
    }
    // Only a nation breaking free by itself fights its former masters.
    if (!tag.IsValid()) {
        // One war for each former owner, with the nation as attacker. Unowned land gives an
        // invalid tag and no war.
        for (const CCountryTag& owner : owners) {
            if (!owner.IsValid()) continue;
            auto war = std::make_unique<CWar>();
            war->SetActionDate(GetCurrentGameDate());
            // The game takes ownership of the war, so it is filled in through the returned
            // pointer. The name comes last, when both sides are known.
            CWar* added = AddGameWar(std::move(war));
            added->AddAttacker(m_independence);
            added->AddDefender(owner);
            added->SetRevolution(true);
            added->GenerateName(false, true, true);
        }
    }
    RecordedFactionIndependence().push_back({m_id.GetNumber(), m_country, m_independence});
    m_finished = true;
    return true;
}

void CRebelFaction::HandOverArmy(CArmy& army, const CCountryTag& tag) {
    // Leaves the faction's list first, so the army no longer counts as the faction's even if the
    // transfer below does not happen.
    RemoveUnit(army.GetId());
    CCountry* country = ::GetCountry(tag);
    const CCountryTag rebelsTag = GetCountryDatabase()->FindTag("REB");
    CCountry* rebels = rebelsTag.IsValid() ? ::GetCountry(rebelsTag) : nullptr;
    // Ownership passes from the rebels' country to `taken` and then to the new country. The army
    // object itself stays the same, so the reference remains usable throughout.
    std::unique_ptr<CUnit> taken = country && rebels ? rebels->TakeUnit(&army) : nullptr;
    if (!taken) return;
    army.ClearSiege();
    army.ClearBattle();
    army.SetOwner(tag);
    CProvince* at = army.GetLocation();
    country->AddUnit(std::move(taken));
    // Taken off the map and put back, so that its placing in the province is redone under the new
    // owner.
    army.SetLocation(nullptr);
    army.SetLocation(at);
}

// A valid tag makes this a release: no wars follow, and unless the type is colonial only that
// country's provinces near the home are freed.
void CRebelFaction::BecomeIndependent(const CCountryTag& from) { GainIndependence(from); }

void CRebelFaction::OnDemandsAccepted(CEventScope& scope) { SettleDemands(scope, false); }

void CRebelFaction::OnDemandsEnforced(CEventScope& scope) { SettleDemands(scope, true); }

void CRebelFaction::SettleDemands(CEventScope& scope, bool enforced) {
    // Copied before the effects run, so the hand-over below still concerns the same country if
    // they alter the scope.
    const CCountryTag tag = scope.GetCountry();
    if (!m_type || !IsRebellingAgainst(tag)) return;
    // The trigger guards only the effects. The hand-over after it runs even when the demands
    // cannot be enforced.
    if (m_type->CanEnforce(scope)) {
        if (enforced) {
            CountGameRun(EGameRunCount::WarsEndedRebelsWon);
            m_type->ExecuteDemandsEnforced(scope);
        } else {
            m_type->ExecuteDemandsAccepted(scope);
        }
    }
    HandOverUnits(tag);
}

void CRebelFaction::HandOverUnits(const CCountryTag& tag) {
    CCountry* country = ::GetCountry(tag);
    const CCountryTag rebelsTag = GetCountryDatabase()->FindTag("REB");
    CCountry* rebels = rebelsTag.IsValid() ? ::GetCountry(rebelsTag) : nullptr;
    const CKT7Date today = GetCurrentGameDate();
    for (CArmy* army : GetUnits()) {
        CProvince* at = army->GetLocation();
        // Ownership decides, not control: armies in other countries' lands stay with the faction.
        if (!at || at->GetOwnerTag() != tag) continue;
        RemoveUnit(army->GetId());
        // Stays null when the type has no unit transfer or either country is missing, and the army
        // is then deleted. A non-null result therefore proves that `country` can be used below.
        std::unique_ptr<CUnit> taken = m_type->HasUnitTransfer() && country && rebels ? rebels->TakeUnit(army) : nullptr;
        if (!taken) {
            DeleteUnit(*army);
            continue;
        }
        // The army goes over to the country under a name of its own.
        army->SetOwner(tag);
        army->SetName(country->GenerateUnitName(false, at->GetId()));
        country->AddUnit(std::move(taken));
        army->SetLocation(nullptr);
        army->SetLocation(at);
    }
    for (int32_t id : std::vector<int32_t>(m_provinces)) {
        const CMap* map = GetMap();
        CProvince* province = map && id > 0 ? map->GetMapProvince(id) : nullptr;
        if (province && province->GetOwnerTag() == tag) province->SetController(tag, today, true);
    }
    // An army or province left in another country keeps the faction going.
    if (m_armies.empty() && m_provinces.empty()) m_finished = true;
}

CRebelFaction::~CRebelFaction() {
    // The armies go and the provinces return to their owners; a faction
    // outliving the map or its units finds none of them.
    for (CArmy* army : GetUnits()) DeleteUnit(*army);
    const CMap* map = GetMap();
    // The game date is asked for only while a map exists; without one the loop below changes no
    // province and the date is not used.
    const CKT7Date today = map ? GetCurrentGameDate() : CKT7Date();
    // A copy again, as returning control can shorten the list. Provinces without an owner are left
    // as they are.
    for (int32_t id : std::vector<int32_t>(m_provinces)) {
        CProvince* province = map && id > 0 ? map->GetMapProvince(id) : nullptr;
        if (province && province->GetOwnerTag().IsValid()) province->SetController(province->GetOwnerTag(), today, false);
    }
    m_armies.clear();
    m_provinces.clear();
}

const std::vector<SFactionIndependence>& GetRecordedFactionIndependence() { return RecordedFactionIndependence(); }

void ClearRecordedFactionIndependence() { RecordedFactionIndependence().clear(); }

bool CRebelFaction::CanAcceptDemands(const CCountryTag& tag, const CEventScope& scope) const {
    if (!m_type || !IsRebellingAgainst(tag)) return false;
    const CCountry* country = GetCountryDatabase()->GetCountry(tag);
    if (!country || !country->CanAcceptRebelsAgain()) return false;
    // The triggers are tried on a copy, so asking leaves the caller's scope and its seed
    // unchanged. Country and faction are set before the triggers read them.
    CEventScope asked(scope);
    asked.SetThisScope(nullptr);
    asked.SetCountry(tag);
    asked.SetRebelFactionId(m_id);
    asked.Reseed();
    return m_type->CanNegotiate(asked) && m_type->CanEnforce(asked);
}
