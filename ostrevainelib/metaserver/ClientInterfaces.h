#pragma once
// The receivers of the messages a lobby client gets from the meta server.
// Each is an object registered under a fixed id (the same on every machine),
// so a message finds its receiver by id without holding a pointer; the login
// handler and the channel handler are named by a reference inside the
// message instead. The lobby client implements them; the engine knows only
// these interfaces.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "data/ReferenceObject.h"

class CChatMessage;
class CMetaGameInfo;
class CMetaServerChannel;
class CUserListEntry;

constexpr CId kMessageHandlerId(27, 28);
constexpr CId kChannelHandlerId(28, 29);
constexpr CId kGameHandlerId(28, 30);
constexpr CId kGameLaunchId(28, 31);
constexpr CId kLobbyLaunchId(28, 32);
constexpr CId kUserAdminId(28, 33);
constexpr CId kServerInterfaceId(28, 34);
constexpr CId kStoredGameId(28, 35);
constexpr CId kLadderId(28, 36);
constexpr CId kMetaServerApplicationId(23, 25);

using CMetaGameList = std::vector<CMetaGameInfo*>;

class CMessageHandlerInterface : public CReferenceObject {
public:
    virtual void OnChatMessage(const CChatMessage& message, bool flag) = 0;
};

class TChannelHandlerInterface : public CReferenceObject {
public:
    virtual void OnChannelList(const std::vector<CMetaServerChannel*>& channels) = 0;
    virtual void OnChannelUsers(const std::vector<std::string>& names, const std::string& channel) = 0;
    virtual void OnUserChanged(const std::string& user, const std::string& channel, bool joined) = 0;
};

class CGameHandlerInterface : public CReferenceObject {
public:
    virtual void OnGameList(const CMetaGameList& games) = 0;
};

class CGameLaunchInterface : public CReferenceObject {
public:
    virtual void OnGameAnnounced(const CMetaGameInfo& game) = 0;
};

// The game setup screen's lobby as the meta server reaches it: the game the
// meta server has launched starts. The game's own lobby interface derives
// from it.
class CLobbyLaunchInterface : public CReferenceObject {
public:
    virtual void StartGame() = 0;
};

class CUserAdminInterface : public CReferenceObject {
public:
    virtual void OnUserList(const std::vector<CUserListEntry>& users) = 0;
    virtual void OnFoundUser(const CUserListEntry& user) = 0;
};

class CServerInterface : public CReferenceObject {
public:
    virtual void OnNotConnected() = 0;
    virtual void OnMessageOfTheDay(const std::string& text) = 0;
};

class CStoredGameInterface : public CReferenceObject {
public:
    virtual void OnGameList(const CMetaGameList& games) = 0;
    virtual void OnOwnGameStarted(const CMetaGameInfo& game) = 0;
};

class CLadderInterface : public CReferenceObject {
public:
    virtual void OnUserList(const std::vector<CUserListEntry>& users) = 0;
    virtual void OnFoundUser(const CUserListEntry& user) = 0;
    virtual void OnGameList(const CMetaGameList& games) = 0;
    virtual void OnStoredGame(const CMetaGameInfo& game) = 0;
};

// The receiver of a login's answer, named by the login request.
class TLoginInterface : public CReferenceObject {
public:
    virtual void OnLoginResponse(uint8_t result, uint32_t userId, uint8_t userType) = 0;
};
