// Revolts: the monthly roll of every country, rebels rising in a province
// and one army of a faction raised with its regiments.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/MessageHandler.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/UnitType.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

// The draws of the revolt roll.
constexpr int32_t kRevoltRollCaller = 27;
// One revolt in twelve that pass the first draw.
constexpr int32_t kRevoltSecondDrawRange = 12;

// February has 28 days here, with no leap day. The index is the month counted from 0.
constexpr std::array<int32_t, 12> kRevoltMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Null both when no country database exists and when it knows no REB tag, so callers must test the
// result before raising anything.
CCountry* RevoltRebelCountry() {
    if (!HasCountryDatabase()) return nullptr;
    const CCountryTag tag = GetCountryDatabase()->FindTag("REB");
    return tag.IsValid() ? GetCountry(tag) : nullptr;
}

// The null unit type stands for none.
const CSubUnitDefinition* RevoltValidType(const CSubUnitDefinition* type) {
    return type && type->IsValid() ? type : nullptr;
}

// The land unit types rebels in the province would use: those of the
// controller, then of each country with a core there, by their preferred
// types; the first of each kind counts.
std::vector<const CSubUnitDefinition*> RevoltUnitTypesOf(const CProvince& province) {
    // The order carries the preference: the controller's types come first, then those of each core
    // in turn, and RevoltFirstOfKind takes the earliest match. A core country's cavalry is thus
    // used only where no tag before it offered cavalry.
    std::vector<const CSubUnitDefinition*> types;
    std::vector<CCountryTag> tags{province.GetControllerTag()};
    // The controller often has a core in its own province; the search keeps a tag from being
    // listed twice.
    for (const CCountryTag& core : province.GetCores())
        if (std::find(tags.begin(), tags.end(), core) == tags.end()) tags.push_back(core);
    for (const CCountryTag& tag : tags) {
        if (!tag.IsValid() || tag.IsSpecial()) continue;
        const CCountry* country = GetCountry(tag);
        if (!country) continue;
        for (int32_t kind : {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY})
            if (const CSubUnitDefinition* type = RevoltValidType(country->GetPreferredUnitType(kind)))
                types.push_back(type);
    }
    return types;
}

// Null when no listed country prefers a valid type of this kind. Revolt then falls back on another
// kind or on the owner.
const CSubUnitDefinition* RevoltFirstOfKind(const std::vector<const CSubUnitDefinition*>& types, int32_t kind) {
    for (const CSubUnitDefinition* type : types)
        if (type->GetCategory() == kind) return type;
    return nullptr;
}

const CProvince* RevoltProvinceAt(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

// Only the player controlling the province is told, and a player index of 0 or below ends it at
// once. It reads the faction's name and description, so Revolt calls it once the army stands.
void TellRevolt(const CRebelFaction& faction, CProvince& province) {
    const int32_t player = GetPlayerCountryIndex();
    if (player <= 0 || province.GetControllerTag().GetIndex() != player) return;
    const CCountry* controller = GetCountry(province.GetControllerTag());
    if (!controller) return;
    MessageParameterList parameters = controller->UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"REBELS", faction.GetName()});
    parameters.Append({"REBELDESC", faction.GetDescription()});
    parameters.Append({"PROV", province.GetName()});
    const CCountryTag rebels = GetCountryDatabase()->FindTag("REB");
    ShowMessage(CMessage(FindMessageType("REVOLT"), parameters, rebels, &province, rebels));
    const int32_t sound = FindSound("revolt", true);
    // Several revolts may rise in one roll; a sound still playing is not started over.
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

}  // namespace

// --- the roll --------------------------------------------------------------------------

bool CRebelManager::IsRevoltRollDay(int32_t countryIndex, int32_t dayOfMonth, int32_t month) {
    // Spreads the countries' rolls over the month. Country 45 rolls on day 45 % 31 = 14 in January
    // and on day 45 % 28 = 17 in February. The remainder runs from 0 to length - 1, so the day is
    // compared as one counted from 0. The clamp keeps a month outside 0 .. 11 from reading past
    // the table.
    const int32_t length = kRevoltMonthLengths[static_cast<size_t>(std::clamp(month, 0, 11))];
    return dayOfMonth == countryIndex % length;
}

// The range of the first draw: the larger it is, the rarer a revolt. A computer country gets 1500
// in its capital's area, 2000 elsewhere on the capital's continent and 4000 beyond it or without a
// capital, and luck adds 1000. A chance of 50 is thus 5% for a human player but 1% for a lucky
// computer country far from home (50 in 5000).
int32_t CRebelManager::GetRevoltDivisor(const CCountry& country, const CProvince& province) {
    int32_t divisor = 1000;
    if (IsComputerControlled(country.GetTag().GetIndex())) {
        // The capital's area is tested for null first, so two provinces without an area do not
        // count as sharing one.
        const CProvince* capital = country.GetCapitalProvince();
        if (capital && capital->GetOwnerArea() && province.GetOwnerArea() == capital->GetOwnerArea())
            divisor = 1500;
        else if (capital && province.GetContinent() == capital->GetContinent())
            divisor = 2000;
        else
            divisor = 4000;
        if (country.IsLucky()) divisor += 1000;
    }
    return divisor;
}

// Turns a risk in percent into a count out of 1000: a risk of 5.000 is raw 5000, times 10 is
// 50000, which rounds to 50.
int32_t CRebelManager::GetRevoltChance(CFixedPoint risk) {
    return FixedRound(CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(risk.GetRaw()) * 10)));
}

// Adds half the base tax to the manpower in thousandths and cuts to whole regiments only at the
// end. A tax of 6.000 and manpower of 2.000 give 3000 + 2000 = 5000, so 5 regiments; on an island
// 2500, so 2. Even the poorest province raises 1.
int32_t CRebelManager::GetRevoltSize(const CProvince& province) {
    int32_t size = province.GetBaseTax().GetRaw() / 2 + province.GetManpower().GetRaw();
    const CProvinceTemplate* shape = province.GetTemplate();
    if (shape && shape->IsLand() && shape->IsIsland()) size /= 2;
    return std::max(size / 1000, 1);
}

void CRebelManager::DailyRevoltCheck(CCountry& country) {
    const CCountryTag& tag = country.GetTag();
    if (tag.IsSpecial() || country.GetNumOfProvinces() == 0) return;
    const CKT7Date& today = GetCurrentGameDate();
    // The calendar day and month are worked out once per date and shared by all countries checked
    // on it. They must be refreshed before IsRevoltRollDay reads them.
    if (today.GetTimeCount() != m_rollDateCount) {
        m_rollDateCount = today.GetTimeCount();
        m_rollDayOfMonth = today.GetDayOfMonth();
        m_rollMonth = today.GetMonth();
    }
    if (IsRevoltRollDay(tag.GetIndex(), m_rollDayOfMonth, m_rollMonth)) RollRevolts(country, 0);
}

// The extra is in whole points of risk: 2 adds 2000 thousandths, which is 20 more in 1000 on the
// first draw. The daily check passes 0.
void CRebelManager::RollRevolts(CCountry& country, int32_t extra) {
    if (country.GetNumOfProvinces() == 0) return;
    // A revolt may change the controlled list: walk a copy.
    const std::vector<int32_t> controlled = country.GetControlledProvinces();
    for (int32_t id : controlled) {
        CProvince* province = GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
        if (!province || province->IsColony()) continue;
        const int32_t divisor = GetRevoltDivisor(country, *province);
        const CFixedPoint risk(province->GetRevoltRisk().GetRaw() + extra * 1000);
        const int32_t chance = GetRevoltChance(risk);
        // A province must pass two draws. With a risk of 5.000 and a divisor of 1000 that is 50 in
        // 1000 and then 1 in 12, about 0.42% a roll. The second number is drawn only after the
        // first passes, so how many numbers a roll uses depends on its results.
        if (GetRandom(kRevoltRollCaller) % divisor >= chance) continue;
        if (GetRandom(kRevoltRollCaller) % kRevoltSecondDrawRange != 0) continue;
        SpawnRebelsOfFittingType(*province, GetRevoltSize(*province), CCountryTag());
    }
}

// Returns whether the country broke. The province totals are recounted after the break, since they
// would otherwise still describe the country as it was before.
bool CRebelManager::CheckBreakCountry(CCountry& country) {
    if (!country.IsOverrunByRebels()) return false;
    country.BreakCountry();
    country.UpdateProvinceTotals();
    return true;
}

// --- rising ----------------------------------------------------------------------------

void CRebelManager::SpawnRebels(CProvince& province, const CRebelType& type, int32_t regiments,
                                const CCountryTag& friendTag) {
    // The rising is noted here and raised by RaiseRebels, which adds no note itself, so each
    // request enters the list once.
    m_risings.push_back({province.GetId(), type.GetName(), std::max(regiments, 1), friendTag});
    RaiseRebels(province, type, regiments, friendTag);
}

void CRebelManager::RaiseRebels(CProvince& province, const CRebelType& type, int32_t regiments,
                                const CCountryTag& friendTag) {
    const int32_t size = std::max(regiments, 1);
    CGameState* state = GetGameState();
    if (!state) return;
    // The log entry and the count come before any faction is looked up, so they record the
    // attempt, even if Revolt then finds no unit types and raises no army.
    GetCountryDayLog().RebelsRose(province, type, size);
    state->GetRunCounts().AddRising(type.GetName());
    // A faction found for the province and type is reused, unless a friend is named whom none of
    // its units serves; then a new faction is created for that friend.
    CRebelFaction* faction = state->FindRebelFaction(province, type);
    if (faction && (!friendTag.IsValid() || faction->HasUnitWithFriend(friendTag))) {
        faction->Revolt(province, size, std::string(), friendTag);
        return;
    }
    state->CreateRebelFaction(province, type, size, std::string(), friendTag);
}

void CRebelManager::SpawnRebelsOfFittingType(CProvince& province, int32_t regiments, const CCountryTag& friendTag) {
    // Noted as asked: the type left to the province.
    m_risings.push_back({province.GetId(), std::string(), std::max(regiments, 1), friendTag});
    // When no type weighs above 0 nothing rises, though the request stays noted. RaiseRebels is
    // called rather than SpawnRebels, which would note it a second time.
    if (const CRebelType* type = GetRebelTypeDatabase().ChooseTypeFor(province))
        RaiseRebels(province, *type, regiments, friendTag);
}

void CRebelManager::SplitRegiments(const CRebelType& type, int32_t size, int32_t& infantry, int32_t& cavalry,
                                   int32_t& artillery) {
    // A file's share below nothing raises none of its kind, and one above
    // the whole no more than the whole rising (read as they stand, a
    // negative share had the fill below count up for billions of rounds).
    auto share = [size](CFixedPoint part) {
        // The product is formed in 64 bits and cut down to whole regiments. With size 5 and shares
        // of 0.500, 0.300 and 0.200 this gives 2, 1 and 1; the fill below then raises infantry to
        // 3.
        return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(part.GetRaw()) * size / 1000, 0, size));
    };
    infantry = share(type.GetInfantryShare());
    cavalry = share(type.GetCavalryShare());
    artillery = share(type.GetArtilleryShare());
    // Shares short of the whole fill up with infantry.
    infantry += std::max(0, size - (infantry + cavalry + artillery));
}

// Raises one army for this faction and returns its id, or an empty id when the size is 0 or no
// type, infantry or rebel country is found. Those tests all come before the army is made, so a
// failed call leaves nothing behind. A negative size counts as 1.
CId CRebelFaction::Revolt(CProvince& province, int32_t size, const std::string&, const CCountryTag& friendTag) {
    if (size == 0 || !m_type) return CId();
    size = std::max(size, 1);
    // Unit types: the province's, a land neighbour's, the country's capital's.
    std::vector<const CSubUnitDefinition*> types = RevoltUnitTypesOf(province);
    if (types.empty() && province.GetTemplate()) {
        for (const SNeighbor& neighbour : province.GetTemplate()->GetNeighbors()) {
            const CProvince* next = RevoltProvinceAt(neighbour.id);
            if (!next || !next->IsLand() || !next->GetOwnerTag().IsValid()) continue;
            types = RevoltUnitTypesOf(*next);
            if (!types.empty()) break;
        }
    }
    if (types.empty()) {
        const CCountry* country = GetCountryDatabase()->GetCountry(m_country);
        if (const CProvince* capital = country ? RevoltProvinceAt(country->GetCapital()) : nullptr)
            types = RevoltUnitTypesOf(*capital);
    }
    if (types.empty()) return CId();
    const CSubUnitDefinition* infantryType = RevoltFirstOfKind(types, UNIT_INFANTRY);
    const CSubUnitDefinition* cavalryType = RevoltFirstOfKind(types, UNIT_CAVALRY);
    const CSubUnitDefinition* artilleryType = RevoltFirstOfKind(types, UNIT_ARTILLERY);
    // Without infantry the owner's preferences replace all three kinds, including any cavalry or
    // artillery found above. With no owner the infantry stays null and the call ends below.
    if (!infantryType) {
        if (const CCountry* owner = province.GetOwnerCountry()) {
            infantryType = RevoltValidType(owner->GetPreferredUnitType(UNIT_INFANTRY));
            cavalryType = RevoltValidType(owner->GetPreferredUnitType(UNIT_CAVALRY));
            artilleryType = RevoltValidType(owner->GetPreferredUnitType(UNIT_ARTILLERY));
        }
    }
    // The order matters: artillery falls back on cavalry, which by then has itself fallen back on
    // infantry. Once infantry is known no kind is null in the loop below.
    if (!cavalryType) cavalryType = infantryType;
    if (!artilleryType) artilleryType = cavalryType;
    CCountry* rebels = RevoltRebelCountry();
    if (!infantryType || !rebels) return CId();

    auto owned = std::make_unique<CArmy>();
    // Ownership moves to the rebel country at AddUnit, while the location and the regiments are
    // set afterwards through this pointer. The faction itself keeps only the id.
    CArmy* army = owned.get();
    const CId id = GetRebelManager().NewRebelId();
    army->SetId(id);
    army->SetName(GenerateArmyName());
    m_armies.push_back(id);
    // Whom the army serves: a named friend comes first. Otherwise a nation is chosen only if the
    // faction has no independence target and its type defects by culture, religion or colonial
    // rule; in other cases the tag stays invalid.
    CCountryTag serves;
    if (friendTag.IsValid()) {
        serves = friendTag;
    } else if (!m_independence.IsValid()) {
        const ERebelRule rule = m_type->GetDefection();
        if (rule == ERebelRule::Culture || rule == ERebelRule::Religion || rule == ERebelRule::Colonial)
            serves = ChooseIndependenceTag(&province);
    }
    army->SetFriendTag(serves);
    rebels->AddUnit(std::move(owned));
    army->SetLocation(&province);

    int32_t infantry = 0;
    int32_t cavalry = 0;
    int32_t artillery = 0;
    CRebelManager::SplitRegiments(*m_type, size, infantry, cavalry, artillery);
    const CCountry* namer = GetCountryDatabase()->GetCountry(m_country);
    const CFixedPoint morale = rebels->GetLandMorale();
    // The size, not the sum of the shares, sets the number of regiments, with artillery placed
    // first, then cavalry, then infantry. Shares of 1.000 infantry and 0.500 cavalry at size 4
    // split into 4 and 2, yet the army gets 2 cavalry and 2 infantry.
    for (int32_t i = 0; i < size; ++i) {
        const CSubUnitDefinition* type = infantryType;
        if (artillery > 0) {
            type = artilleryType;
            --artillery;
        } else if (cavalry > 0) {
            type = cavalryType;
            --cavalry;
        } else {
            --infantry;
        }
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(GetRebelManager().NewRebelId());
        regiment->SetType(type);
        regiment->SetName(namer ? namer->GenerateRegimentName(*type, &province, false) : std::string());
        regiment->SetHome(&province);
        regiment->SetMorale(morale);
        army->AddSubUnit(std::move(regiment));
    }
    if (IsRandomLogEnabled()) {
        const CCountry* owner = province.GetOwnerCountry();
        LogLine(LOG_RANDOM, "rebelfaction", 1)
            << m_name << " revolt in " << province.GetName() << ", " << (owner ? owner->GetName() : std::string())
            << " " << id.GetNumber() << " " << id.GetType() << " size: " << army->GetSubUnitCount();
    }
    TellRevolt(*this, province);
    return id;
}
