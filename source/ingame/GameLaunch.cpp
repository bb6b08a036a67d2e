#include "ingame/GameLaunch.h"

#include "country/AdvisorManagement.h"
#include "country/Papacy.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameStart.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "ingame/BuildingRatings.h"
#include "ingame/KT7Idler.h"
#include "map/GraphicalMap.h"
#include "map/OwnerArea.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

void ShowLaunchLoadingText(const char* key, bool advance, bool drawn) {
    LogLine(LOG_APPLICATION_DEBUG, "kt7idler", 1) << "Loading screen " << key;
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    if (!factory || !drawn) return;
    factory->DrawLoadingScreen(
        FormatText(GetText(MakeSourceLocation("kt7idler", 1), key), GetSettings().GetTextVariantKey()), advance);
}

void RunGameLaunch(CKT7Application& application, CKT7Idler& screen, bool drawn,
                   const std::function<void(CGameState& state, bool newGame)>& beforeEntering) {
    ShowLaunchLoadingText("LOAD_GFX", true, drawn);
    ShowLaunchLoadingText("ADAPTING_HISTORY", false, drawn);
    CGameState& state = *application.GetGameState();
    application.MarkGameStarted();
    const bool loaded = state.IsLoadedFromSave();
    // From here on the ticks, messages and commands reach this screen.
    state.SetCurrentScreen(&screen);
    if (!loaded) {
        // A new game's objects take over the history's dated entries up to
        // today; a loaded game's came with its save.
        if (const auto& transfer = application.GetHistoryHooks().transfer) transfer();
        RebuildOwnerAreas();
        state.ChooseLuckyNations();
        GetReligionDatabase().EnableReligionsStartedBy(state.GetCurrentDate());
        // The history's running wars count their quiet days from the start.
        for (const auto& war : GetGameWars()) war->SetActionDate(state.GetCurrentDate());
        // The college is filled and the curia given before the start's
        // prestige counts them.
        state.GetPapacy().DailyUpdate();
    }
    state.StartAI();
    if (beforeEntering) beforeEntering(state, !loaded);
    SGameStartParts parts;
    parts.advisorPools = &state.GetAdvisors();
    parts.monthlyUpdate = [&state] { state.MonthlyUpdate(); };
    StartLoadedOrNewGame(!loaded, parts);
    if (loaded) state.UpdateTradeGoods();
    state.CheckConsistency();
    // The opponents weigh technology by the buildings' worth at the player's
    // capital as the game starts. Rated once the start has counted the
    // countries' ports and provinces (before, every owner looks portless)
    // and before any opponent thinks.
    UpdateBuildingRatings(state);
    // Units of the start's history or of the save were made before the
    // drawn map took them in.
    if (CGraphicalMap* map = GetGraphicalMap()) AttachUnitsToGraphicalMap(*map);
}
