#pragma once
// What the front end's tests share: the game's graphics on the recording
// device, the tiny world started as the program starts it, the front end
// entered, the orders a screen posts and their text form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/RegisterCommands.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/CountryAccess.h"
#include "country/CountrySession.h"
#include "data/Writer.h"
#include "frontend/FrontEnd.h"
#include "frontend/MultiplayerMenuView.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameGraphicsFactory.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "main/ApplicationInit.h"
#include "main/StartUp.h"
#include "main/LoadDatabases.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "rules/Settings.h"
#include "session/Command.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "support/TempDir.h"
#include "system/Input.h"
#include "system/WindowSystem.h"

// The game's graphics factory with a 1024 x 768 recording device in place of
// a window's.
class CRecordingFrontEndFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override {
        return std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768);
    }
    std::unique_ptr<CGraphics> CreateGraphics(void*, CGraphicsSettings&) override { return CreateGraphics(); }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    void DrawNotice(const std::string& text) override { m_game->DrawNotice(text); }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
};

// The command in its text form (as `--orders` files hold it).
inline std::string FrontEndCommandText(const CCommand& command) {
    CBlob bytes;
    {
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
        writer.SetDepth(1);
        writer.WriteObject(command.GetCommandType(), command);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// A copy of every command posted through the watched session.
class CPostedCommands : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { posted.push_back(command.CloneCommand("")); }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const auto& command : posted) types.push_back(command->GetCommandType());
        return types;
    }
    std::vector<std::unique_ptr<CCommand>> posted;
};

// The tiny world with its history, the game's commands, the application with
// its graphics and interface (`beforeInterface` runs just before the
// interface files are read), the bookmarks when asked for, the starting game
// state, and the map installed. Wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void StartFrontEndWorld(const TempDir& dir, CStartUp& startUp, CGraphicalMap& map, bool bookmarks,
                               const std::function<void()>& beforeInterface = {}) {
    SWorldHistorySummary summary;
    ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld("tiny", dir, startUp, summary));
    StartGeneratedHistory();
    RegisterCommands();
    SetWindowSystem(std::make_unique<CNullWindowSystem>());
    startUp.CreateApplication();
    startUp.InitGraphics();
    if (beforeInterface) beforeInterface();
    startUp.LoadInterfaceFiles();
    if (bookmarks) LoadBookmarkFile();
    SetUpStartingGameState();
    InstallGraphicalMap(&map);
}

// A front-end test's working folder: its own copy of the game's data,
// entered, fresh settings and the recording graphics factory.
inline void PrepareFrontEndFolder(TempDir& dir) {
    CopyGameData(dir);
    dir.Enter();
    GetSettings() = CSettings();
    InstallGameGraphicsFactory(std::make_unique<CRecordingFrontEndFactory>());
}

// The front end left and let go, its session watched by nobody.
inline void LeaveFrontEnd(std::unique_ptr<CFrontEnd>& frontEnd) {
    if (frontEnd && frontEnd->GetSession()) frontEnd->GetSession()->SetPostWatcher(nullptr);
    if (frontEnd) frontEnd->Leave();
    frontEnd.reset();
}

// What StartFrontEndWorld and PrepareFrontEndFolder set up, undone: single
// player again, no graphical map, databases, graphics factory or wars.
inline void TearDownFrontEndWorld(CStartUp& startUp) {
    SetMultiplayerMode(MULTIPLAYER_MODE_SINGLE);
    InstallGraphicalMap(nullptr);
    startUp.TearDown();
    DestroyDatabases();
    InstallGameGraphicsFactory(nullptr);
    ClearWarsAndAccess();
}

// The front end made and entered as the application's switch does it.
inline std::unique_ptr<CFrontEnd> EnterFrontEnd(CKT7Application& application, CMouse& mouse, CKeyboard& keyboard) {
    auto frontEnd = std::make_unique<CFrontEnd>(application);
    GetMap()->SetIdler(frontEnd.get());
    frontEnd->Attach(&mouse, &keyboard);
    frontEnd->Enter();
    return frontEnd;
}

// The set-up session's order as a host gives it: what this machine posts
// comes back at the next update stamped with its machine; the test queues
// the others' (Arrive). Drops are written into the calls.
class CPlayedSetupEndpoint : public CNetworkEndpoint {
public:
    explicit CPlayedSetupEndpoint(std::vector<std::string>& calls) : CNetworkEndpoint(nullptr, 0), m_calls(calls) {}
    void PostCommand(std::unique_ptr<CCommand> command) override {
        Arrive(std::move(command), GetSession() ? GetSession()->GetMachineId() : 1);
    }
    void Arrive(std::unique_ptr<CCommand> command, int32_t machine) {
        command->SetMachineId(machine);
        command->SetIdentity(++m_identity);
        m_received.push_back(std::move(command));
    }
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 6; }
    void DropMachine(int32_t machineId) override { m_calls.push_back("drop " + std::to_string(machineId)); }

protected:
    std::vector<std::string>& m_calls;

private:
    uint32_t m_identity = 0;
};

// The set-up lobby entered by this machine (host: machine 1, joiner:
// machine 2) under the name, over the endpoint, as the multiplayer menu
// leaves it: the session, made for the address, is the application's and
// the front end's, its posts go to the watcher, and view 3 is reset and
// shown (the caller runs the first frame).
template <class Endpoint>
Endpoint* EnterPlayedLobby(CFrontEnd& frontEnd, bool host, const std::string& name, const std::string& address,
                           std::unique_ptr<Endpoint> endpoint, CSession::CPostWatcher& watcher) {
    SetMultiplayerMode(host ? MULTIPLAYER_MODE_HOST : MULTIPLAYER_MODE_JOIN);
    frontEnd.SetGameInfo(SLaunchRecord(name, CSessionConfiguration(), host));
    if (frontEnd.GetSession()) frontEnd.GetSession()->SetPostWatcher(nullptr);
    frontEnd.MakeSessionCurrent(nullptr);
    Endpoint* played = endpoint.get();
    auto* session = new CSession(CMultiplayerMenuView::kSessionName, host ? SESSION_MODE_HOST : SESSION_MODE_CLIENT,
                                 std::move(endpoint), CVersion(), address);
    if (!host) {
        session->SetMachineId(2);
        session->SetState(SESSION_RUNNING);
    }
    frontEnd.MakeSessionCurrent(session);
    session->SetPostWatcher(&watcher);
    frontEnd.ResetView(CFrontEnd::VIEW_GAME_SETUP);
    frontEnd.ShowView(CFrontEnd::VIEW_GAME_SETUP);
    return played;
}
