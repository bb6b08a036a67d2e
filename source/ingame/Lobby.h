#pragma once
// The lobbies the set-up commands reach: the game setup screen's lobby and
// the in-game lobby. Each registers itself under its id while it exists; a
// command finds it by that id and skips its step when it is gone.
#include <cstdint>
#include <string>

#include "data/ObjectId.h"
#include "data/ReferenceObject.h"
#include "metaserver/ClientInterfaces.h"

struct SPlayerInfo;

// The game setup screen's lobby registers under this fixed id.
constexpr CId kLobbyId(28, 32);
// The in-game chat buffer registers under this fixed id on every machine
// (the chat commands name it); the in-game lobby shares that buffer.
constexpr CId kInGameChatId(22, 27);
// The in-game lobby registers under this fixed id on every machine (the
// player-connected command names it).
constexpr CId kIngameLobbyId(0, 38);

// StartGame (the meta server's launch) comes from CLobbyLaunchInterface.
class CLobbyInterface : public CLobbyLaunchInterface {
public:
    virtual void RefreshPlayerList(const SPlayerInfo& player) = 0;
    virtual void OnPlayerConnected(const SPlayerInfo& player) = 0;
    virtual void OnPlayerLeft(const SPlayerInfo& player) = 0;
    virtual void RevertToSavedGame(bool clear) = 0;
};

// The lobby while a game setup screen exists, else null.
CLobbyInterface* FindLobby();

// What the player-connected command reaches of the in-game lobby.
class CIngameLobbyInterface : public CReferenceObject {
public:
    using CReferenceObject::CReferenceObject;
    virtual void OnPlayerArrived(const std::string& name, int32_t machineId) = 0;
    virtual void OnPlayerLeft(const std::string& name, int32_t machineId) = 0;
    // Whether the sending machine may speak for the named player. A lobby
    // that is not the authority takes every claim (its host checked it);
    // the authority takes its own and those from the address the player
    // played from in the set-up lobby, and bans and kicks the sender of
    // any other at its next update.
    virtual bool IsClaimAllowed(const std::string& name, int32_t senderMachineId) = 0;
};
