#pragma once
// What the front end decided about a launch and hands to the in-game screen:
// the local player's name, the session to host or join and whether this
// machine hosts. A plain value: every copy is whole and shares nothing with
// its source, so the in-game lobby may rename and re-port the screen's copy
// while the front end's record stays as its menus left it.
#include <string>
#include <utility>

#include "session/SessionConfiguration.h"

struct SLaunchRecord {
    SLaunchRecord() = default;
    SLaunchRecord(std::string name, CSessionConfiguration config, bool isHost)
        : playerName(std::move(name)), configuration(std::move(config)), host(isHost) {}

    bool IsHost() const { return host; }

    std::string playerName;
    CSessionConfiguration configuration;
    bool host = false;
};
