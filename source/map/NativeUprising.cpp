/*
 * Draws for each owned province with natives whether they rise, and turns those that do into an
 * army of the NAT country. The draw is held against a threshold made from hostileness and
 * ferocity. Raising the army converts the native size to strength, splits it into regiments and
 * leaves the province without natives. The combat manager gets the army once its regiments are
 * attached, and the player's message comes last.
 */
#include "map/NativeUprising.h"

#include <algorithm>
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelManager.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/NativeType.h"
#include "rules/UnitType.h"

namespace {

constexpr int32_t kNativeUprisingCaller = 19;
// The draw's range: a province a human owns rises five times as often.
constexpr int32_t kNativeHumanRange = 2000;
constexpr int32_t kNativeComputerRange = 10000;
constexpr int32_t kNativeLeastStrength = 100;
constexpr int32_t kNativeRegimentStrength = 1000;

CCountry* FindNativesCountry() {
    if (!HasCountryDatabase()) return nullptr;
    const CCountryTag tag = GetCountryDatabase()->FindTag("NAT");
    return tag.IsValid() ? GetCountry(tag) : nullptr;
}

// The player is told as the province's controller, but the text and the message's tag are the
// owner's, so a province without an owner gives no message.
void TellNativeUprising(CProvince& province) {
    const int32_t player = GetPlayerCountryIndex();
    if (player <= 0 || province.GetControllerTag().GetIndex() != player) return;
    const CCountry* owner = province.GetOwnerCountry();
    if (!owner) return;
    MessageParameterList parameters = owner->UpdateTextParameters();
    parameters.Append({"PROVINCE", province.GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    ShowMessage(CMessage(FindMessageType("NATIVERISING"), parameters, owner->GetTag(), &province, CCountryTag()));
}

}  // namespace

// Hostileness 8 and ferocity 3 give 4, halved to 2, plus 3, squared to 25. Hostileness 2 and
// ferocity 1 give -1, which stays unsquared; squaring it would turn calm natives into a threshold
// of 1.
int32_t GetNativeUprisingThreshold(int32_t hostileness, int32_t ferocity) {
    int32_t h = hostileness - 4;
    if (h > 0) h /= 2;
    int32_t t = h + ferocity;
    if (t > 0) t *= t;
    return t;
}

int32_t GetNativeUprisingStrength(int32_t nativeSize, int32_t factor) {
    // Size × 100.000 × factor × 1,000 / 1,000,000: a tenth of the natives.
    const int64_t scaled = static_cast<int64_t>(nativeSize) * 100000 / 1000 * factor * 1000 / 1000000;
    // A size of 5.000 (5000) with factor 1 gives 500; a size of 0.300 gives 30, which is lifted to
    // 100.
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, kNativeLeastStrength, INT32_MAX));
}

CArmy* RaiseNativeUprising(CProvince& province, bool notify, int32_t factor) {
    CCountry* natives = FindNativesCountry();
    if (!natives) return nullptr;
    int64_t strength = GetNativeUprisingStrength(province.GetNativeSize().GetRaw(), factor);
    const CProvinceTemplate* shape = province.GetTemplate();
    const CNativeType* nativeType = shape ? shape->GetNativeType() : nullptr;
    const CSubUnitDefinition* unitType = nativeType ? nativeType->GetUnitType() : nullptr;
    // The last check before anything is created: a null answer leaves the natives in the province
    // as they were.
    if (!unitType || !unitType->IsValid()) return nullptr;

    auto owned = std::make_unique<CArmy>();
    CArmy* army = owned.get();
    army->SetId(GetRebelManager().NewRebelId());
    army->SetName(LocaliseMessageKey("NATIVE_UPRISING"));
    natives->AddUnit(std::move(owned));
    army->SetLocation(&province);
    const std::string regimentName = province.GetName() + " " + LocaliseMessageKey("NATIVE_REG_NAME");
    const CFixedPoint morale = natives->GetLandMorale();
    // A strength of 2500 makes regiments of 1000, 1000 and 500. The strength is at least 100, so
    // the army gets at least one regiment.
    while (strength > 0) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(GetRebelManager().NewRebelId());
        regiment->SetStrength(CFixedPoint(static_cast<int32_t>(std::min<int64_t>(strength, kNativeRegimentStrength))));
        regiment->SetName(regimentName);
        regiment->SetType(unitType);
        regiment->SetHome(&province);
        regiment->SetMorale(morale);
        army->AddSubUnit(std::move(regiment));
        strength -= kNativeRegimentStrength;
    }
    // The natives are now the army; with the size at 0, the monthly check passes this province
    // over.
    province.SetNativeSize(CFixedPoint(0), false);
    if (CCombatManager* combats = GetGameCombatManager()) combats->HandleUnitInProvince(*army, province);
    if (notify) TellNativeUprising(province);
    return army;
}

void CheckNativeUprisings() {
    CMap* map = GetMap();
    if (!map) return;
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* province = map->GetMapProvince(id);
        if (!province || province->GetNativeSize() <= CFixedPoint(0) || !province->GetOwnerTag().IsValid()) continue;
        const int32_t threshold =
            GetNativeUprisingThreshold(province->GetNativeHostileness(), province->GetNativeFerocity());
        const int32_t range =
            IsComputerControlled(province->GetOwnerTag().GetIndex()) ? kNativeComputerRange : kNativeHumanRange;
        // The draw is made even when the threshold is 0 or less. A threshold of 25 means 0.25% for
        // a computer's province and 1.25% for a human's.
        if (GetRandom(kNativeUprisingCaller) % range < threshold) RaiseNativeUprising(*province, true, 1);
    }
}
