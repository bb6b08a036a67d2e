#pragma once
// What the lobby client's screens need of the program around them: the GUI
// and scene their windows live in, the front end's current view, the mouse
// cursor, the application's meta-server session and stored login, the
// settings file, the clock and the sessions it makes. The program's host
// goes through the front end; tests give their own (a recording session, a
// hand clock).
#include <cstdint>
#include <memory>
#include <string>

#include "metaserver/ClientInterfaces.h"

class CClock;
class CFrontEnd;
class CGraphics;
class CGui;
class CScene;
class CSession;
class CSessionConfiguration;
class CVersion;
struct SLaunchRecord;

class CLobbyHost {
public:
    // The program's: every call goes to the front end (none: the GUI and
    // the application calls do nothing, no view is current).
    explicit CLobbyHost(CFrontEnd* frontEnd);
    virtual ~CLobbyHost();
    CLobbyHost(const CLobbyHost&) = delete;
    CLobbyHost& operator=(const CLobbyHost&) = delete;

    virtual CGui* GetGui() const;
    virtual CScene* GetScene() const;
    virtual CGraphics* GetGraphics() const;
    // The front end's current view (-1 without a front end).
    virtual int32_t GetCurrentViewIndex() const;
    virtual void ShowView(int32_t index);
    // 0 the normal cursor, 1 the busy one.
    virtual void SetCursor(int32_t cursor);
    // kt7game --lobby-test-mode: the offline test login is allowed.
    virtual bool IsTestModeAllowed() const;
    // The version the client sessions show the meta server.
    virtual const CVersion& GetVersion() const;
    virtual void SetMetaServerSession(CSession* session);
    virtual void SetMetaServerUser(const std::string& name, const std::string& password);
    // "lastplayer" stored, and the settings file written when asked.
    virtual void SetLastPlayer(const std::string& name, bool save);
    virtual std::string GetLastPlayer() const;
    // The settings' meta-server address and the process's meta-server port.
    virtual std::string GetServerAddress() const;
    virtual uint16_t GetServerPort() const;
    // The client session to the meta server, and the offline one.
    virtual std::unique_ptr<CSession> MakeClientSession(const std::string& address, uint16_t port);
    virtual std::unique_ptr<CSession> MakeSession(const CSessionConfiguration& configuration);
    virtual std::unique_ptr<CClock> MakeClock();
    // A list of open games reached the game list: the set-up screen's host
    // check takes it first (the program's: the front end's view 3, when it
    // waits for one).
    virtual void HandHostCheck(const CMetaGameList& games);

    // --- a lobby game hosted or joined -----------------------------------
    // The version the game's own sessions carry (the application's).
    virtual const CVersion& GetApplicationVersion() const;
    // The game to host or join, for the set-up screen and the multiplayer
    // menu (the front end's launch record).
    virtual void StoreLaunchRecord(const SLaunchRecord& record);
    // A session made from the configuration with the application's version,
    // made the application's current session through the front end (the
    // previous one deleted first); null without a front end.
    virtual CSession* MakeGameSession(const CSessionConfiguration& configuration);
    virtual void SetMultiplayerMode(int32_t mode);
    virtual void ResetView(int32_t index);

    CFrontEnd* GetFrontEnd() const { return m_frontEnd; }

private:
    CFrontEnd* m_frontEnd;
};
