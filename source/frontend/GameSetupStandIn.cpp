/*
 * Sets up and launches a game without asking the player anything. Activate picks a country, seeds
 * the random generators and posts the set-up commands to the session; Update then polls the front
 * end until the game has started and requests the launch. Two flags carry the state between these
 * calls: m_posted keeps a repeated Activate from posting twice, and m_launchAsked keeps Update
 * from requesting the launch on later updates.
 */
#include "frontend/GameSetupStandIn.h"

#include <ctime>
#include <memory>
#include <string>

#include "commands/SetupCommands.h"
#include "country/CountryDatabase.h"
#include "frontend/FrontEnd.h"
#include "game/EventFiring.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "ingame/HeadlessGame.h"
#include "session/Session.h"
#include "system/Log.h"

void CGameSetupStandIn::Activate() {
    if (m_posted) return;
    CFrontEnd& owner = *GetOwner();
    CKT7Application& application = owner.GetApplication();
    CGameState* state = application.GetGameState();
    CSession* session = owner.GetSession();
    if (!state || !session) return;
    const std::string play = FindFirstLandedCountry();
    // The lookup runs only when a country was found and the database is loaded; otherwise the tag
    // stays default and the validity check below ends the set-up.
    const CCountryTag tag = !play.empty() && HasCountryDatabase() ? GetCountryDatabase()->FindTag(play) : CCountryTag();
    if (!tag.IsValid()) {
        LogLine(LOG_OSTREVAINE_ERROR, "frontend", 1) << "No country holds provinces: no game to set up";
        return;
    }
    // Set only after all the early returns, so an Activate that found no state, session or country
    // can be tried again.
    m_posted = true;
    const SFrontEndHooks& hooks = application.GetFrontEndHooks();
    // Without the program's seed the clock's seconds, as a player's set-up.
    const int32_t seed = hooks.seed ? hooks.seed() : static_cast<int32_t>(std::time(nullptr));
    // The opponents' own generator and the events' choices from the seed
    // too, so two games of one seed play alike.
    state->SeedAIRandom(seed);
    SeedEventChoiceRandom(seed);
    const int32_t machine = session->GetMachineId();
    session->PostCommand(std::make_unique<CAddPlayer>(kPlayerName, machine, true));
    session->PostCommand(std::make_unique<CSetCountryControllerCommand>(tag, state->GetPlayerTag(), machine));
    session->PostCommand(std::make_unique<CSetRandomSeed>(seed, 0));
    session->PostCommand(std::make_unique<CStartGame>());
    LogLine(LOG_APPLICATION_DEBUG, "frontend", 2) << "Set-up: " << kPlayerName << " plays " << play << ", seed " << seed;
}

// The map stays visible behind the set-up screen.
void CGameSetupStandIn::Show() { GetOwner()->HideRootWindow(); }

void CGameSetupStandIn::Hide() { GetOwner()->ShowRootWindow(); }

void CGameSetupStandIn::Update() {
    if (m_launchAsked || !GetOwner()->IsGameStarted()) return;
    m_launchAsked = true;
    GetOwner()->RequestLaunch();
}
