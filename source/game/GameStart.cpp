#include "game/GameStart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountrySession.h"
#include "country/Monarch.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "game/WorldWalk.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

// What entering a game still leaves out, each until the work named:
// - a country's own start step, which dates the advisors it hires at the
//   start (they keep the hire date they came with): later work on the
//   countries' start;
// - the provinces' own start, history and post-load steps: later work on the
//   provinces' start;
// - the opponents' own plans (the strategy step only merges each country's
//   scripted goals): later work on the computer opponents;
// - the map camera on the player's country: later work on the map view.
// No step is needed for the home ports (the province totals count them),
// the war marks (a war links both sides' statuses as it is made) or a loaded
// game's trade-goods tally (the in-game screen runs it after the start).

namespace {

// The mercenary pools start filled: this many refills per country.
constexpr int32_t kGameStartMercenaryRefills = 30;

// The winter raises of a new game's start month for the climate's value.
int32_t GameStartWinterRaises(int32_t severity, int32_t month) {
    auto in = [month](std::initializer_list<int32_t> months) {
        for (int32_t m : months)
            if (m == month) return 1;
        return 0;
    };
    switch (severity) {
    case 1: return in({0});
    case 2: return in({11, 0, 1}) + in({0});
    case 3: return in({10, 11, 0, 1, 2}) + in({11, 0, 1}) + in({0});
    default: return 0;
    }
}

// The day the senior's ruler came to the throne: the date the running game
// keeps, else the history's.
CKT7Date StartRulerDate(const CCountry& senior) {
    const CKT7Date& kept = senior.GetMonarchStartDate();
    return kept == GetDefaultDate() ? senior.FindMonarchStartDate(senior.GetMonarch()) : kept;
}

// Personal unions pass the senior's ruler to the junior, whose history
// records, dated at that ruler's accession, the ruler that brought it into
// the union.
void SettleStartUnions() {
    ForEachWorldCountry(0, [](CCountry& senior) {
        if (senior.GetNumOfUnions() == 0) return;
        ForEachWorldCountry(0, [&senior](CCountry& junior) {
            if (&junior == &senior || !senior.LeadsUnionOver(junior)) return;
            junior.TakeMonarch(senior);
            const CMonarch* ruler = senior.GetMonarch();
            if (!ruler || !ruler->IsValid()) return;
            const auto number = static_cast<uint32_t>(ruler->GetId().GetNumber());
            junior.AddHistoryEntry(std::make_unique<CUnionMonarchChange>(&junior, number), StartRulerDate(senior));
        });
    });
}

// Rebels, natives and pirates plan nothing.
bool IsStartStrategyless(const CCountry& country) {
    const std::string& tag = country.GetTag().GetText();
    return tag == "REB" || tag == "NAT" || tag == "PIR";
}

// The season of the start month and the discovery a new game begins with.
void SettleStartSeason() {
    const int32_t month = GetCurrentGameDate().GetMonth();
    ForEachWorldProvince(0, [month](CProvince& province) {
        province.ExecuteHistoryDecisions();
        for (int32_t i = 0; i < 4; ++i) province.SpreadDiscovery(true);
        const CProvinceTemplate* shape = province.GetTemplate();
        const int32_t raises = shape ? GameStartWinterRaises(shape->GetWinterSeverity(), month) : 0;
        for (int32_t i = 0; i < raises; ++i) province.IncreaseWinter();
    });
}

// A new game's country knows the capitals of the owners of what it knows.
void DiscoverStartCapitals(CCountry& country) {
    CMap* map = GetMap();
    if (!map) return;
    const CKT7Date& today = GetCurrentGameDate();
    const bool discovery = IsDiscoveryOn();
    ForEachWorldProvince(0, [&](const CProvince& province) {
        if (!province.HasOwner() || (discovery && !province.IsDiscoveredBy(country.GetTag()))) return;
        const CCountry* owner = province.GetOwnerCountry();
        const int32_t capitalId = owner ? owner->GetCapital() : 0;
        CProvince* capital =
            capitalId > 0 && capitalId < map->GetProvinceCount() ? map->GetMapProvince(capitalId) : nullptr;
        if (capital && !capital->IsDiscoveredBy(country.GetTag())) capital->Discover(country.GetTag(), today, false, false);
    });
}

}  // namespace

void StartLoadedOrNewGame(bool newGame, const SGameStartParts& parts) {
    // Unions and the season.
    if (newGame) {
        SettleStartUnions();
        SettleStartSeason();
    }

    // The advisor pools as the history left them: those who waited too long go,
    // those born where nobody owned the land join their group's pool.
    if (newGame && parts.advisorPools) {
        parts.advisorPools->PruneOldAdvisors();
        parts.advisorPools->RelocateUnassigned();
    }

    // Every country.
    ForEachWorldCountry(0, [&](CCountry& country) {
        if (!newGame && !IsComputerControlled(country.GetTag().GetIndex())) country.SetLucky(false);
        country.UpdateCores(true);
        country.UpdateTriggeredModifiers();
        country.RebuildModifiers();
        country.UpdateMaxManpower();
        country.UpdateWarStatus();
        for (const auto& unit : country.GetUnits()) {
            CProvince* location = unit->GetLocation();
            if (!newGame && location) unit->SetLocation(location);
            // Standing where the country has no access: it has to leave.
            if (location) unit->SetStranded(!country.HasAccessToProvince(*location));
        }
        if (newGame) {
            DiscoverStartCapitals(country);
            // The placeholder at index 0 stands for no country: it has no
            // file, history or land to start from, and its start would only
            // make up sub-units (with an Error line for each), treasury and
            // an emperor of its choice for nobody.
            if (country.GetTag().GetIndex() != 0) country.ApplyStartingHistory(parts.advisorPools);
        }
    });

    // The revolts the history records rise before the first day, once the
    // countries have the unit types of their starting armies: before those,
    // a rising found no unit type for its army and its faction died at once.
    if (newGame) ForEachWorldProvince(0, [](CProvince& province) { province.StartHistoryRevolt(); });

    // Every province. A loaded game's goods are the save's: hiding those of
    // the provinces nobody owns as "unknown" lost them for good (a colony
    // founded there later produced nothing known), and a save loaded and
    // saved again was not the save.
    ForEachWorldProvince(0, [&](CProvince& province) {
        if (province.IsCity() && province.GetNativeSize() >= CFixedPoint(1000))
            province.SetNativeSize(CFixedPoint(0), false);
        province.UpdateModifiers();
    });

    // The computer strategies: a country that holds land and has none yet
    // (a new game's, or a save's never refreshed) takes its scripted goals.
    ForEachWorldCountry(0, [](CCountry& country) {
        if (country.GetNumOfProvinces() == 0 || IsStartStrategyless(country)) return;
        if (!country.GetAIStrategy().IsInitialized()) country.GetAIStrategy().Refresh();
    });

    // The mercenary pools and the totals.
    ForEachWorldCountry(0, [](CCountry& country) {
        for (int32_t i = 0; i < kGameStartMercenaryRefills; ++i) country.UpdateMercenaryPool();
        country.UpdateProvinceTotals();
        country.RebuildModifiers();
    });

    // A new game's first month; then the game runs.
    if (newGame && parts.monthlyUpdate) parts.monthlyUpdate();
    if (CGameState* game = GetGameState()) {
        game->SetInGame(true);
        // The run's counts start with the game played, not with what the
        // history or the start's month did to set it up.
        game->GetRunCounts().Clear(CGameRunCounts::ReadCommandCounts(GetSession()));
    }

    // Everything counted afresh.
    ForEachWorldCountry(0, [](CCountry& country) {
        country.UpdateProvinceTotals();
        country.RebuildModifiers();
        country.UpdateMaxManpower();
    });
    ForEachWorldProvince(0, [](CProvince& province) { province.UpdateModifiers(); });
}
