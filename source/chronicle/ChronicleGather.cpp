/*
 * Turns the past of the player's country into one record per ruler and then into the chronicle's
 * text. GatherChronicle reads the province, country and war histories, sorts province and country
 * events by time count, and shares everything out among the reigns in records keyed by monarch
 * number. TellChronicle consolidates these records and writes the rulers in order. Because the
 * country may have changed its tag, a CChronicleTags table tells which tag was the player's on a
 * given date. Reigns have to stand in date order: each ends where the next starts, and the events
 * are walked forward once.
 */
#include "chronicle/ChronicleGather.h"

#include <algorithm>
#include <map>

#include "chronicle/ChronicleText.h"
#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"

namespace {

bool Before(const CKT7Date& a, const CKT7Date& b) { return a.GetTimeCount() < b.GetTimeCount(); }

// The country's tags on past dates: its tag changes read once (a province's
// every entry asks).
class CChronicleTags {
public:
    // Tag changes can stand directly in the history or inside a dated block, so both levels are
    // read. They are kept in the order found, and IndexAt relies on that being date order.
    explicit CChronicleTags(const CCountry& country) : m_current(country.GetTag()) {
        for (const auto& entry : country.GetHistory().GetChildren()) {
            if (entry->IsChange()) {
                Note(*entry);
                continue;
            }
            for (const auto& change : entry->GetChildren()) Note(*change);
        }
    }
    // As CCountry::GetTagAtDate.
    int32_t IndexAt(const CKT7Date& date) const {
        // Each change holds the tag given up on its date, so the first change on or after the date
        // asked names the tag held then. With a change from A dated 1 May 1500 and B held since, 1
        // May still gives A and 2 May gives B.
        for (const auto& [when, tag] : m_changes)
            if (!Before(when, date)) return tag.GetIndex();
        return m_current.GetIndex();
    }
    const CCountryTag& GetCurrent() const { return m_current; }

private:
    void Note(const CCountryHistoryEntry& change) {
        if (change.GetType() != KW_CHANGED_TAG_FROM) return;
        if (const auto* tag = dynamic_cast<const CCountryTagChange*>(&change))
            m_changes.emplace_back(change.GetDate(), tag->GetTag());
    }

    CCountryTag m_current;
    std::vector<std::pair<CKT7Date, CCountryTag>> m_changes;
};

// One event of a province, its sort told by what is set: a building in buildings, a religion above
// -1, or otherwise a change of owner. GatherChronicle tests in that order, as the first two sorts
// leave both tags at their defaults.
struct SProvinceHistory {
    int32_t province = 0;
    CCountryTag previousOwner;
    CCountryTag newOwner;
    std::vector<int32_t> buildings;
    int32_t religion = -1;
};
using ProvinceEvents = std::multimap<uint64_t, SProvinceHistory>;

// kind says which of the other fields hold anything. value is a slider's move, not its position,
// and elector is set for emperor events too.
struct SCountryHistory {
    int32_t kind = 0;
    std::string name;
    std::string previousName;
    int32_t capital = 0;
    int32_t previousCapital = 0;
    bool elector = false;
    int32_t policy = 0;
    int32_t value = 0;
    CKT7Date date;
};
using CountryEvents = std::multimap<uint64_t, SCountryHistory>;

bool IsNoOwner(const CCountryTag& tag) { return tag.GetIndex() == 0 || tag.IsNone(); }

// Every province's ownership changes to or from the player's country and
// its buildings and conversions while it held the province.
ProvinceEvents CollectProvinceHistory(const CChronicleTags& tags) {
    ProvinceEvents events;
    const CMap* map = GetMap();
    const int32_t count = map ? map->GetProvinceCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const CProvince* province = GetProvince(i);
        if (!province) continue;
        CCountryTag current;
        CCountryTag previous;
        for (const auto& entry : province->GetHistory().GetChildren()) {
            // An owner entry outside a dated block is the owner at the start. It goes into
            // previous, so that the first dated change has someone to take the province from.
            if (entry->GetType() == KW_OWNER)
                if (const auto* owner = dynamic_cast<const CProvinceTagChange*>(entry.get())) previous = owner->GetTag();
            for (const auto& change : entry->GetChildren()) {
                const CKT7Date& date = change->GetDate();
                const int32_t p = tags.IndexAt(date);
                const int32_t type = change->GetType();
                if (type == KW_OWNER) {
                    const auto* owner = dynamic_cast<const CProvinceTagChange*>(change.get());
                    if (!owner) continue;
                    // A spell without an owner does not overwrite previous. If B loses the
                    // province to nobody and C takes it later, the changes read B to nobody, then
                    // B to C; if B takes it back instead, both sides are equal and no second event
                    // is made.
                    if (!IsNoOwner(current)) previous = current;
                    current = owner->GetTag();
                    if (previous.GetIndex() == current.GetIndex()) continue;
                    if (p != previous.GetIndex() && p != current.GetIndex()) continue;
                    SProvinceHistory event;
                    event.province = i;
                    // The player's side is written as today's tag, whatever tag it bore then, so
                    // that GatherChronicle can compare with the current index alone.
                    event.previousOwner = previous.GetIndex() == p ? tags.GetCurrent() : previous;
                    event.newOwner = current.GetIndex() == p ? tags.GetCurrent() : current;
                    // Catches the country's own change of tag. If it turns from A into B and its
                    // provinces pass from A to B that same day, p is still A, so previousOwner
                    // becomes B and equals newOwner: nothing was won or lost.
                    if (event.previousOwner.GetIndex() == event.newOwner.GetIndex()) continue;
                    events.emplace(date.GetTimeCount(), event);
                    continue;
                }
                // Until a dated block names an owner, or while there is none, the province counts
                // as held by previous. Without this, buildings in provinces the country held from
                // the start would be missed.
                const bool ours = current.GetIndex() == p || (IsNoOwner(current) && previous.GetIndex() == p);
                if (!ours) continue;
                SProvinceHistory event;
                event.province = i;
                if (type == KW_BUILDING) {
                    const auto* building = dynamic_cast<const CBuildingChange*>(change.get());
                    if (!building || !building->GetBuilding()) continue;
                    event.buildings.push_back(building->GetBuilding()->GetIndex());
                } else if (type == KW_RELIGION) {
                    const auto* religion = dynamic_cast<const CProvinceReligionChange*>(change.get());
                    if (!religion || !religion->GetReligion()) continue;
                    event.religion = religion->GetReligion()->GetIndex();
                } else {
                    continue;
                }
                events.emplace(entry->GetDate().GetTimeCount(), event);
            }
        }
    }
    return events;
}

enum ECountryEventKind {
    EVENT_DECISION = 1,
    EVENT_RELIGION,
    EVENT_GOVERNMENT,
    EVENT_ACCEPTED_CULTURE,
    EVENT_REMOVED_CULTURE,
    EVENT_CAPITAL,
    EVENT_EMPEROR,
    EVENT_ELECTOR,
    EVENT_POLICY,
    EVENT_IDEA,
};

// One record of a change of a dated block; false for a kind the chronicle
// does not tell. `positions` holds each slider's position as the history
// has told it so far: a slider's move is its new position less that one
// (what the change replaced; the change's own memory of it is lost when a
// save is read, and never set for a move recorded in play).
bool MakeCountryEvent(const CCountryHistoryEntry& change, std::map<int32_t, int32_t>& positions,
                      SCountryHistory& event) {
    // The type picks the class to cast to, and a change that is not of that class gives no event.
    // A missing religion, government or culture leaves an empty name, while a missing policy or
    // idea drops the event.
    switch (change.GetType()) {
        case KW_RELIGION: {
            const auto* c = dynamic_cast<const CCountryReligionChange*>(&change);
            if (!c) return false;
            event.kind = EVENT_RELIGION;
            event.name = c->GetReligion() ? c->GetReligion()->GetDisplayName() : std::string();
            event.previousName = c->GetReplaced() ? c->GetReplaced()->GetDisplayName() : std::string();
            return true;
        }
        case KW_GOVERNMENT: {
            const auto* c = dynamic_cast<const CGovernmentChange*>(&change);
            if (!c) return false;
            event.kind = EVENT_GOVERNMENT;
            event.name = c->GetGovernment() ? c->GetGovernment()->GetDisplayName() : std::string();
            event.previousName = c->GetReplaced() ? c->GetReplaced()->GetDisplayName() : std::string();
            return true;
        }
        case KW_ADD_ACCEPTED_CULTURE:
        case KW_REMOVE_ACCEPTED_CULTURE: {
            const auto* c = dynamic_cast<const CCultureChange*>(&change);
            if (!c) return false;
            event.kind = change.GetType() == KW_ADD_ACCEPTED_CULTURE ? EVENT_ACCEPTED_CULTURE : EVENT_REMOVED_CULTURE;
            event.name = c->GetCulture() ? c->GetCulture()->GetName() : std::string();
            return true;
        }
        case KW_DECISION: {
            const auto* c = dynamic_cast<const CCountryDecisionChange*>(&change);
            if (!c) return false;
            event.kind = EVENT_DECISION;
            event.name = c->GetName();
            return true;
        }
        case KW_CAPITAL: {
            const auto* c = dynamic_cast<const CCountryCapitalChange*>(&change);
            if (!c) return false;
            event.kind = EVENT_CAPITAL;
            event.capital = c->GetProvince();
            event.previousCapital = c->GetReplaced();
            return true;
        }
        case KW_ELECTOR: {
            const auto* c = dynamic_cast<const CElectorChange*>(&change);
            if (!c) return false;
            event.kind = EVENT_ELECTOR;
            event.elector = c->IsElector();
            return true;
        }
        case KW_EMPEROR:
            event.kind = EVENT_EMPEROR;
            event.elector = true;
            return true;
        case KW_POLICY: {
            const auto* c = dynamic_cast<const CPolicyChange*>(&change);
            if (!c || !c->GetPolicy()) return false;
            event.kind = EVENT_POLICY;
            event.policy = c->GetPolicy()->GetIndex();
            // Refers to the stored position, which operator[] sets to 0 for a slider not met
            // before. The move has to be taken before the position is overwritten: from an undated
            // -2, a change to 1 gives a move of 3, and a later one to 0 gives -1.
            int32_t& position = positions[event.policy];
            // Subtracted as unsigned, where wrapping is defined, because a signed difference of
            // extreme positions could overflow, which is undefined.
            event.value = static_cast<int32_t>(static_cast<uint32_t>(c->GetPosition()) - static_cast<uint32_t>(position));
            position = c->GetPosition();
            return true;
        }
        case KW_IDEA: {
            const auto* c = dynamic_cast<const CIdeaChange*>(&change);
            if (!c || !c->GetIdea()) return false;
            event.kind = EVENT_IDEA;
            event.name = c->GetIdea()->GetDisplayName();
            return true;
        }
        default: return false;
    }
}

CountryEvents CollectCountryHistory(const CCountry& country) {
    CountryEvents events;
    std::map<int32_t, int32_t> positions;
    for (const auto& entry : country.GetHistory().GetChildren()) {
        if (entry->IsChange()) {
            // An undated slider position is where the slider starts.
            if (entry->GetType() == KW_POLICY)
                if (const auto* c = dynamic_cast<const CPolicyChange*>(entry.get()); c && c->GetPolicy())
                    positions[c->GetPolicy()->GetIndex()] = c->GetPosition();
            continue;
        }
        for (const auto& change : entry->GetChildren()) {
            SCountryHistory event;
            event.date = entry->GetDate();
            if (MakeCountryEvent(*change, positions, event)) events.emplace(entry->GetDate().GetTimeCount(), event);
        }
    }
    return events;
}

void TellCountryEvent(CBackEndData& reign, const SCountryHistory& event) {
    switch (event.kind) {
        case EVENT_RELIGION: reign.AddReligion(event.name, event.previousName, event.date); return;
        case EVENT_GOVERNMENT: reign.AddGovernmentChange(event.name, event.previousName); return;
        case EVENT_DECISION: reign.AddDecision(event.name); return;
        case EVENT_ACCEPTED_CULTURE: reign.AddAcceptedCulture(event.name); return;
        case EVENT_REMOVED_CULTURE: reign.AddRemovedCulture(event.name); return;
        case EVENT_CAPITAL: reign.m_capitals.emplace_back(event.capital, event.previousCapital); return;
        case EVENT_ELECTOR: reign.AddElector(event.elector, event.date); return;
        case EVENT_EMPEROR: reign.AddEmperor(true, event.date); return;
        case EVENT_POLICY: reign.m_policies.emplace_back(event.value, event.policy); return;
        case EVENT_IDEA: reign.AddIdea(event.name); return;
        default: return;
    }
}

// One walk of the events alongside the reigns in order: each reign takes
// the events from its start to its end; what lies before a start is passed.
template <class TMap, class TTake>
void WalkByReign(const TMap& events, const std::vector<SChronicleReign>& reigns, TTake&& take) {
    // The iterator is shared by all reigns and never goes back, so reigns out of date order would
    // lose events.
    auto it = events.begin();
    for (const SChronicleReign& reign : reigns) {
        if (it == events.end()) return;
        while (it != events.end() && it->first < reign.start.GetTimeCount()) ++it;
        if (it == events.end()) return;
        // A reign takes its start but not its end. With reigns from 1400 to 1420 and from 1420 to
        // 1450, an event at the very moment of the change goes to the second alone, and one at the
        // end of the last reign goes to none.
        for (; it != events.end() && it->first < reign.end.GetTimeCount(); ++it) take(reign, it->first, it->second);
    }
}

// GatherChronicle files a record under this key and TellChronicle finds it by the same one.
// monarch must not be null; GetChronicleReigns leaves null entries out.
int32_t ReignKey(const CMonarch* monarch) { return monarch->GetId().GetNumber(); }

}  // namespace

std::vector<SChronicleReign> GetChronicleReigns(const CCountry& country, const CKT7Date& today) {
    std::vector<SChronicleReign> reigns;
    for (const CMonarch* monarch : country.GetAllMonarchs()) {
        if (!monarch) continue;
        SChronicleReign reign;
        reign.monarch = monarch;
        reign.start = country.FindMonarchStartDate(monarch);
        reigns.push_back(reign);
    }
    // Needs a second pass, since a reign ends at the start of the next one kept. Starts in 1399,
    // 1413 and 1422 with today in 1450 give 1399 to 1413, 1413 to 1422 and 1422 to 1450.
    for (size_t i = 0; i < reigns.size(); ++i) reigns[i].end = i + 1 < reigns.size() ? reigns[i + 1].start : today;
    return reigns;
}

// Finds the reigns a war touches and how it lies against each. The tests overlap and the last that
// holds wins, so their order is part of the rule. For a reign from 1400 to 1420, a war of 1410 to
// 1430 has begun in it, one of 1390 to 1410 ended in it, one of 1390 to 1430 is first ENDED_WITHIN
// and then SPANNING, and one of 1405 to 1410 is WITHIN. A war of exactly 1400 to 1420 passes the
// first, third and last tests and stays WITHIN.
std::vector<std::pair<const CMonarch*, int32_t>> GetWarReigns(const std::vector<SChronicleReign>& reigns,
                                                              const CKT7Date& start, const CKT7Date& end,
                                                              bool attacker) {
    const uint64_t ws = start.GetTimeCount();
    uint64_t we = end.GetTimeCount();
    // A war whose end equals its start is taken to run for 36500 days, close to a century. This
    // affects only the choice of reigns and kinds; GatherChronicle still gives AddWar the end it
    // had.
    if (we == ws) we = ws + 36500ULL * static_cast<uint64_t>(CGregorianDate::kMicrosecondsPerDay);
    std::vector<std::pair<const CMonarch*, int32_t>> found;
    for (const SChronicleReign& reign : reigns) {
        const uint64_t s = reign.start.GetTimeCount();
        const uint64_t e = reign.end.GetTimeCount();
        int32_t kind = -1;
        if (s <= ws && ws <= e && we >= e) kind = attacker ? CBackEndWar::BEGUN_ATTACKING : CBackEndWar::BEGUN_DEFENDING;
        if (ws < s && s <= we) kind = CBackEndWar::ENDED_WITHIN;
        if (ws <= s && ws < e && we >= e) kind = CBackEndWar::SPANNING;
        if (s <= ws && we <= e) kind = CBackEndWar::WITHIN;
        if (kind >= 0) found.emplace_back(reign.monarch, kind);
    }
    return found;
}

namespace {

// Each side change of the war's dated blocks of one of the types whose tag
// is the country's on the block's date.
template <class TVisit>
void VisitPlayerSideChanges(const CWar& war, const CChronicleTags& tags, int32_t typeA, int32_t typeB,
                            TVisit&& visit) {
    for (const auto& block : war.GetHistory().GetChildren()) {
        if (block->IsChange()) continue;
        const int32_t p = tags.IndexAt(block->GetDate());
        for (const auto& change : block->GetChildren()) {
            if (change->GetType() != typeA && change->GetType() != typeB) continue;
            const auto* side = dynamic_cast<const CWarSideChange*>(change.get());
            if (side && side->GetTag().GetIndex() == p) visit(block->GetDate());
        }
    }
}

bool WasInWar(const CWar& war, const CChronicleTags& tags) {
    bool found = false;
    VisitPlayerSideChanges(war, tags, KW_ADD_ATTACKER, KW_ADD_DEFENDER, [&found](const CKT7Date&) { found = true; });
    return found;
}

bool JoinedAsAttacker(const CWar& war, const CChronicleTags& tags) {
    bool found = false;
    VisitPlayerSideChanges(war, tags, KW_ADD_ATTACKER, KW_ADD_ATTACKER, [&found](const CKT7Date&) { found = true; });
    return found;
}

// The dates on which the country left the war, one for each removal from either side.
std::vector<CKT7Date> PeaceDates(const CWar& war, const CChronicleTags& tags) {
    std::vector<CKT7Date> dates;
    VisitPlayerSideChanges(war, tags, KW_REM_ATTACKER, KW_REM_DEFENDER,
                           [&dates](const CKT7Date& date) { dates.push_back(date); });
    return dates;
}

}  // namespace

bool WasPlayerInWar(const CWar& war, const CCountry& country) { return WasInWar(war, CChronicleTags(country)); }

std::vector<CKT7Date> GetPlayerPeaceDates(const CWar& war, const CCountry& country) {
    return PeaceDates(war, CChronicleTags(country));
}

ChronicleMap GatherChronicle() {
    ChronicleMap chronicle;
    const CCountry* player = GetChroniclePlayer();
    const CGameState* game = GetGameState();
    if (!player || !game) return chronicle;
    const CChronicleTags tags(*player);
    const int32_t current = tags.GetCurrent().GetIndex();

    // The wars in one list of their own: the game's lists stay as they are.
    // A war still running has not ended when the last reign does, whatever
    // its history's last date: it runs past today.
    std::vector<std::pair<const CWar*, bool>> wars;
    for (const auto& war : GetPreviousGameWars()) wars.emplace_back(war.get(), false);
    for (const auto& war : GetGameWars()) wars.emplace_back(war.get(), true);

    const ProvinceEvents provinces = CollectProvinceHistory(tags);
    const std::vector<SChronicleReign> reigns = GetChronicleReigns(*player, game->GetCurrentDate());
    // Indexing makes an empty record for each reign, including those no event falls into.
    for (const SChronicleReign& reign : reigns) chronicle[ReignKey(reign.monarch)];

    for (const auto& [war, running] : wars) {
        if (!WasInWar(*war, tags)) continue;
        const CKT7Date start = war->GetStartDate();
        CKT7Date end = war->GetLastEventDate();
        if (running) {
            end = game->GetCurrentDate();
            // The last reign ends today, so a war ending today could pass the last test of
            // GetWarReigns and be told as over. With the extra day it counts as begun in that
            // reign or as SPANNING.
            end.AddDays(1);
        }
        // An ended war has no sides left: its history tells who attacked.
        const std::vector<CCountryTag>& attackers = war->GetAttackers();
        const bool attacker = std::any_of(attackers.begin(), attackers.end(),
                                          [current](const CCountryTag& tag) { return tag.GetIndex() == current; }) ||
                              JoinedAsAttacker(*war, tags);
        const std::vector<CKT7Date> peace = PeaceDates(*war, tags);
        for (const auto& [monarch, kind] : GetWarReigns(reigns, start, end, attacker)) {
            std::vector<int32_t> lost;
            std::vector<int32_t> gained;
            for (const CKT7Date& date : peace) {
                // A province counts for the war only when it changed hands at exactly the time
                // count of a peace date; events of other dates are left out.
                const auto range = provinces.equal_range(date.GetTimeCount());
                for (auto it = range.first; it != range.second; ++it) {
                    const SProvinceHistory& event = it->second;
                    if (event.newOwner.GetIndex() == current)
                        gained.push_back(event.province);
                    else if (event.previousOwner.GetIndex() == current)
                        lost.push_back(event.province);
                }
            }
            chronicle[ReignKey(monarch)].AddWar(war->GetName(), start, end, lost, gained, kind);
        }
    }

    // Provinces won or lost at a peace come by here as well, so they stand both with the war and
    // in the lists of the reign that holds the date.
    WalkByReign(provinces, reigns, [&](const SChronicleReign& reign, uint64_t when, const SProvinceHistory& event) {
        CBackEndData& record = chronicle[ReignKey(reign.monarch)];
        if (!event.buildings.empty())
            record.m_buildings.emplace_back(event.buildings.front(), event.province);
        else if (event.religion > -1) {
            CKT7Date date;
            date.SetTimeCount(when);
            record.AddProvinceReligion(event.religion, event.province, date);
        }
        else if (event.newOwner.GetIndex() == current)
            record.m_gained.push_back(event.province);
        else if (event.previousOwner.GetIndex() == current)
            record.m_lost.push_back(event.province);
    });

    const CountryEvents countryEvents = CollectCountryHistory(*player);
    WalkByReign(countryEvents, reigns, [&](const SChronicleReign& reign, uint64_t, const SCountryHistory& event) {
        TellCountryEvent(chronicle[ReignKey(reign.monarch)], event);
    });
    return chronicle;
}

// Gives the whole text, rulers in reign order with CRLF line ends, or an empty string without a
// player or a game state.
std::string TellChronicle() {
    const CCountry* player = GetChroniclePlayer();
    const CGameState* game = GetGameState();
    if (!player || !game) return {};
    ChronicleMap chronicle = GatherChronicle();
    for (auto& [key, reign] : chronicle) reign.Consolidate();
    // The form of each idle sentence: one draw each of the chronicle's own.
    CRandomGenerator idleForms = MakeChronicleGenerator(1);
    const std::vector<SChronicleReign> reigns = GetChronicleReigns(*player, game->GetCurrentDate());
    std::string out;
    for (size_t i = 0; i < reigns.size(); ++i) {
        const SChronicleReign& reign = reigns[i];
        // An early reign is passed over only here, after it has been given its events, and it
        // takes nothing from idleForms.
        if (reign.start.GetYear() < 1300) continue;
        const CMonarch& monarch = *reign.monarch;
        const std::string& name = monarch.GetName();
        std::string shown = name;
        // A regent is shown without the first and last byte of the name, so six bytes become the
        // middle four. Below two bytes, size() - 2 would wrap round to a huge count, and substr(1)
        // on an empty name would throw. BuildReignText still gets the full name.
        if (monarch.IsRegent()) shown = name.size() < 2 ? std::string() : name.substr(1, name.size() - 2);
        out += shown + "\r\n";
        // The last ruler has no successor in the list, so that line ends after the dash.
        out += ChronicleDate(reign.start) + " - " + (i + 1 < reigns.size() ? ChronicleDate(reigns[i + 1].start) : "") +
               "\r\n";
        out += chronicle[ReignKey(reign.monarch)].BuildReignText(name, player->GetRulerTitle(reign.start),
                                                                monarch.IsFemale(), monarch.IsRegent(), idleForms);
    }
    return out;
}
