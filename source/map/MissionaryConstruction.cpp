// A missionary converting a province.
#include <cmath>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "gui/TooltipData.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The random caller of the missionaries' draws.
constexpr int32_t kMissionaryRandomCaller = 10;

}  // namespace

int32_t CMissionaryConstruction::GetType() const { return KW_MISSIONARY_CONSTRUCTION; }

// The figure's name is the religion group's name plus "_missionary"; without a country, religion
// or group it is the bare suffix.
bool CMissionaryConstruction::CreateMapObject() {
    const CCountry* country = ::GetCountry(GetCountry());
    const CReligion* religion = country ? country->GetReligion() : nullptr;
    const CReligionGroup* group = religion ? religion->GetGroup() : nullptr;
    ShowMapFigure((group ? group->GetName() : std::string()) + "_missionary", false);
    return true;
}

// Answers true when the province is converted or there is nothing to convert, and false when a
// draw fails.
bool CMissionaryConstruction::OnComplete() {
    CProvince* province = GetProvince();
    CCountry* country = ::GetCountry(GetCountry());
    if (!province || !country) return true;
    if (province->GetReligion() == country->GetReligion()) return true;
    // The yearly chance in thousandths.
    const CFixedPoint scaled = FixedTimesFloat(GetMissionaryChance(*country, *province), 1000.0f);
    // A chance of 0.050 scales to 50.000, raw 50000, and so to a limit of 50: draws 0 to 49 of
    // 1000 pass. With the second draw that makes 0.05 / 365, about 0.00014, for one call.
    const int32_t limit = static_cast<int32_t>(std::nearbyint(static_cast<double>(scaled.GetRaw()) / 1000.0));
    // Spread over the year: a passing first draw and one day in 365.
    if (GetRandom(kMissionaryRandomCaller) % 1000 >= limit) return false;
    // This draw is made only after the first has passed, so merging or swapping the two would
    // change how many numbers are taken from the random source.
    if (GetRandom(kMissionaryRandomCaller) % 365 != 0) return false;
    if (IsPlayerCountry(province->GetOwnerTag())) {
        MessageParameterList parameters;
        AppendTradeTextParameters(parameters);
        parameters.Append({"PROV", province->GetName()});
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_GOV")});
        ShowMessage(
            CMessage(FindMessageType("MISSSUCC"), parameters, province->GetOwnerTag(), province, CCountryTag()));
    }
    // Must come before SetReligion: the test is about the religion being replaced. Only if that
    // one can be annexed does the culture change too.
    if (const CReligion* current = province->GetReligion(); current && current->CanBeAnnexed())
        province->SetCulture(country->GetPrimaryCulture(), true);
    province->SetReligion(country->GetReligion(), true);
    return true;
}

STooltipData CMissionaryConstruction::GetTooltip(const CProvince*) const {
    const CProvince* province = GetProvince();
    const CCountry* country = ::GetCountry(GetCountry());
    const CFixedPoint chance = country && province ? GetMissionaryChance(*country, *province) : CFixedPoint(0);
    TextSubstitutionList text = GetText(MakeSourceLocation("missionaryconstruction", 70), "MIS_CONST_TIP");
    // Turns the chance into a percentage: raw 50 (0.050) becomes raw 5000, or 5.000. The product
    // is taken in 64 bits so that it can't overflow.
    text.AddString("CHANCE",
                   FixedPointToStringFixed(
                       CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(chance.GetRaw()) * 100000 / 1000)), 1));
    const CReligion* religion = country ? country->GetReligion() : nullptr;
    text.AddString("RELIGION", religion ? religion->GetDisplayName() : std::string());
    STooltipData tooltip;
    tooltip.header = FormatText(text, GetSettings().GetTextVariantKey());
    return tooltip;
}
