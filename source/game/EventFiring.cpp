/*
 * Gives the event manager its view of the running game and carries out what a firing leads to. The
 * world object looks up the country table, map and game state afresh on each call and answers with
 * zero, false or an empty tag when they are absent. A firing either ends in a posted option
 * command, chosen by weight and a draw, or in a window on the local player's screen. The draw can
 * be replaced from outside, and the replacement outlives any one game.
 */
#include "game/EventFiring.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "commands/SelectEventOptionCommand.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "ingame/EventWindow.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"

namespace {

constexpr int64_t kEventFiringMicrosecondsPerDay = 86400000000LL;

// A test's replacement of the draw (empty: the game state's generator). It
// holds no state of a game: the generator lives in the game state.
std::function<int32_t()>& EventChoiceDrawOverride() {
    static std::function<int32_t()> draw;
    return draw;
}

int32_t DrawEventChoice() {
    const std::function<int32_t()>& draw = EventChoiceDrawOverride();
    CGameState* game = GetGameState();
    // A replacement wins over the game's generator; with neither, the draw is 0.
    const int32_t value = draw ? draw() : game ? game->GetEventChoiceRandom() : 0;
    const int32_t r = value % 100;
    // C++ remainders keep the sign of the dividend: a draw of -7 gives -7 here and becomes 93, so
    // r stays in 0..99.
    return r < 0 ? r + 100 : r;
}

class CGameEventWorld : public CEventWorld {
public:
    int32_t GetCountryCount() const override {
        const CCountryDatabase* table = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
        return table ? table->GetCount() : 0;
    }
    CCountryTag GetCountryTag(int32_t index) const override {
        const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(index) : nullptr;
        return country ? country->GetTag() : CCountryTag();
    }
    bool HoldsLand(int32_t index) const override {
        const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(index) : nullptr;
        return country && country->GetNumOfProvinces() > 0;
    }
    int32_t GetProvinceCount() const override {
        const CMap* map = GetMap();
        return map ? map->GetProvinceCount() : 0;
    }
    CCountryTag GetProvinceOwner(int32_t id) const override {
        const CMap* map = GetMap();
        // The id is checked against the map's range before the lookup, so an id outside it yields
        // the empty tag.
        const CProvince* province = map && id >= 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
        return province ? province->GetOwnerTag() : CCountryTag();
    }
    int64_t GetDayNumber() const override {
        const CGameState* state = GetGameState();
        if (!state) return 0;
        const int64_t microseconds = state->GetCurrentDate().GetMicrosecondsSinceEpoch();
        int64_t days = microseconds / kEventFiringMicrosecondsPerDay;
        // Division truncates towards zero, so a moment before the epoch is moved down a day: -1
        // microsecond gives 0, then day -1.
        if (microseconds % kEventFiringMicrosecondsPerDay < 0) --days;
        return days;
    }
    void PresentEvent(CEvent& event, const CEventScope& scope, const CCountryTag& acting) override;
};

void CGameEventWorld::PresentEvent(CEvent& event, const CEventScope& scope, const CCountryTag& acting) {
    CGameState* state = GetGameState();
    if (!state) return;
    // Counted before the acting tag is checked, so a firing without a valid acting country counts
    // too.
    state->GetRunCounts().Add(EGameRunCount::EventsFired);
    if (!acting.IsValid()) return;
    if (state->HasAI(acting)) {
        // The weights are asked in a copy: the command carries the scope as
        // it stood at the firing.
        CEventScope weighing(scope);
        std::vector<float> weights;
        for (const std::unique_ptr<CEventOption>& option : event.GetOptions()) weights.push_back(option->GetAIChance(weighing));
        // Only this branch draws, once per firing and even when the weights sum to nothing; a
        // firing shown to a human leaves the generator where it was.
        const int32_t choice = ChooseEventOption(weights, DrawEventChoice());
        state->PostAuthorityCommand(std::make_unique<CSelectEventOptionCommand>(event, scope, choice));
        return;
    }
    const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(acting.GetIndex()) : nullptr;
    CKT7Idler* screen = country ? country->GetIdler() : nullptr;
    if (!screen || screen->GetPlayerTag().GetIndex() != acting.GetIndex()) return;
    const SPlayerInfo* player = state->GetLocalPlayer();
    if (!player || !player->primaryLocal || screen->IsEventShown(&event)) return;
    screen->AddUpdateable(std::make_unique<CEventWindow>(event, scope, *screen));
}

}  // namespace

int32_t ChooseEventOption(const std::vector<float>& weights, int32_t r) {
    float total = 0.0f;
    for (float weight : weights) total += weight;
    // Written as a negation so that a NaN sum also falls back to option 0, as an empty list does.
    if (!(total > 0.0f)) return 0;
    const float unit = total / 100.0f;
    int64_t accumulated = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Negative weights can make a share huge: it is kept within 32 bits
        // (and a share that is no number adds nothing).
        const float share = weights[i] / unit;
        if (share >= 2147483647.0f)
            accumulated += INT32_MAX;
        else if (share <= -2147483648.0f)
            accumulated += INT32_MIN;
        else if (share == share)
            accumulated += static_cast<int32_t>(share);
        // With weights 50 and 50 the unit is 1 and the sums run 50, 100: r = 50 takes option 0, r
        // = 51 option 1.
        if (r <= accumulated) return static_cast<int32_t>(i);
    }
    return 0;
}

CEventWorld& GetGameEventWorld() {
    static CGameEventWorld world;
    return world;
}

void SeedEventChoiceRandom(int32_t seed) {
    if (CGameState* game = GetGameState()) game->SeedEventChoiceRandom(seed);
}

// Stays in force across games until replaced; an empty function brings the generator back.
void SetEventChoiceDraw(std::function<int32_t()> draw) { EventChoiceDrawOverride() = std::move(draw); }
