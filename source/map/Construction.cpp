/*
 * Runs the dated work of a province, from creation or loading to completion and deletion. Two
 * dates give a construction its length and percentage, which also feeds its bar on the graphical
 * map when there is one. Loading collects a first fault instead of stopping, then derives the
 * unsaved length and progress once all keys are read. The province holds raw pointers it owns, and
 * its daily walk completes, advances or postpones each entry. Because a completion can destroy
 * constructions during that walk, removed ones are parked in a retired list and deleted only once
 * the list is unlocked. Questions about a country pass through one shared set of replaceable
 * queries.
 */
#include "map/Construction.h"

#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "gui/TooltipData.h"
#include "map/ConstructionKinds.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/GameView.h"
#include "rules/UnitType.h"
#include "system/Log.h"

// --- the country queries ---------------------------------------------------------------

namespace {

// Shared by the whole program. An empty function here means the country itself answers, so a
// replacement stays in force until it is overwritten or the set is reset.
SConstructionQueries g_constructionQueries;

}  // namespace

// Merges field by field: setting only navalMorale leaves an earlier colonistChance replacement in
// place. Passing an empty set therefore undoes nothing; only ResetConstructionQueries does.
void SetConstructionQueries(const SConstructionQueries& queries) {
    if (queries.colonistChance) g_constructionQueries.colonistChance = queries.colonistChance;
    if (queries.missionaryChance) g_constructionQueries.missionaryChance = queries.missionaryChance;
    if (queries.colonizationCost) g_constructionQueries.colonizationCost = queries.colonizationCost;
    if (queries.colonistTravelTime) g_constructionQueries.colonistTravelTime = queries.colonistTravelTime;
    if (queries.colonistDistance) g_constructionQueries.colonistDistance = queries.colonistDistance;
    if (queries.navalMorale) g_constructionQueries.navalMorale = queries.navalMorale;
    if (queries.regimentName) g_constructionQueries.regimentName = queries.regimentName;
    if (queries.unitName) g_constructionQueries.unitName = queries.unitName;
}

void ResetConstructionQueries() { g_constructionQueries = SConstructionQueries(); }

// An injected query wins and receives the province itself; the fallback passes the country just
// the province id. The wrappers below make the same choice.
CFixedPoint GetColonistChance(const CCountry& country, const CProvince& province) {
    return g_constructionQueries.colonistChance ? g_constructionQueries.colonistChance(country, province)
                                                : country.GetColonistChance(province.GetId());
}

CFixedPoint GetMissionaryChance(const CCountry& country, const CProvince& province) {
    return g_constructionQueries.missionaryChance ? g_constructionQueries.missionaryChance(country, province)
                                                  : country.GetMissionaryChance(province.GetId());
}

CFixedPoint GetColonizationCost(const CCountry& country, const CProvince& province) {
    return g_constructionQueries.colonizationCost ? g_constructionQueries.colonizationCost(country, province)
                                                  : country.GetColonizationCost(province.GetId());
}

int32_t GetColonistTravelTime(const CCountry& country, const CProvince& province) {
    return g_constructionQueries.colonistTravelTime ? g_constructionQueries.colonistTravelTime(country, province)
                                                    : country.GetColonistTravelTime(province.GetId());
}

CFixedPoint GetColonistDistance(const CCountry& country, const CProvince& province) {
    return g_constructionQueries.colonistDistance ? g_constructionQueries.colonistDistance(country, province)
                                                  : country.GetDistanceFromCapital(province.GetId());
}

CFixedPoint GetCountryNavalMorale(const CCountry& country) {
    return g_constructionQueries.navalMorale ? g_constructionQueries.navalMorale(country) : country.GetNavalMorale();
}

std::string GenerateRegimentName(CCountry& country, const CSubUnitDefinition& type, const CProvince& home,
                                 bool mercenary) {
    if (g_constructionQueries.regimentName) return g_constructionQueries.regimentName(country, type, home, mercenary);
    return country.GenerateRegimentName(type, &home, mercenary);
}

std::string GenerateUnitName(CCountry& country, bool naval, const CProvince& province) {
    if (g_constructionQueries.unitName) return g_constructionQueries.unitName(country, naval, province);
    return country.GenerateUnitName(naval, province.GetId());
}

bool IsPlayerCountry(const CCountryTag& tag) {
    // A negative player index must match no tag, hence the test before the comparison.
    const int32_t player = GetPlayerCountryIndex();
    return player >= 0 && tag.GetIndex() == player;
}

// --- the base ----------------------------------------------------------------------------

CConstruction::CConstruction() = default;

// The map is handed this object as the key of its figure, so the figure has to go before the
// object does.
CConstruction::~CConstruction() { RemoveMapFigure(); }

void CConstruction::WriteMembers(CWriter& writer) const {
    writer.WriteObject(KW_START_DATE, m_start);
    writer.WriteObject(KW_DATE, m_completion);
    if (m_country.GetIndex() != 0 && !m_country.IsNone()) writer.WriteString(KW_COUNTRY, m_country.GetText());
}

void CConstruction::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DATE: reader.ReadDate(m_completion); return;
        case KW_START_DATE: reader.ReadDate(m_start); return;
        case KW_COUNTRY: {
            std::string text;
            if (!reader.ReadString(text)) return;
            const CCountryDatabase* countries = GetCountryDatabase();
            // The tag is stored even when the lookup fails; the fault recorded next, not the tag,
            // is what marks the construction as unusable.
            m_country = countries ? countries->FindTag(text) : CCountryTag();
            if (m_country.GetIndex() == 0) SetLoadFault("country '" + text + "' names no country");
            return;
        }
        default:
            // Keys of later versions are passed over, a block value whole.
            reader.SkipBlock();
            return;
    }
}

// Runs after all keys because the length needs both dates, which may come in either order. A bad
// date records a fault but does not stop the rest.
void CConstruction::OnReadDone() {
    // A binary date may hold any count; one before year 0 or past the
    // calendar's exact years would not even read back from its own text.
    for (const CKT7Date* date : {&m_start, &m_completion})
        if (date->GetYear() < 0 || date->GetYear() > CGregorianDate::kMaxYear)
            SetLoadFault("date outside the calendar");
    m_readDone = true;
    m_refresh = true;
    // Passing the members back in changes neither date; the call is made for the length and
    // progress, which are not saved.
    SetDates(m_start, m_completion);
}

// From day 364 of 1444 to day 2 of 1445 this gives 365 + 2 - 364 = 3. A date before the start
// gives a negative count.
int32_t CConstruction::DaysSinceStart(const CKT7Date& date) const {
    return (date.GetYear() - m_start.GetYear()) * 365 + date.GetDayOfYear() - m_start.GetDayOfYear();
}

void CConstruction::SetDates(const CKT7Date& start, const CKT7Date& completion) {
    m_start = start;
    m_completion = completion;
    // Measured from m_start, so the new start must already be stored, and DailyUpdate in turn
    // divides by this length.
    m_totalDays = DaysSinceStart(completion);
    DailyUpdate(GetCurrentGameDate());
}

// The division is done in double because whole numbers would give 0 until the last day; the cast
// then drops the fraction. With 30 of 120 days passed the progress is 25, with 1 of 3 it is 33.
// Kinds that override this also run their own version when SetDates calls it.
void CConstruction::DailyUpdate(const CKT7Date& today) {
    const int32_t elapsed = DaysSinceStart(today);
    // A construction of no days is done as soon as it exists.
    m_progress = m_totalDays == 0
                     ? 100
                     : static_cast<int32_t>(static_cast<double>(elapsed) / static_cast<double>(m_totalDays) * 100.0);
    if (CGraphicalMap* graphicalMap = GetGraphicalMap(); graphicalMap && m_hasBar)
        graphicalMap->SetBarValue(*this, static_cast<uint16_t>(m_progress));
}

// Moving both dates keeps the length, so m_totalDays stays valid without being recomputed. As
// today also moves on by one, the days elapsed, and with them the progress, stand still.
void CConstruction::PostponeOneDay() {
    m_start.AddDays(1);
    m_completion.AddDays(1);
}

void CConstruction::SetProvince(CProvince* province) {
    // Must be stored first: ShowMapFigure shows nothing while there is no province.
    m_province = province;
    CreateMapObject();
}

STooltipData CConstruction::GetTooltip(const CProvince*) const {
    STooltipData tooltip;
    tooltip.header = m_completion.ToString();
    return tooltip;
}

bool CConstruction::Select(CSelection& selection) {
    selection.Unlink(*this);
    SetSelected(false);
    return false;
}

void CConstruction::ShowMapFigure(const std::string& figureType, bool withBar) {
    // Comes before the province test, so an old figure disappears even when no new one can be
    // shown.
    RemoveMapFigure();
    if (!m_province) return;
    int32_t x = 0;
    int32_t y = 0;
    MapObjectPosition(*m_province, x, y);
    // Shifts the figure in two steps: from an offset of (10, 20) a military construction lands at
    // (9, 20) and any other kind at (8, 21).
    x -= 1;
    if (!IsMilitary()) {
        x -= 1;
        y += 1;
    }
    if (CGraphicalMap* graphicalMap = GetGraphicalMap())
        graphicalMap->ShowFigure(*this, figureType, *m_province, x, y, withBar);
    // Set even without a graphical map; RemoveMapFigure looks for the map again and merely clears
    // the flags if there is none.
    m_hasFigure = true;
    m_hasBar = withBar;
    // A new bar gets the current progress at once, since it may have been computed before the
    // figure existed and would otherwise not show until the next DailyUpdate.
    if (CGraphicalMap* graphicalMap = GetGraphicalMap(); graphicalMap && m_hasBar)
        graphicalMap->SetBarValue(*this, static_cast<uint16_t>(m_progress));
}

void CConstruction::MapObjectPosition(const CProvince& province, int32_t& x, int32_t& y) {
    // Zeroed first so that a province without a template yields (0, 0) rather than the caller's
    // old values.
    x = y = 0;
    if (const CProvinceTemplate* t = province.GetTemplate()) {
        x = t->GetUnitOffset().x;
        y = t->GetUnitOffset().y;
    }
}

void CConstruction::RemoveMapFigure() {
    // Makes repeated calls harmless, as when ShowMapFigure and later the destructor both come
    // here.
    if (!m_hasFigure) return;
    if (CGraphicalMap* graphicalMap = GetGraphicalMap()) graphicalMap->RemoveFigure(*this);
    m_hasFigure = false;
    m_hasBar = false;
}

void CConstruction::SetLoadFault(std::string fault) {
    // The first fault is kept; later ones are often only its consequences and are dropped.
    if (m_loadFault.empty()) m_loadFault = std::move(fault);
}

CProvince* CConstruction::ReadProvinceId(CReader& reader, const char* key) {
    int32_t id = 0;
    // A value that cannot be read returns null without recording a load fault here, unlike an id
    // outside the map.
    if (!reader.ReadInt(id)) return nullptr;
    CMap* map = GetMap();
    // Id 0 is refused, so a count of 5 admits 1 to 4. The leading :: is needed because the member
    // GetProvince, which takes no id, hides the global function.
    CProvince* province = map && id > 0 && id < map->GetProvinceCount() ? ::GetProvince(id) : nullptr;
    if (!province) SetLoadFault(std::string(key) + " " + std::to_string(id) + " is no province of the map");
    return province;
}

std::unique_ptr<CConstruction> CreateConstructionOfType(int32_t keyId) {
    switch (keyId) {
        case KW_COLONY_CONSTRUCTION: return std::make_unique<CColonyConstruction>();
        case KW_BUILDING_CONSTRUCTION: return std::make_unique<CBuildingConstruction>();
        case KW_MILITARY_CONSTRUCTION: return std::make_unique<CMilitaryConstruction>();
        case KW_MISSIONARY_CONSTRUCTION: return std::make_unique<CMissionaryConstruction>();
        default: return nullptr;
    }
}

// --- the province's list ---------------------------------------------------------------

void CProvince::AddConstruction(std::unique_ptr<CConstruction> construction) {
    if (!construction) return;
    // Ownership passes from the smart pointer to the province here; from now on its update and
    // destroy methods delete the object.
    CConstruction* raw = construction.release();
    raw->SetProvince(this);
    if (!m_constructions.Contains(raw)) m_constructions.PushBack(raw);
}

// Due constructions are completed and the others advanced, but only the first military one in list
// order moves. Missionaries are asked to complete every day whatever their date, so this walk
// never calls their DailyUpdate.
void CProvince::UpdateConstructions(const CKT7Date& today) {
    m_constructions.Lock();
    bool militaryMet = false;
    for (auto* node = m_constructions.GetFirst(); node; node = node->GetNext()) {
        // Deletions wait for the walk's end, so the object outlives a
        // completion that destroyed every construction of the province.
        CConstruction* construction = node->GetValue();
        if (today >= construction->GetCompletionDate() || construction->GetType() == KW_MISSIONARY_CONSTRUCTION) {
            // OnComplete may itself have destroyed this construction, which has then already been
            // retired. Without the IsRemoved test it would be listed twice and deleted twice.
            if (construction->OnComplete() && !node->IsRemoved()) {
                m_constructions.Remove(node);
                m_retiredConstructions.push_back(construction);
            }
        } else if (!militaryMet || !construction->IsMilitary()) {
            construction->DailyUpdate(today);
        } else {
            // A 60-day regiment that waits through 10 updates starts and ends 10 days later and is
            // still 60 days long.
            construction->PostponeOneDay();
        }
        // Set for a completed unit too, so the next one in the queue, unless already due, waits
        // one more day before it advances.
        if (construction->IsMilitary()) militaryMet = true;
    }
    m_constructions.Unlock();
    // Still locked means an outer walk is under way and may hold these objects; their deletion is
    // left to it.
    if (m_constructions.IsLocked()) return;
    std::vector<CConstruction*> retired;
    // Swapped out first, so that a destructor reaching back into this province finds no entry that
    // is already being deleted.
    retired.swap(m_retiredConstructions);
    for (CConstruction* construction : retired) delete construction;
}

// A pointer that is not in the list is neither removed nor deleted.
void CProvince::DestroyConstruction(CConstruction* construction) {
    for (auto* node = m_constructions.GetFirst(); node; node = node->GetNext()) {
        if (node->GetValue() != construction) continue;
        m_constructions.Remove(node);
        if (m_constructions.IsLocked())
            m_retiredConstructions.push_back(construction);
        else
            delete construction;
        return;
    }
}

void CProvince::DestroyConstructions() {
    if (m_constructions.IsLocked()) {
        // During a walk the constructions are only unlinked and parked, since the caller may be
        // running inside one of them.
        for (auto* node = m_constructions.GetFirst(); node; node = node->GetNext()) {
            m_retiredConstructions.push_back(node->GetValue());
            m_constructions.Remove(node);
        }
        return;
    }
    // Deleting a colony tells its country; the list is emptied first so that
    // nothing met on the way sees half of it.
    std::vector<CConstruction*> doomed;
    for (CConstruction* construction : m_constructions) doomed.push_back(construction);
    m_constructions.Clear();
    // Nothing is walking the list any more, so constructions parked earlier can be deleted along
    // with the rest.
    doomed.insert(doomed.end(), m_retiredConstructions.begin(), m_retiredConstructions.end());
    m_retiredConstructions.clear();
    for (CConstruction* construction : doomed) delete construction;
}
