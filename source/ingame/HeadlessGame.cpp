#include "ingame/HeadlessGame.h"

#include "map/OwnerArea.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/MessageHandler.h"
#include "country/Papacy.h"
#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Writer.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameStart.h"
#include "gui/Gui.h"
#include "gui/TooltipData.h"
#include "outliner/TooltipBuilder.h"
#include "game/EventFiring.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "gui/ChatBuffer.h"
#include "ingame/BuildingRatings.h"
#include "ingame/ChatSender.h"
#include "diplomacyview/ProposalDialog.h"
#include "ingame/GameLaunch.h"
#include "ingame/InGameIdler.h"
#include "ingame/MapModes.h"
#include "map/Map.h"
#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "gui/ScrollingListbox.h"
#include "gui/FixedWindow.h"
#include "map/GraphicalMap.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "session/ClientEndpoint.h"
#include "session/HostEndpoint.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace {

// A windowed screen's map frame: the watcher sees each frame before its
// present, and a complaint of its fails the run.
void RunHeadlessMapFrame(CScreenMapFrame& frame, const SHeadlessGameOptions& options,
                         const SHeadlessGameResult& result, const std::function<void(const std::string&)>& fail) {
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    frame.Run(*map, [&](bool drawn) {
        if (!options.watcher || result.exitCode != 0) return;
        const std::string why = options.watcher->MapFrame(drawn);
        if (!why.empty()) fail(why);
    });
}

constexpr const char* kHeadlessFinalSaveName = "final.kt7";
// A networked game's session (the local one it replaces is deleted).
constexpr const char* kHeadlessNetworkSessionName = "NetworkSession";
// Room for the clients of a host.
constexpr int32_t kHeadlessHostPeers = 16;
// How long a leaving client waits for the host's goodbye.
constexpr int32_t kHeadlessLeaveMilliseconds = 1000;

// "ADDRESS:PORT" into its parts; false for another shape or a port outside
// 1 .. 65535.
bool SplitHeadlessJoinAddress(const std::string& text, std::string& address, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    uint32_t value = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 65535) return false;
    }
    if (value == 0) return false;
    address = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

int64_t HeadlessDaysBetween(const CKT7Date& from, const CKT7Date& to) {
    return (static_cast<int64_t>(to.GetTimeCount()) - static_cast<int64_t>(from.GetTimeCount())) /
           CGregorianDate::kMicrosecondsPerDay;
}

std::string HeadlessRate(int64_t days, double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds > 0.0 ? static_cast<double>(days) / seconds : 0.0);
    return text;
}

// The countries (the placeholder left out) that hold at least one province.
int32_t CountHeadlessLandedCountries() {
    if (!HasCountryDatabase()) return 0;
    const CCountryDatabase& table = *GetCountryDatabase();
    int32_t count = 0;
    for (int32_t index = 1; index < table.GetCount(); ++index)
        if (const CCountry* country = table.GetCountryByIndex(index); country && country->GetNumOfProvinces() > 0) ++count;
    return count;
}

}  // namespace

namespace {

// A drawn run's watcher complained: the run fails with it and the program ends.
void FailDrawnRun(SHeadlessGameResult& result, const std::string& why) {
    result.exitCode = 1;
    result.message = why;
    if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

}  // namespace

std::function<void(bool drawn)> WatchDrawnFrames(CHeadlessGameWatcher& watcher, SHeadlessGameResult& result) {
    return [&watcher, &result](bool frameDrawn) {
        if (result.exitCode != 0) return;
        const std::string why = watcher.MapFrame(frameDrawn);
        if (!why.empty()) FailDrawnRun(result, why);
    };
}

std::function<void(CGameState& state, bool newMonth)> WatchDrawnDays(CHeadlessGameWatcher& watcher,
                                                                     SHeadlessGameResult& result) {
    return [&watcher, &result](CGameState& state, bool newMonth) {
        if (result.exitCode != 0) return;
        const std::string why = watcher.DaySettled(state, newMonth);
        if (!why.empty()) FailDrawnRun(result, why);
    };
}

void PrepareDrawnGame(CInGameIdler& drawn, const SHeadlessGameOptions& options, SHeadlessGameResult& result) {
    // A tutorial's game plays on its own date and is not the game the run
    // plays to its end: it keeps the defines' end and writes no final save.
    const CGameState* game = GetGameState();
    const bool tutorial = game && game->IsTutorial();
    if (options.hasEndDate && !tutorial) drawn.SetEndDate(options.endDate);
    // The program's look at each frame (a script's player); a complaint
    // ends the run with it.
    if (CHeadlessGameWatcher* watcher = options.watcher) {
        drawn.SetFrameWatcher(WatchDrawnFrames(*watcher, result));
        // The orders of a settled day go out before the next tick, as in a
        // headless game.
        drawn.SetDayWatcher(WatchDrawnDays(*watcher, result));
    }
    if (!options.save.empty() && !tutorial)
        drawn.SetFinalSave(options.save, [&result](const std::string& path, bool written) {
            if (!written) {
                result.exitCode = 1;
                result.message = "the final save could not be written";
                return;
            }
            result.finalSave = path;
            result.finalSaveHash = HashSaveFile(path);
        });
}

void ReportDrawnGameStart(CInGameIdler& drawn, const SHeadlessGameOptions& options, SHeadlessGameResult& result) {
    CGameState* state = GetGameState();
    result.launched = true;
    if (state) result.startDate = state->GetCurrentDate();
    CHeadlessGameWatcher* watcher = options.watcher;
    if (!watcher || !state) return;
    CKT7Date endDate = drawn.GetEndDate();
    const std::string why = watcher->Started(*state, endDate);
    drawn.SetEndDate(endDate);
    if (!why.empty()) FailDrawnRun(result, why);
}

void CHeadlessWatcherList::PostSetUp(CSession& session) {
    for (CHeadlessGameWatcher* watcher : m_watchers) watcher->PostSetUp(session);
}

std::string CHeadlessWatcherList::FrontEndFrame(CSession& session, bool seated, bool& hold) {
    for (CHeadlessGameWatcher* watcher : m_watchers) {
        bool held = false;
        const std::string why = watcher->FrontEndFrame(session, seated, held);
        hold = hold || held;
        if (!why.empty()) return why;
    }
    return {};
}

void CHeadlessWatcherList::BeforeEntering(CGameState& state, bool newGame) {
    for (CHeadlessGameWatcher* watcher : m_watchers) watcher->BeforeEntering(state, newGame);
}

std::string CHeadlessWatcherList::Started(CGameState& state, CKT7Date& endDate) {
    for (CHeadlessGameWatcher* watcher : m_watchers)
        if (std::string why = watcher->Started(state, endDate); !why.empty()) return why;
    return {};
}

std::string CHeadlessWatcherList::DaySettled(CGameState& state, bool newMonth) {
    for (CHeadlessGameWatcher* watcher : m_watchers)
        if (std::string why = watcher->DaySettled(state, newMonth); !why.empty()) return why;
    return {};
}

void CHeadlessWatcherList::Ended(CGameState& state) {
    for (CHeadlessGameWatcher* watcher : m_watchers) watcher->Ended(state);
}

bool CHeadlessWatcherList::WantsFinalSave() const {
    return std::all_of(m_watchers.begin(), m_watchers.end(),
                       [](const CHeadlessGameWatcher* watcher) { return watcher->WantsFinalSave(); });
}

std::string CHeadlessWatcherList::MapFrame(bool drawn) {
    for (CHeadlessGameWatcher* watcher : m_watchers)
        if (std::string why = watcher->MapFrame(drawn); !why.empty()) return why;
    return {};
}

std::string FindFirstLandedCountry() {
    const CMap* map = GetMap();
    if (!HasCountryDatabase() || !map) return {};
    int32_t first = -1;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvince* province = map->GetMapProvince(id);
        if (!province || !province->GetOwnerTag().IsValid()) continue;
        // Index 0 is the placeholder.
        const int32_t index = province->GetOwnerTag().GetIndex();
        if (index > 0 && (first < 0 || index < first)) first = index;
    }
    const CCountry* country = first > 0 ? GetCountryDatabase()->GetCountryByIndex(first) : nullptr;
    return country ? country->GetTag().GetText() : std::string();
}

namespace {

// The rebels, the natives and the pirates never lose the game for a player.
bool IsHeadlessUnlosableTag(const std::string& tag) { return tag == "REB" || tag == "NAT" || tag == "PIR"; }

// A save written through a temporary file that never reached its rename (a
// killed process, a full disc) leaves the temporary behind: the next start
// removes each one in the save folder, in name order, with a line. The file
// the run is to load is left alone.
void RemoveLeftoverSaveTemporaries(const std::string& load) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path folder(ResolvePath(GetSaveFolder()));
    if (!fs::is_directory(folder, code)) return;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (it->path().extension() == ".tmp" && it->is_regular_file(code)) leftovers.push_back(it->path());
    std::sort(leftovers.begin(), leftovers.end());
    for (const fs::path& leftover : leftovers) {
        if (!load.empty() && fs::equivalent(leftover, fs::path(ResolvePath(load)), code)) continue;
        if (fs::remove(leftover, code)) {
            LogLine(LOG_GAME, "kt7idler", 6) << "Removed " << leftover.filename().string()
                                             << " from the save folder: the leftover of a save never finished";
        } else {
            LogLine(LOG_ERROR, "kt7idler", 7) << "Could not remove " << leftover.string()
                                              << ", the leftover of a save never finished: " << code.message();
        }
    }
}

// The local player's messages, written to the debug log as they are shown:
// a headless game has no screen to read them on. One line each: the type,
// the two countries, the province and every field in its order, each value
// quoted; bytes outside printable ASCII (the texts' colour codes), quotes and
// backslashes as \xHH, so the line stays one plain line.
class CHeadlessMessageLog : public CMessagePresenter {
public:
    void Present(const CMessage& message) override {
        LogLine line(LOG_APPLICATION_DEBUG, "headlessgame", 1);
        line << "Message " << message.GetType()->GetName() << ' ' << message.GetFirstTag().GetText() << ' '
             << message.GetSecondTag().GetText() << ' ' << (message.GetProvince() ? message.GetProvince()->GetId() : 0);
        for (const SMessageParameter& field : message.GetParameters().GetParameters())
            line << ' ' << field.key << "=\"" << Escaped(field.value) << '"';
    }

private:
    static std::string Escaped(const std::string& text) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
                out += c;
            } else {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
        }
        return out;
    }
};

}  // namespace

// What the headless screens hear of their networked session: the host
// lost. The screens let it go when they leave, before the session goes.
class CHeadlessLinkWatch : public CSessionInfoObserver {
public:
    explicit CHeadlessLinkWatch(CSession& session) : m_session(session) { m_session.AddObserver(this); }
    ~CHeadlessLinkWatch() override { m_session.RemoveObserver(this); }
    CHeadlessLinkWatch(const CHeadlessLinkWatch&) = delete;
    CHeadlessLinkWatch& operator=(const CHeadlessLinkWatch&) = delete;
    void OnSessionEvent(int32_t event) override {
        if (event == SESSION_EVENT_SERVER_LOST) m_serverLost = true;
    }
    // Why a client's game cannot go on; empty while it can (and for a host).
    std::string GetBreak() const {
        if (m_session.IsAuthority()) return {};
        if (m_session.GetState() == SESSION_DROPPED) return "the host dropped this machine";
        if (m_serverLost) return "the host was lost";
        return {};
    }

private:
    CSession& m_session;
    bool m_serverLost = false;
};

bool ParseHeadlessAnswer(const std::string& text, EHeadlessAnswer& answer) {
    if (text == "accept") answer = EHeadlessAnswer::Accept;
    else if (text == "decline") answer = EHeadlessAnswer::Decline;
    else if (text == "wait") answer = EHeadlessAnswer::Wait;
    else return false;
    return true;
}

// --- the in-game screen ------------------------------------------------------------------------------------

CHeadlessInGame::CHeadlessInGame(CKT7Application& application, const SHeadlessGameOptions& options,
                                 SHeadlessGameResult& result, std::ostream& progress)
    : CKT7Idler(application.GetSession()),
      m_application(application),
      m_options(options),
      m_result(result),
      m_progress(progress) {
    m_endDate = options.hasEndDate ? options.endDate : GetDefines()->GetEndDate();
    // The game opens on the terrain: its mask and word, no colouring.
    const SMapModeLook& terrain = *FindMapModeLook(MAP_MODE_TERRAIN);
    GetSettings().GetMapRenderingOptions().SetRenderMask(terrain.renderMask);
    GetSettings().GetMapRenderingOptions().SetMapMode(terrain.renderWord);
    // The popups' windows come from the program's interface types, and a
    // windowed run's events reach its widgets.
    if (CKT7Gui* gui = application.GetGui()) {
        SetGui(gui);
        m_mapFrame.SetGui(gui, [this](CList<CInputEvent>& events, CMouse& mouse) { HandleMapClicks(events, mouse); });
    }
    // The offers wait as on a drawn screen, with no bar to show them.
    MakeOfferIcons(nullptr);
    // Only a played country is told anything; a program that shows the
    // messages its own way (kt7sim's event log) keeps its presenter.
    if (!options.play.empty() && !GetMessageHandler()->GetPresenter()) {
        m_messages = std::make_unique<CHeadlessMessageLog>();
        GetMessageHandler()->SetPresenter(m_messages.get());
    }
    m_chatBuffer = MakeGameChatBuffer(nullptr, CInGameIdler::kChatLineLimit);
    m_chatObserver = std::make_unique<CChatMessageObserverGlue<CHeadlessInGame>>(this, &CHeadlessInGame::OnChatMessage);
    m_chatBuffer->AddObserver(m_chatObserver.get());
}

void CHeadlessInGame::OnChatMessage(const CChatMessage& message) {
    const CGameState* state = GetGameState();
    const SPlayerInfo* local = state ? state->GetLocalPlayer() : nullptr;
    if (!local || !IsChatLineShownTo(message, local->name)) return;
    ShowChatLineMessage(message.GetText(), GetPlayerTag());
}

CHeadlessInGame::~CHeadlessInGame() {
    if (m_chatBuffer) m_chatBuffer->RemoveObserver(m_chatObserver.get());
    // The menu's rows point into the game: they go with the screen.
    if (m_menuWindow && GetGui().Contains(m_menuWindow))
        if (CListboxWidget* list = m_menuWindow->GetListbox("options")) list->DeleteAll();
    if (m_messages && GetMessageHandler()->GetPresenter() == m_messages.get()) GetMessageHandler()->SetPresenter(nullptr);
}

bool CHeadlessInGame::ServeMachines() {
    CSession* session = m_application.GetSession();
    if (!session || !IsMultiplayer()) return false;
    if (!session->IsAuthority()) {
        const std::string why = m_link ? m_link->GetBreak() : std::string();
        if (!why.empty()) Fail(why);
        return false;
    }
    bool clients = false;
    for (const int32_t machine : std::vector<int32_t>(session->GetMachines())) {
        if (machine == session->GetMachineId()) continue;
        if (std::find(m_droppedMachines.begin(), m_droppedMachines.end(), machine) != m_droppedMachines.end()) continue;
        if (std::find(m_startMachines.begin(), m_startMachines.end(), machine) == m_startMachines.end()) {
            m_droppedMachines.push_back(machine);
            LogLine(LOG_GAME, "kt7idler", 5) << "Machine " << machine
                                             << " connected after the game started: dropped";
            m_progress << "kt7game: machine " << machine << " connected after the game started: dropped\n";
            m_progress.flush();
            session->DropMachine(machine);
            continue;
        }
        clients = true;
    }
    return clients;
}

void CHeadlessInGame::RunPlayerSteps() {
    m_playerStepsDue = false;
    AnswerOffers();
    // The open event windows and offers: a deadline passed posts its
    // option or the offer's refusal.
    UpdateUpdateables();
    UpdateOfferIcons();
    // What reached the player's country since the last frame asks it.
    AskPlayerOffers();
}

void CHeadlessInGame::AnswerOffers() {
    if (m_options.answer == EHeadlessAnswer::Wait) return;
    // Each dialog's own button, pressed once: waiting behind its icon or
    // open (a due loan's, a succession's). A disabled agree (a loan the
    // treasury cannot repay) waits for its deadline.
    for (CDiplomacyDialog* dialog : GetOfferDialogs()) {
        if (dialog->IsPressed() || dialog->IsFinished()) continue;
        if (m_options.answer == EHeadlessAnswer::Accept)
            dialog->PressAgree();
        else
            dialog->PressDecline();
    }
}

double CHeadlessInGame::WallClock() const {
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

void CHeadlessInGame::StartGameSteps() {
    CGameState& state = *m_application.GetGameState();
    RunGameLaunch(m_application, *this, false, [this](CGameState& game, bool newGame) {
        if (m_options.watcher) m_options.watcher->BeforeEntering(game, newGame);
    });
    // The fastest speed: a day as soon as the opponents are done.
    state.SetGameSpeed(CGameState::kFastestSpeed);
    m_result.launched = true;
    m_result.startDate = state.GetCurrentDate();
    if (m_options.months >= 0) {
        m_endDate = m_result.startDate;
        m_endDate.AddMonths(m_options.months);
    }
    m_startWall = m_yearWall = WallClock();
    m_watchedDate = state.GetCurrentDate();
    if (CSession* session = m_application.GetSession(); session && IsMultiplayer()) {
        m_startMachines = session->GetMachines();
        m_link = std::make_unique<CHeadlessLinkWatch>(*session);
    }
    if (m_options.watcher) {
        const std::string failure = m_options.watcher->Started(state, m_endDate);
        if (!failure.empty()) Fail(failure);
    }
}

bool CHeadlessInGame::IsDaySettled() const { return CKT7Idler::IsDaySettled(*m_application.GetGameState()); }

bool CHeadlessInGame::WatchDay() {
    if (!m_options.watcher) return true;
    CGameState& state = *m_application.GetGameState();
    const CKT7Date& today = state.GetCurrentDate();
    if (today == m_watchedDate) return true;
    if (!IsDaySettled()) return false;
    const bool newMonth = today.GetMonth() != m_watchedDate.GetMonth() || today.GetYear() != m_watchedDate.GetYear();
    m_watchedDate = today;
    const std::string failure = m_options.watcher->DaySettled(state, newMonth);
    if (!failure.empty()) Fail(failure);
    return true;
}

void CHeadlessInGame::EndWatching() {
    if (!m_options.watcher || m_watchEnded) return;
    m_watchEnded = true;
    if (CGameState* state = m_application.GetGameState()) m_options.watcher->Ended(*state);
}

void CHeadlessInGame::KeepRunCounts() {
    const CGameState* state = m_application.GetGameState();
    if (!state) return;
    std::ostringstream block;
    state->GetRunCounts().Write(block, m_application.GetSession());
    m_result.runCounts = block.str();
}

void CHeadlessInGame::Fail(const std::string& message) {
    m_result.exitCode = 1;
    m_result.message = message;
    KeepRunCounts();
    EndWatching();
    if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

void CHeadlessInGame::Update() {
    UpdateGame();
    // What the frame changed reaches the map before it is drawn.
    FlushMapUpdates();
    // The menu's buttons follow what the frame's commands changed, and a
    // done entry hides it.
    if (m_menuWindow) UpdateRightClickMenu(*this);
    // A windowed run shows the map each frame, also once the game has ended.
    RunHeadlessMapFrame(m_mapFrame, m_options, m_result, [this](const std::string& why) { Fail(why); });
}

bool CHeadlessInGame::SetMapMode(int32_t mode) {
    if (!ShowMapModeLook(mode)) return false;
    m_mapMode = mode;
    return true;
}

void CHeadlessInGame::SetShownProvince(int32_t provinceId) {
    m_shownProvince = provinceId;
    if (provinceId != 0 && m_mapMode == MAP_MODE_RELATIONS) SetMapMode(m_mapMode);
}

void CHeadlessInGame::OnMapColoursChanged() {
    if (m_mapMode >= MAP_MODE_POLITICAL && m_mapMode <= MAP_MODE_RELATIONS) SetMapMode(m_mapMode);
}

SPickCamera CHeadlessInGame::GetPickCamera() const {
    const CGraphicalMap* map = GetGraphicalMap();
    return map ? map->GetPickCamera() : CKT7Idler::GetPickCamera();
}

bool CHeadlessInGame::OpenRightClickMenu(int32_t provinceId, SGuiPoint mouse) {
    if (!m_menuTried) {
        m_menuTried = true;
        // An interface without the menu's type (a test world's) has no menu.
        if (GetGui().GetType("rightClickMenu")) m_menuWindow = GetGui().CreateWindow("rightClickMenu", nullptr);
        if (m_menuWindow) {
            m_menuWindow->Hide();
            LoadScreenPictures();
        }
    }
    if (!m_menuWindow) return false;
    CProvince* province = provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr;
    if (!province || !BuildRightClickMenu(*this, *province)) {
        m_menuWindow->Hide();
        return false;
    }
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    const SGuiPoint at = PlaceRightClickMenu(mouse, m_menuWindow->GetSize(), width, height);
    m_menuWindow->SetPositionXY(at.x, at.y);
    m_menuWindow->BringToTop();
    return true;
}

void CHeadlessInGame::LoadScreenPictures() {
    CGraphics* graphics = GetGraphics();
    if (m_picturesLoaded || !graphics) return;
    m_picturesLoaded = true;
    graphics->LoadSpriteTypeGroup(CObjectType::LOAD_ALWAYS);
    graphics->LoadSpriteTypeGroup(CObjectType::LOAD_INGAME);
}

void CHeadlessInGame::HandleMapClicks(CList<CInputEvent>& events, CMouse& mouse) {
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    for (CInputEvent& event : events) {
        if (event.IsHandled() || event.GetClass() != CInputEvent::CLASS_MOUSE ||
            event.GetKind() != CInputEvent::KIND_RELEASE)
            continue;
        const SPoint at = mouse.GetPosition();
        if (event.GetButton() == CInputEvent::BUTTON_RIGHT) {
            bool ground = false;
            OpenRightClickMenu(map->PickProvinceId(at.x, at.y, ground),
                               {static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)});
        } else if (event.GetButton() == CInputEvent::BUTTON_LEFT && m_menuWindow && m_menuWindow->IsVisible()) {
            m_menuWindow->Hide();
        }
    }
}

void CHeadlessInGame::UpdateGame() {
    if (m_result.finished || m_result.exitCode != 0) return;
    m_application.UpdateSessions();
    CGameState& state = *m_application.GetGameState();
    if (state.GetOpponentQueue().empty())
        RunPlayerSteps();
    else
        m_playerStepsDue = true;
    const auto opponentsDone = [this] {
        if (m_playerStepsDue) RunPlayerSteps();
    };
    const double now = WallClock();
    const double step = m_lastFrame >= 0.0 ? now - m_lastFrame : 0.0;
    m_lastFrame = now;
    // A watcher sees each day once it is settled, before the next tick.
    const bool watched = WatchDay();
    if (m_result.exitCode != 0) return;

    // A host drops late machines; a client stops when its host is gone.
    const bool clients = ServeMachines();
    if (m_result.exitCode != 0) return;

    // The end of time: the clock stands still. Once the last day's opponents
    // are done and their orders are out, the authority marks the game's end;
    // every machine ends where the mark reaches it and refuses what follows,
    // so no machine's final save depends on frames or on which machine got
    // there first. A host serves on until its clients have left.
    if (!state.HasGameEnded() && !(state.GetCurrentDate() < m_endDate)) {
        if (!IsDaySettled()) {
            state.RunAISlice(opponentsDone);
            return;
        }
        CSession* session = m_application.GetSession();
        if (!session) {
            state.MarkGameEnded();
        } else if (session->IsAuthority() && !m_endMarked) {
            m_endMarked = true;
            session->PostCommand(std::make_unique<CGameEndCommand>());
        }
    }
    if (state.HasGameEnded()) {
        if (!clients) Finish("end date");
        return;
    }
    if (!(state.GetCurrentDate() < m_endDate)) return;
    if (RunAutosaveStep(state)) ++m_result.autosaves;
    if (watched)
        state.AdvanceTime(m_options.realtime ? static_cast<float>(step) : CGameState::GetDayLength(state.GetGameSpeed()));
    state.RunAISlice(opponentsDone);

    // Only a player can lose: without one the computer plays to the end.
    if (!m_options.play.empty()) {
        const CCountryTag& tag = state.GetPlayerTag();
        const CCountry* country = tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr;
        if (country && country->GetNumOfProvinces() == 0 && !IsHeadlessUnlosableTag(tag.GetText()) && IsDaySettled())
            Finish("the player's country " + std::string(tag.GetText()) + " holds no province");
    }
}

void CHeadlessInGame::OnNewMonth() { ApplyMonthlyAutosave(*m_application.GetGameState()); }

void CHeadlessInGame::OnNewDay() {
    if (m_result.firstTickSeconds < 0.0) m_result.firstTickSeconds = WallClock() - m_options.programStartTime;
}

void CHeadlessInGame::OnNewYear() { WriteYearLine(); }

void CHeadlessInGame::WriteYearLine() {
    const CGameState& state = *m_application.GetGameState();
    const int64_t days = HeadlessDaysBetween(m_result.startDate, state.GetCurrentDate());
    const double now = WallClock();
    m_progress << "kt7game: " << state.GetCurrentDate().ToString() << " days " << days << " countries "
               << CountHeadlessLandedCountries() << " wars " << GetGameWars().size() << " factions "
               << state.GetRebelFactions().size() << " draws " << GameRandomDrawCount << " days/s "
               << HeadlessRate(days - m_yearDays, now - m_yearWall) << "\n";
    m_progress.flush();
    m_yearDays = days;
    m_yearWall = now;
}

void CHeadlessInGame::Finish(const std::string& why) {
    const CGameState& state = *m_application.GetGameState();
    m_result.finished = true;
    m_result.endDate = state.GetCurrentDate();
    m_result.days = HeadlessDaysBetween(m_result.startDate, m_result.endDate);
    m_result.wallSeconds = WallClock() - m_startWall;
    LogLine(LOG_GAME, "kt7idler", 2) << "Headless game ended on " << m_result.endDate.ToString() << ": " << why;
    KeepRunCounts();
    EndWatching();
    // A client leaves its host at its end.
    if (CSession* session = m_application.GetSession(); session && IsMultiplayer() && !session->IsAuthority())
        session->Disconnect(kHeadlessLeaveMilliseconds);
    if (m_options.watcher && !m_options.watcher->WantsFinalSave()) {
        EndOrPlayNext();
        return;
    }
    const std::string path = m_options.save.empty() ? GetSaveFolder() + kHeadlessFinalSaveName : m_options.save;
    std::string error;
    const double saveStart = WallClock();
    const bool saved = WriteGameSave(state, path, error);
    m_result.finalSaveSeconds = WallClock() - saveStart;
    if (saved) {
        m_result.finalSave = path;
        m_result.finalSaveHash = HashSaveFile(path);
    } else {
        m_result.exitCode = 1;
        m_result.message = "the final save could not be written: " + error;
    }
    EndOrPlayNext();
}

void CHeadlessInGame::EndOrPlayNext() {
    if (m_result.exitCode == 0 && m_options.next && m_options.next()) return;
    if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

void CHeadlessInGame::Leave() {
    DropOfferIcons();
    m_link.reset();
    EndWatching();
    CGameState* state = m_application.GetGameState();
    if (state && state->GetCurrentScreen() == this) state->SetCurrentScreen(nullptr);
    ::SetSession(nullptr);
    SetTradeManagement(nullptr);
}

// --- the front end -----------------------------------------------------------------------------------------

CHeadlessFrontEnd::CHeadlessFrontEnd(CKT7Application& application, const SHeadlessGameOptions& options,
                                     SHeadlessGameResult& result, std::ostream& progress)
    : CKT7Idler(application.GetSession()),
      m_application(application),
      m_options(options),
      m_result(result),
      m_progress(progress) {}

CHeadlessFrontEnd::~CHeadlessFrontEnd() = default;

void CHeadlessFrontEnd::Fail(const std::string& message) {
    m_result.exitCode = 1;
    m_result.message = message;
    if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

void CHeadlessFrontEnd::Enter() {
    EnterGame();
    // The front end shows the map by owner, the whole map refreshed at its
    // first frame; a game that started while this machine joined shows its
    // own.
    if (!m_launched && GetGraphicalMap()) {
        RefreshMap();
        QueueMapUpdate(kMapRefreshFlags, -1);
    }
    // The front end stands: of the loading pictures only the first is kept.
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory()) factory->ReleaseLoadingScreens();
}

void CHeadlessFrontEnd::EnterGame() {
    // A game played before this one in the program leaves nothing behind:
    // the front end starts from a new game, as start-up set one up.
    m_application.MarkFirstGameIds();
    if (m_options.followsAnotherGame) m_application.NewGame(true);
    CGameState& state = *m_application.GetGameState();
    state.SetCurrentScreen(this);
    SetTradeManagement(&state.GetTrade());
    const bool networked = m_options.hostPort >= 0 || !m_options.join.empty();
    if (networked && !OpenNetworkSession()) return;
    CSession& session = *m_application.GetSession();
    // The game's orders go to the game session; the trade is the game's.
    SetSession(&session);
    ::SetSession(&session);
    RemoveLeftoverSaveTemporaries(m_options.load);
    if (!m_options.load.empty()) {
        bool loaded = false;
        std::string why = "the log says why";
        CSystem* system = GetSystem();
        const double loadStart = system ? system->GetTime() : 0.0;
        try {
            loaded = state.LoadSaveFile(m_options.load);
            if (system) m_result.loadSeconds = system->GetTime() - loadStart;
        } catch (const CException& failure) {
            // A file that cannot be opened is reported here: the game state
            // stays as it was, nothing having been read.
            why = failure.GetDescription();
        }
        if (!loaded) {
            // A file that cannot be opened has been named in the log.
            bool headerless = false;
            try {
                headerless = !CGameState::HasSaveHeader(m_options.load);
            } catch (const CException&) {
            }
            if (headerless)
                why = "it does not open with a save's header (the date and the player): an empty or unfinished "
                      "file is no save";
            Fail("the save " + m_options.load + " does not load: " + why);
            return;
        }
    }
    // The opponents' own generator comes from the seed too, so two runs of
    // one seed play alike.
    state.SeedAIRandom(m_options.seed);
    SeedEventChoiceRandom(m_options.seed);
    // A windowed player plays the save's own country, or in a new game the
    // first that holds land.
    if (m_options.drawn && m_options.play.empty())
        m_options.play = m_options.load.empty() ? FindFirstLandedCountry() : CGameState::ReadSavePlayer(m_options.load);
    if (m_options.drawn && !m_options.play.empty()) {
        m_progress << "kt7game: playing " << m_options.play << "\n";
        m_progress.flush();
    }
    if (!m_options.play.empty()) PostOwnPlayer();
    if (m_result.exitCode != 0 || m_launched) return;
    // A host starts once its players are seated; a client's start comes
    // from its host.
    if (m_options.hostPort >= 0) {
        m_awaitingPlayers = true;
        return;
    }
    if (!networked) {
        PostStart();
    } else if (m_options.watcher) {
        m_options.watcher->PostSetUp(session);
    }
}

bool CHeadlessFrontEnd::OpenNetworkSession() {
    std::unique_ptr<CSession> session;
    if (m_options.hostPort >= 0) {
        if (m_options.hostPort > 65535) {
            Fail("no port " + std::to_string(m_options.hostPort) + " to host on");
            return false;
        }
        auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", static_cast<uint16_t>(m_options.hostPort),
                                                        kHeadlessHostPeers, 0, 0);
        if (!endpoint->GetTransportHost()) {
            Fail("cannot host on port " + std::to_string(m_options.hostPort));
            return false;
        }
        const uint16_t port = endpoint->GetPort();
        session = std::make_unique<CSession>(kHeadlessNetworkSessionName, SESSION_MODE_HOST, std::move(endpoint));
        m_progress << "Hosting on 127.0.0.1:" << port << "\n";
        m_progress.flush();
        m_application.SetSession(session.release());
    } else {
        std::string address;
        uint16_t port = 0;
        if (!SplitHeadlessJoinAddress(m_options.join, address, port)) {
            Fail("not an address to join (ADDRESS:PORT): " + m_options.join);
            return false;
        }
        session = std::make_unique<CSession>(kHeadlessNetworkSessionName, SESSION_MODE_CLIENT,
                                             std::make_unique<CClientEndpoint>(nullptr, address, port, 1, 0, 0));
        CSession& joined = *session;
        m_application.SetSession(session.release());
        // The commands the joining replays reach this screen.
        SetSession(&joined);
        ::SetSession(&joined);
        const bool answered = joined.Connect(0);
        if (answered && joined.GetState() == SESSION_DROPPED) {
            // A game that runs already takes no newcomer.
            Fail("the host dropped this machine");
            return false;
        }
        if (!answered || joined.GetState() != SESSION_AWAITING_SYNCHRONISATION) {
            Fail("cannot join " + m_options.join + " (session state " + std::to_string(joined.GetState()) + ")");
            return false;
        }
        // New ids carry the machine's own prefix from here on.
        SetIdPrefix(static_cast<uint16_t>(joined.GetMachineId()));
        joined.Synchronise();
        m_progress << "kt7game: joined " << m_options.join << " as machine " << joined.GetMachineId() << "\n";
        m_progress.flush();
    }
    m_link = std::make_unique<CHeadlessLinkWatch>(*m_application.GetSession());
    return true;
}

void CHeadlessFrontEnd::PostOwnPlayer() {
    CGameState& state = *m_application.GetGameState();
    CSession& session = *m_application.GetSession();
    const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(m_options.play) : CCountryTag();
    if (!tag.IsValid()) {
        Fail("there is no country " + m_options.play + " to play");
        return;
    }
    const int32_t machine = session.GetMachineId();
    // Machine 1 keeps the game's own player name; each other machine's
    // player is named by its machine.
    const std::string name = machine == 1 ? std::string("MrHuman") : "Player" + std::to_string(machine);
    session.PostCommand(std::make_unique<CAddPlayer>(name, machine, true));
    session.PostCommand(std::make_unique<CSetCountryControllerCommand>(tag, state.GetPlayerTag(), machine));
}

void CHeadlessFrontEnd::PostStart() {
    CSession& session = *m_application.GetSession();
    session.PostCommand(std::make_unique<CSetRandomSeed>(m_options.seed, 0));
    if (m_options.watcher) m_options.watcher->PostSetUp(session);
    session.PostCommand(std::make_unique<CStartGame>());
}

int32_t CHeadlessFrontEnd::CountSeatedPlayers() const {
    int32_t count = 0;
    for (const SPlayerInfo& player : m_application.GetGameState()->GetPlayers())
        if (player.machineId > 0 && player.tag.IsValid()) ++count;
    return count;
}

void CHeadlessFrontEnd::Update() {
    UpdateFrontEnd();
    FlushMapUpdates();
    // A drawn game's frames are its in-game screen's.
    if (!m_options.drawn)
        RunHeadlessMapFrame(m_mapFrame, m_options, m_result, [this](const std::string& why) { Fail(why); });
}

void CHeadlessFrontEnd::GetHoverTooltip(STooltipData& record) {
    record = STooltipData();
    const CGuiObject* widget = GetGui().GetHoveredObject();
    if (!widget) return;
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    BuildFrontEndTooltip(record, *widget, nullptr, height);
}

SPickCamera CHeadlessFrontEnd::GetPickCamera() const {
    const CGraphicalMap* map = GetGraphicalMap();
    return map ? map->GetPickCamera() : CKT7Idler::GetPickCamera();
}

void CHeadlessFrontEnd::UpdateFrontEnd() {
    if (m_result.exitCode != 0) return;
    m_application.UpdateSessions();
    if (m_link) {
        const std::string why = m_link->GetBreak();
        if (!why.empty()) {
            Fail(why);
            return;
        }
    }
    const bool seated = m_awaitingPlayers && !m_launched && CountSeatedPlayers() >= m_options.players;
    bool hold = false;
    if (m_options.watcher && !m_launched) {
        const std::string why = m_options.watcher->FrontEndFrame(*m_application.GetSession(), seated, hold);
        if (!why.empty()) {
            Fail(why);
            return;
        }
    }
    if (seated && !hold) {
        m_awaitingPlayers = false;
        PostStart();
    }
}

void CHeadlessFrontEnd::StartGame() {
    CKT7Idler::StartGame();
    if (m_launched) return;
    m_launched = true;
    CGameState& state = *m_application.GetGameState();
    m_application.CreateGraphicalMap();
    state.DropAbsentHumans();
    const CCountryTag& player = state.GetPlayerTag();
    LogLine(LOG_GAME, "kt7idler", 3) << "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: "
                                     << state.GetCurrentDate().ToString() << "\n\tCountry: " << player.GetName()
                                     << "\n\n";
    LogLine(LOG_GAME, "kt7idler", 4) << "Random seed " << m_options.seed;
    if (m_options.drawn) {
        auto drawn = std::make_unique<CInGameIdler>(m_application, IsMultiplayer(), SLaunchRecord());
        PrepareDrawnGame(*drawn, m_options, m_result);
        // A front end the game comes back to is watched as this game is.
        SFrontEndHooks& hooks = m_application.GetFrontEndHooks();
        if (!hooks.frameWatcher && m_options.watcher) hooks.frameWatcher = WatchDrawnFrames(*m_options.watcher, m_result);
        drawn->StartGameSteps();
        ReportDrawnGameStart(*drawn, m_options, m_result);
        m_application.SetIdler(drawn.release());
        return;
    }
    auto game = std::make_unique<CHeadlessInGame>(m_application, m_options, m_result, m_progress);
    game->StartGameSteps();
    // The screens switch at the frame's end; the game has started already.
    m_application.SetIdler(game.release());
}

void CHeadlessFrontEnd::Leave() {
    m_link.reset();
    if (m_launched) return;
    CGameState* state = m_application.GetGameState();
    if (state && state->GetCurrentScreen() == this) state->SetCurrentScreen(nullptr);
    ::SetSession(nullptr);
    SetTradeManagement(nullptr);
}
