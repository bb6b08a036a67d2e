#include "game/KT7Application.h"

#include <cstdio>
#include <set>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/ReferenceObject.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "map/CenterOfTrade.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapScreen.h"
#include "map/OwnerArea.h"
#include "map/TradeManagement.h"
#include "map/WorldBuilder.h"
#include "military/Leader.h"
#include "rules/Defines.h"
#include "rules/KT7Date.h"
#include "session/Session.h"
#include "settings/SystemSettings.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

// Everything a country, an advisor pool or the papacy still holds: those
// keep their ids.
std::set<const CReferenceObject*> CollectHeldPersons(const CGameState& state) {
    std::set<const CReferenceObject*> held;
    if (HasCountryDatabase()) {
        const CCountryDatabase* countries = GetCountryDatabase();
        for (int32_t i = 0; i < countries->GetCount(); ++i) {
            const CCountry* country = countries->GetCountryByIndex(i);
            if (!country) continue;
            for (const CMonarch* monarch : country->GetAllMonarchs()) {
                if (!monarch) continue;
                held.insert(monarch);
                if (const CLeader* leader = monarch->GetLeader()) held.insert(leader);
            }
            for (const CLeader* leader : country->GetLeaders()) held.insert(leader);
            for (const CAdvisor* advisor : country->GetAdvisors()) held.insert(advisor);
        }
    }
    // The papacy deletes its cardinals itself.
    for (const auto& cardinal : state.GetPapacy().GetCardinals()) held.insert(cardinal.get());
    const CAdvisorManagement& pools = state.GetAdvisors();
    for (int32_t i = 0; i < pools.GetPoolCount(); ++i)
        if (const CAdvisorPool* pool = pools.GetPoolAt(i))
            for (const CAdvisor* advisor : pool->GetAdvisors()) held.insert(advisor);
    return held;
}

}  // namespace

void ResetObjectCounters(CGameState& state) {
    const struct {
        int32_t type;
        int32_t next;
    } counters[] = {
        {CMonarch::kIdType, GetNextMonarchNumber()},
        {CCardinal::kIdType, state.GetNextCardinalNumber()},
        {CLeader::kIdType, GetLeaderIdCounter()},
        {CAdvisor::kIdType, GetNextAdvisorNumber()},
    };
    const std::set<const CReferenceObject*> held = CollectHeldPersons(state);
    // Only what is registered is visited: a counter from a save may be near
    // 2^31, and the numbers below it are no list to walk.
    for (const auto& [type, next] : counters) {
        for (CReferenceObject* object : CollectRegisteredObjects(type)) {
            const int32_t number = object->GetId().GetNumber();
            if (number < 1 || number >= next || held.count(object)) continue;
            // Its owner (a history entry) deletes it; it only stops answering
            // to a number the new game hands out again.
            object->ReleaseId();
        }
    }
    state.ResetObjectCounters();
}

const char* const kGameChecksumRecordName = "KT7 v3.1";

CKT7Application::CKT7Application(CSystem* system, CSystemSettings* settings)
    : CApplication(system, settings, "KT7", kGameChecksumRecordName),
      m_ownVersion("Kt7 1.1"),
      m_session(std::make_unique<CSession>(kInitialSessionName, SESSION_MODE_LOCAL, nullptr)),
      m_soundOff(settings->GetMasterVolume() < kSoundOffVolume),
      m_gameState(std::make_unique<CGameState>()) {
    m_clock = system->CreateClock();
    if (m_clock) m_clock->Start();
    SetGameState(m_gameState.get());
}

CKT7Application::~CKT7Application() {
    // The screens go first: the in-game screen's leaving reads the game
    // state, the GUI and the graphics. What the game's reset below tells
    // the screen then reaches nobody.
    DeleteIdlers();
    if (m_gameState) m_gameState->SetCurrentScreen(nullptr);
    if (CMap* map = GetMap()) map->SetIdler(nullptr);
    m_clock.reset();
    m_session.reset();
    DestroyOwnerAreas();
    SetSound(nullptr);
    SetMusic(nullptr);
    // The names point at slots of the player just removed.
    ClearSoundNames();
    // The game goes as a new game's reset takes it down (wars, relations,
    // factions, pools, opponents, the provinces' and countries' state) while
    // the countries and the map it points into are still there: a program
    // started again in the same process begins from what the first found.
    if (m_gameState && HasCountryDatabase()) m_gameState->Reset();
    if (m_historyHooks.clear) m_historyHooks.clear();
    // The trade's centres point at provinces: they let go while the map is
    // still there, before the databases take it down.
    if (m_gameState) m_gameState->GetTrade().Clear();
    DestroyNullCenter();
    if (m_databaseTeardown) m_databaseTeardown();
    if (::GetGameState() == m_gameState.get()) SetGameState(nullptr);
    m_gameState.reset();
    m_metaServerUserName.clear();
    m_metaServerUserText.clear();
    m_graphicalMapCreated = false;
    // The 3D map after the map it was built from: it reads nothing of it.
    m_graphicalMap.reset();
    // The GUI's types point at the graphics.
    m_gui.reset();
    SetGraphics(nullptr);
}

CKT7Gui& CKT7Application::CreateGui(CGraphics* graphics, const CGuiSettings* settings) {
    m_gui.reset();
    m_gui = std::make_unique<CKT7Gui>(graphics, settings);
    return *m_gui;
}

void CKT7Application::SetSession(CSession* session) {
    if (session == m_session.get()) return;
    m_session.reset(session);
}

void CKT7Application::UpdateSessions() {
    SetInSimulation(false);
    if (m_session) m_session->Update();
    SetInSimulation(true);
    if (m_metaServerSession) m_metaServerSession->Update();
}

void CKT7Application::NewGame(bool full) {
    CGameState& state = *m_gameState;
    m_gameStartedSinceReset = false;
    state.Reset();
    // The last game's objects are gone: new ones take the numbers the first
    // game's did.
    if (m_firstGameIdCounter >= 0) RewindIdCounter(m_firstGameIdCounter);
    if (full) state.ClearControllers();
    ::ResetObjectCounters(state);
    DestroyOwnerAreas();
    BuildOwnerAreas();
    state.ClearLoadedFromSave();
    if (m_historyHooks.clear) m_historyHooks.clear();
    if (m_historyHooks.reload) m_historyHooks.reload();
    state.SetCurrentDate(GetDefines()->GetStartDate());
    if (m_historyHooks.run) {
        // The undated entries first, then the dated ones up to the start.
        const CKT7Date undated("-1.1.1");
        const CKT7Date dated("2.1.1");
        m_historyHooks.run(undated, dated);
        m_historyHooks.run(dated, state.GetCurrentDate());
    }
}

void CKT7Application::MarkFirstGameIds() {
    if (m_firstGameIdCounter < 0) m_firstGameIdCounter = GetIdCounter();
}

void CKT7Application::StageLine(const char* text) {
    const double now = m_clock ? m_clock->GetTime() : 0.0;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", now - m_stageMark);
    LogLine(LOG_TIMING, "kt7application", 0) << text << seconds << ">";
    m_stageMark = now;
}

void CKT7Application::CreateGraphicalMap(bool withWorld) {
    if (m_graphicalMapCreated) return;
    m_graphicalMapCreated = true;
    m_stageMark = m_clock ? m_clock->GetTime() : 0.0;
    CMap* world = GetMap();
    if (withWorld && world && GetMapCache() && GetGameGraphicsFactory())
        m_graphicalMap = GetGameGraphicsFactory()->CreateGraphicalMap(*world, *GetMapCache());
    // Without a 3D world the headless world finishes its own build.
    if (!m_graphicalMap && world && IsWorldFinishDeferred()) FinishHeadlessWorld(*world);
    StageLine("Initialising Graphical Mhhap <");
    // Nothing after the launch reads the pixel lists: they are released once.
    if (CMap* map = GetMap()) map->ReleasePixelLists();
    StageLine("clean");
}

void CKT7Application::OnIdlerSwitched(CIdler* idler) {
    if (CMap* map = GetMap()) map->SetIdler(dynamic_cast<CMapScreen*>(idler));
}
