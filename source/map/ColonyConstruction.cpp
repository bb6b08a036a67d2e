// Colonists on their way, and the colony they found.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "gui/TooltipData.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/NativeUprising.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "map/TradeManagement.h"
#include "military/PathFind.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/TradeGoods.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// The random caller of the colonists' draws.
constexpr int32_t kColonyRandomCaller = 9;
// The gameplay option that scales a new colony's settlers.
constexpr int32_t kColonistsOption = 7;
// Our own key for the success message's "FAILED" field.
const char* const kColonySuccessKey = "COLONISATION_SUCCESS_NOTE";

// The point the walk aims at in a province: where its map objects stand.
SPixel ColonyObjectPoint(const CProvince& province) {
    const CProvinceTemplate* t = province.GetTemplate();
    return t ? t->GetUnitPosition() : SPixel{};
}

// Where the province's map object lies on the map: what the walker's
// position in that province is measured from.
SPixel ColonyOriginPoint(const CProvince& province) {
    const CProvinceTemplate* t = province.GetTemplate();
    return t ? t->GetPixelOrigin() : SPixel{};
}

void PlayColonySound(const char* name) {
    // A sound that is already playing is left to finish and is not started again.
    const int32_t sound = FindSound(name, true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

std::string LocalisedColonyText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("colonyconstruction", 70), key), GetSettings().GetTextVariantKey());
}

// The type of a colony message, shown as the new-colony dialog.
const CMessageType* ColonyMessageType(const char* name) {
    // The popup kind is set on the handler's own type object, so it stays set for later messages
    // of that type. A name the handler does not find goes through FindMessageType and keeps its
    // kind.
    CMessageType* type = GetMessageHandler()->Find(name);
    if (!type) return FindMessageType(name);
    type->SetPopupKind(CMessageType::POPUP_NEW_COLONY);
    return type;
}

}  // namespace

CColonyConstruction::CColonyConstruction() = default;

// The country is handed a pointer to this object and the map may show its walker, so both must be
// withdrawn before it goes. After OnComplete both calls do nothing.
CColonyConstruction::~CColonyConstruction() {
    RemoveWalker();
    LeaveColoniesUnderWay();
}

void CColonyConstruction::LeaveColoniesUnderWay() {
    // The flag remembers that CreateMapObject listed this colony, so it is removed once at most
    // and not at all if it was never listed.
    if (!m_listedUnderWay) return;
    m_listedUnderWay = false;
    if (CCountry* country = ::GetCountry(GetCountry())) country->RemoveColonyUnderWay(this);
}

int32_t CColonyConstruction::GetType() const { return KW_COLONY_CONSTRUCTION; }

// The share of the journey, in percent, that one path province takes, rounded to the nearest: 3
// provinces give 33. The floor of 1 matters from 201 provinces on, where rounding gives 0 and
// DailyUpdate would divide by zero.
int32_t CColonyConstruction::LegLength(int32_t provinces) {
    if (provinces <= 0) return 100;
    return std::max(1, static_cast<int32_t>(100.0 / provinces + 0.5));
}

// Turns percent of progress into a path step. With 3 provinces a leg is 33 percent, so 70 gives
// step 2, while 99 gives 3, one past the last index; callers must check the result against the
// path size. With 200 provinces, 70 gives step 140.
int32_t CColonyConstruction::LegOfProgress(int32_t progress, int32_t provinces) {
    if (provinces <= 0) return 0;
    // Over 100 provinces a leg is less than a percent: 100 / n would be 0.
    if (provinces > 100) return static_cast<int32_t>(static_cast<int64_t>(progress) * provinces / 100);
    return progress / (100 / provinces);
}

bool CColonyConstruction::CreateMapObject() {
    CProvince* target = GetProvince();
    // An order without an origin, new or loaded, starts at its own target.
    if (!m_origin) m_origin = target;
    // An order without a figure is not listed with the country either, and a missing target is not
    // reported as a failure.
    if (m_noFigure || !target) return true;
    if (CCountry* country = ::GetCountry(GetCountry())) {
        country->AddColonyUnderWay(this);
        m_listedUnderWay = true;
    }
    ShowMapFigure("build_colony");
    SPixel position;
    MapObjectPosition(*m_origin, position.x, position.y);
    if (!m_hasWalker) {
        m_hasWalker = true;
        m_walkerProvince = m_origin;
    }
    m_legBase = ColonyOriginPoint(*m_origin);
    // Start and end are the same point for now, so the figure stands still at the origin if no
    // path is found.
    m_legStart = m_legEnd = position;
    m_legFraction = 0.0f;
    m_heading = 0.0f;
    PlaceWalker();
    m_path.clear();
    if (CPathFind::FindColonistPath(GetCountry(), m_origin->GetId(), target->GetId(), m_path) && !m_path.empty()) {
        const CProvince* first = ::GetProvince(m_path.front());
        if (first) {
            // Leg points are measured from the pixel origin of the province the leg starts in. An
            // end at 520, 300 with an origin at 500, 280 is stored as 20, 20.
            const SPixel end = ColonyObjectPoint(*first);
            const SPixel origin = ColonyOriginPoint(*m_origin);
            m_legEnd = {end.x - origin.x, end.y - origin.y};
        }
        // The first leg, from the origin to the first path province, has just been set by hand, so
        // only its heading is still to be worked out.
        StartLeg(-1);
        // Brings the walker up to the progress already made, which matters for an order whose
        // start date lies in the past.
        DailyUpdate(GetCurrentGameDate());
    } else {
        // An empty path makes DailyUpdate stop before it moves anything.
        m_path.clear();
    }
    return true;
}

// Leg `step` runs from path province step - 1 to path province step; -1 only
// turns the walker towards the leg already set.
void CColonyConstruction::StartLeg(int32_t step) {
    if (step >= 0) {
        const int32_t n = static_cast<int32_t>(m_path.size());
        // Keeps both indices inside the path. Of 4 provinces, step 3 runs from index 2 to index 3,
        // and a step of 0 is treated as 1. With a single province both ends are index 0. The path
        // must not be empty here.
        const int32_t cur = std::clamp(step, 1, std::max(1, n - 1));
        CProvince* a = ::GetProvince(m_path[static_cast<size_t>(cur - 1)]);
        const CProvince* b = ::GetProvince(m_path[static_cast<size_t>(std::min(cur, n - 1))]);
        // If either province is missing, the previous leg and its heading stay as they are.
        if (!a || !b) return;
        if (m_hasWalker) m_walkerProvince = a;
        m_legBase = ColonyOriginPoint(*a);
        MapObjectPosition(*a, m_legStart.x, m_legStart.y);
        const SPixel end = ColonyObjectPoint(*b);
        const SPixel origin = ColonyOriginPoint(*a);
        m_legEnd = {end.x - origin.x, end.y - origin.y};
        // DailyUpdate only ever raises the fraction, so a new leg has to start again from 0.
        m_legFraction = 0.0f;
    }
    // A leg across the map's seam goes the short way round.
    if (const CMap* map = GetMap()) {
        const int32_t width = map->GetWidth();
        if (width < m_legStart.x - m_legEnd.x)
            m_legEnd.x += width;
        else if (m_legStart.x - m_legEnd.x < -width)
            m_legEnd.x -= width;
    }
    // The y difference is taken start minus end and the x difference end minus start, then half a
    // turn is subtracted. A leg straight towards larger x gives 0 and so a heading of about -3.14,
    // one towards smaller x gives about 0.
    m_heading = static_cast<float>(
        std::atan2(static_cast<double>(m_legStart.y - m_legEnd.y), static_cast<double>(m_legEnd.x - m_legStart.x)) -
        3.1415927);
}

// Turns the days passed into a percentage, the percentage into a leg and a fraction of that leg,
// and places the walker there. CreateMapObject also calls it, to set the starting position.
void CColonyConstruction::DailyUpdate(const CKT7Date& today) {
    CConstruction::DailyUpdate(today);
    const int32_t total = GetTotalDays();
    // 10 days out of 40 give 25. A journey of no days counts as complete, which also avoids
    // dividing by zero.
    const int32_t p = total == 0
                          ? 100
                          : static_cast<int32_t>(
                                static_cast<double>(DaysSinceStart(today)) / static_cast<double>(total) * 100.0 + 0.5);
    const int32_t n = static_cast<int32_t>(m_path.size());
    // The figure moves only when the whole percentage changes or a refresh has been asked for.
    if (n == 0 || (p == m_shownProgress && !NeedsRefresh())) return;
    ClearRefresh();
    const int32_t step = LegOfProgress(p, n);
    // The step can equal the path size near the end, and then the last leg is kept.
    if (step != m_reachedStep && step < n) {
        // The reached step never falls, so the walker is not sent back to an earlier leg.
        m_reachedStep = std::max(m_reachedStep, step);
        StartLeg(m_reachedStep);
    }
    const int32_t g = LegLength(n);
    // With 4 provinces a leg is 25 percent: at 60 the step is 2, the remainder 10 and the fraction
    // 0.4.
    const int32_t r = p % g;
    // At 100 percent the remainder with 4 provinces is 0 again. Keeping the larger fraction stops
    // the walker from jumping back to the start of its last leg.
    m_legFraction = std::max(m_legFraction, static_cast<float>(r) / static_cast<float>(g));
    PlaceWalker();
    if (p >= m_shownProgress) m_shownProgress = p;
}

void CColonyConstruction::PlaceWalker() {
    if (!m_hasWalker || !m_walkerProvince) return;
    const float x = static_cast<float>(m_legStart.x) + static_cast<float>(m_legEnd.x - m_legStart.x) * m_legFraction;
    const float y = static_cast<float>(m_legStart.y) + static_cast<float>(m_legEnd.y - m_legStart.y) * m_legFraction;
    bool walking = true;
    if (const CMap* map = GetMap()) {
        // The terrain lookup works in whole map coordinates, so the leg's base is added and the
        // sum rounded.
        const CTerrain* terrain = map->GetTerrainAt(static_cast<int32_t>(static_cast<float>(m_legBase.x) + x + 0.5f),
                                                    static_cast<int32_t>(static_cast<float>(m_legBase.y) + y + 0.5f));
        // The figure walks unless the terrain under it is known to be water.
        walking = !(terrain && terrain->IsWater());
    }
    if (CGraphicalMap* graphicalMap = GetGraphicalMap())
        graphicalMap->PlaceWalker(*this, *m_walkerProvince, x, y, m_heading, walking);
}

void CColonyConstruction::RemoveWalker() {
    // Can be called repeatedly: OnComplete and the destructor both do so.
    if (!m_hasWalker) return;
    if (CGraphicalMap* graphicalMap = GetGraphicalMap()) graphicalMap->RemoveWalker(*this);
    m_hasWalker = false;
    m_walkerProvince = nullptr;
}

// Settles the colonists' fate with one draw. A failure may rouse the natives; a success founds or
// enlarges the colony and then refreshes what depends on it. It returns true on each path,
// failures included.
bool CColonyConstruction::OnComplete() {
    // The walker and the listing go first, so they are cleared even when the province or the owner
    // is missing.
    RemoveWalker();
    LeaveColoniesUnderWay();
    CProvince* province = GetProvince();
    CCountry* owner = ::GetCountry(GetCountry());
    if (!province || !owner) return true;
    const CCountryTag tag = GetCountry();
    const bool player = IsPlayerCountry(tag);

    MessageParameterList parameters;
    AppendTradeTextParameters(parameters);
    parameters.Append({"PROV", province->GetName()});

    // The draw is made whatever the outcome, so every machine draws alike.
    const int64_t chance = GetColonistChance(*owner, *province).GetRaw();
    // The chance is a fraction in thousandths: 350 raw, or 0.350, becomes 35 percent. The product
    // is formed in 64 bits.
    const int64_t percent = chance * 100000 / 1000 / 1000;
    const int32_t roll = GetRandom(kColonyRandomCaller) % 100;
    // An order without a figure succeeds whatever the roll.
    if (!(roll < percent || m_noFigure)) {
        if (player) {
            PlayColonySound("colonisationfailure");
            AddColonyParameters(parameters);
            parameters.Append({"SUCCEDED", LocalisedColonyText("COLONISATION_FAILED")});
            // The popup's buttons go to the province or send the next colonist.
            GetMessageHandler()->ShowMessage(
                CMessage(ColonyMessageType("COLFAIL"), parameters, tag, province, CCountryTag()),
                GotoOrColonizeMessageProvince);
        }
        // The larger divisor makes an uprising rarer for computer-controlled countries, as the
        // same hostileness is set against remainders of up to 199 and not 19.
        const int32_t divisor = IsComputerControlled(tag.GetIndex()) ? 200 : 20;
        // Natives rise only where some are left and the province has units or an owner. The second
        // draw is taken only then.
        if ((!province->GetUnits().IsEmpty() || province->HasOwner()) && province->GetNativeSize() > CFixedPoint(0)) {
            if (GetRandom(kColonyRandomCaller) % divisor < province->GetNativeHostileness())
                RaiseNativeUprising(*province, true, 1);
        }
        return true;
    }

    const CKT7Date& today = GetCurrentGameDate();
    // Only the first settlement changes the owner, earns prestige and joins the province to a
    // centre of trade. Later colonists just add to the population.
    if (!province->HasOwner()) {
        province->SetOwner(tag, today, true, false);
        CountGameRun(EGameRunCount::ColoniesFounded);
        // One hundredth of the base tax: a tax of 3.000 is 3000 raw and gives 30 raw, or 0.030
        // prestige.
        owner->ChangePrestige(
            CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(province->GetBaseTax().GetRaw()) * 10 / 1000)));
        if (CTradeManagement* trade = GetTradeManagement()) trade->AssignProvinceToCenter(*province);
        // The neighbours' modifiers are updated only after the new owner is in place.
        if (const CProvinceTemplate* t = province->GetTemplate())
            for (int32_t i = 0; i < t->GetNumNeighbors(); ++i)
                if (CProvince* neighbour = ::GetProvince(t->GetNeighbor(i))) neighbour->UpdateModifiers();
    }
    // Asked before the settlers are added, so the group that turns the colony into a city still
    // brings its owner's culture and religion. An existing city keeps its own.
    if (!province->IsCity()) {
        if (province->GetCulture() != owner->GetPrimaryCulture())
            province->SetCulture(owner->GetPrimaryCulture(), true);
        if (province->GetReligion() != owner->GetReligion()) province->SetReligion(owner->GetReligion(), true);
    }
    // Each option step is worth 100 settlers in thousandths: option 0 gives 100, option 2 gives
    // 300. The clamp is applied before the value is narrowed to 32 bits.
    const int64_t settlers = (static_cast<int64_t>(GetGameplayOption(kColonistsOption)) + 1) * 100000;
    province->ChangeCitySize(
        CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(settlers, 0, CProvince::kMaxCitySize))));
    // Asked again after the growth, because this may be the moment the colony becomes a city. The
    // natives are absorbed while their number is still set, and only then cleared.
    if (province->IsCity() && province->GetNativeSize() > CFixedPoint(0)) {
        province->AbsorbNatives();
        province->SetNativeSize(CFixedPoint(0), true);
    }
    const bool discoveryOn = IsDiscoveryOn();
    if (const CPort* port = province->GetPort(); port && province->HasOwner()) {
        CProvince* sea = ::GetProvince(port->GetSeaProvince());
        // The sea outside the port is discovered only if the country does not know it yet.
        if (sea && discoveryOn && !sea->IsDiscoveredBy(tag)) sea->Discover(tag, today, true, player);
    }
    const CProvinceTemplate* t = province->GetTemplate();
    if (t && IsComputerControlled(tag.GetIndex())) {
        for (int32_t i = 0; i < t->GetNumNeighbors(); ++i) {
            CProvince* neighbour = ::GetProvince(t->GetNeighbor(i));
            const CProvinceTemplate* nt = neighbour ? neighbour->GetTemplate() : nullptr;
            // Computer-controlled countries also discover the neighbouring land provinces that
            // have no port sea.
            if (nt && neighbour->IsLand() && nt->GetPortSeaProvinceId() == 0 && discoveryOn &&
                !neighbour->IsDiscoveredBy(tag))
                neighbour->Discover(tag, today, true, false);
        }
    }
    if (t) {
        for (int32_t i = 0; i < t->GetNumNeighbors(); ++i) {
            const CProvince* neighbour = ::GetProvince(t->GetNeighbor(i));
            // Counted per province and not per country: an owner of three neighbouring provinces
            // is charged 1 point three times.
            if (neighbour && neighbour->HasOwner()) owner->ChangeRelation(neighbour->GetOwnerTag(), CFixedPoint(-1000));
        }
    }
    province->UpdateModifiers();
    owner->RebuildModifiers();
    // Runs last, over each country and not just the owner. Index 0 is left out.
    if (const CCountryDatabase* countries = GetCountryDatabase())
        for (int32_t i = 1; i < countries->GetCount(); ++i)
            if (CCountry* country = countries->GetCountryByIndex(i)) country->UpdateProvinceTotals();
    // The parameters are filled in after the founding, so the message shows the province as it now
    // is.
    if (player && !m_noFigure) {
        AddColonyParameters(parameters);
        parameters.Append({"FAILED", LocalisedColonyText(kColonySuccessKey)});
        PlayColonySound("colonisationsuccess");
        const CMessageType* type = ColonyMessageType("COLSUCCESS");
        parameters.Append({"SUCCEDED", LocalisedColonyText("COLONISATION_SUCCEDED")});
        GetMessageHandler()->ShowMessage(CMessage(type, parameters, tag, province, CCountryTag()),
                                         GotoOrColonizeMessageProvince);
    }
    return true;
}

// Fills in the province details shared by the success and failure messages. Without a province
// nothing is added; without an owner the chance, cost and time are computed as zero.
void CColonyConstruction::AddColonyParameters(MessageParameterList& parameters) const {
    const CProvince* province = GetProvince();
    const CCountry* owner = ::GetCountry(GetCountry());
    if (!province) return;
    const bool city = province->IsCity();
    const CFixedPoint chance = owner ? GetColonistChance(*owner, *province) : CFixedPoint(0);
    const CFixedPoint cost = owner ? GetColonizationCost(*owner, *province) : CFixedPoint(0);
    const int32_t days = owner ? GetColonistTravelTime(*owner, *province) : 0;
    const int64_t chancePercent = static_cast<int64_t>(chance.GetRaw()) * 100;
    // A city shows dashes, as there is nothing left to colonise. Otherwise a chance of 350 raw
    // becomes 35000, which prints as 35%.
    parameters.Append(
        {"CHANCE", city ? "-" : FixedPointToStringFixed(CFixedPoint(static_cast<int32_t>(chancePercent)), 0) + "%"});
    parameters.Append({"COST", city ? "-" : FixedPointToStringFixed(cost, 1)});
    parameters.Append({"TIME", city ? "-" : FixedPointToStringFixed(CFixedPoint(days * 1000), 0)});
    parameters.Append({"PROVINCE_ID", IntToString(province->GetId())});
    // One unit of native size stands for 100 people: 5000 raw, or 5.000, is shown as 500.
    const double natives = static_cast<double>(province->GetNativeSize().GetRaw()) * 100.0 / 1000.0;
    parameters.Append({"PROVINCETEXT_NATIVES", FloatToStringFixed(static_cast<float>(natives), 0)});
    parameters.Append({"PROVINCETEXT_AGGRESSIVENESS", IntToString(province->GetNativeHostileness())});
    parameters.Append({"PROVINCETEXT_FEROCITY", IntToString(province->GetNativeFerocity())});
    parameters.Append({"PROVINCETEXT_GROWTH", FixedPointToStringFixed(province->GetCitySize(), 0)});
    // The supply limit is the one that applies to the player's country, whoever owns the colony.
    const CCountry* player = GetCountryDatabase()->GetCountryByIndex(GetPlayerCountryIndex());
    parameters.Append(
        {"PROVINCETEXT_SUPPLYLIMIT_VALUE",
         FixedPointToStringFixed(province->GetSupplyLimit(player ? player->GetTag() : CCountryTag()), 1)});
    parameters.Append(
        {"PROVINCETEXT_MAXATTRITION_VALUE", FloatToStringFixed(static_cast<float>(province->GetMaxAttrition()), 1)});
    const CCulture* culture = province->GetCulture();
    parameters.Append({"PROVINCETEXT_CULTURE_VALUE", culture ? culture->GetName() : std::string()});
    parameters.Append({"PROVINCETEXT_TAX_VALUE", FixedPointToStringFixed(province->GetBaseTax(), 2)});
    const CFixedPoint production = province->GetManufactoryIncome() + province->GetProductionIncome();
    parameters.Append({"PROVINCETEXT_PRODUCTION_VALUE", FixedPointToStringFixed(production, 2)});
    parameters.Append(
        {"PROVINCETEXT_TOTALINCOME_LABEL", FixedPointToStringFixed(production + province->GetTaxIncome(), 2)});
    const CTradeGoods* goods = province->GetTradeGoods();
    parameters.Append(
        {"PROVINCETEXT_RESOURCE_PRICE_VALUE", FixedPointToStringFixed(goods ? goods->GetPrice() : CFixedPoint(0), 1)});
    parameters.Append({"PROVINCETEXT_RESOURCE_TRADE_VALUE", FixedPointToStringFixed(province->GetTradeValue(), 1)});
    parameters.Append({"RESOURCE_ICON", IntToString(goods ? goods->GetIndex() : 0)});
    parameters.Append({"TITLE", province->GetName()});
}

void CColonyConstruction::WriteMembers(CWriter& writer) const {
    CConstruction::WriteMembers(writer);
    // Without an origin the target is saved in its place, which matches what CreateMapObject falls
    // back to.
    const CProvince* origin = m_origin ? m_origin : GetProvince();
    if (origin) writer.WriteInt(KW_FROM, origin->GetId());
}

void CColonyConstruction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_FROM) {
        CConstruction::ReadToken(reader, keyId);
        return;
    }
    // A bad origin is harmless: the colonists start at their target.
    int32_t id = 0;
    const CMap* map = GetMap();
    // Accepts ids from 1 up to one below the province count. Anything else leaves the origin null
    // until CreateMapObject replaces it with the target.
    m_origin = reader.ReadInt(id) && map && id > 0 && id < map->GetProvinceCount() ? ::GetProvince(id) : nullptr;
}

// Over the target the tip gives the chance and the date. Anywhere else, or with no province under
// the pointer, it gives the date and the destination.
STooltipData CColonyConstruction::GetTooltip(const CProvince* pointedAt) const {
    const auto variant = GetSettings().GetTextVariantKey();
    const CProvince* target = GetProvince();
    const CCountry* owner = ::GetCountry(GetCountry());
    STooltipData tooltip;
    if (pointedAt && pointedAt == target) {
        TextSubstitutionList text = GetText(MakeSourceLocation("colonyconstruction", 300), "COL_CONST_TIP");
        const CFixedPoint chance = owner ? GetColonistChance(*owner, *target) : CFixedPoint(0);
        // Multiplied by 100 to read as a percentage: 350 raw is shown as 35.00.
        text.AddString("CHANCE", FixedPointToStringFixed(CFixedPoint(chance.GetRaw() * 100), 2));
        text.AddString("DATE", GetCompletionDate().ToDisplayString());
        tooltip.header = FormatText(text, variant);
    } else {
        TextSubstitutionList text = GetText(MakeSourceLocation("colonyconstruction", 306), "COL_CONST_TIP_FROM_SHIP");
        text.AddString("DATE", GetCompletionDate().ToDisplayString());
        text.AddString("LOCATION", target ? target->GetName() : std::string());
        tooltip.header = FormatText(text, variant);
    }
    // Both kinds of tip end with a line naming the colonists' country.
    TextSubstitutionList origin = GetText(MakeSourceLocation("colonyconstruction", 311), "COL_ORIG");
    origin.AddString("COUNTRY", GetCountry().GetName());
    tooltip.header += "\n" + FormatText(origin, variant);
    return tooltip;
}
