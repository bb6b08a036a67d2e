#pragma once
// What the front end decided about a launch and hands to the in-game screen:
// the local player's name, the session to host or join and whether this
// machine hosts. A plain value: every copy is whole and shares nothing with
// its source, so the in-game lobby may rename and re-port the screen's copy
// while the front end's record stays as its menus left it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "session/SessionConfiguration.h"

struct SLaunchRecord {
    SLaunchRecord() = default;
    SLaunchRecord(std::string name, CSessionConfiguration config, bool isHost)
        : playerName(std::move(name)), configuration(std::move(config)), host(isHost) {}

    bool IsHost() const { return host; }

    // The address the host saw each joining player's machine at in the
    // set-up lobby, by name: the in-game lobby takes a returning player's
    // claim only from there. Kept on the host alone, never saved or sent.
    struct SPlayerAddress {
        std::string name;
        uint32_t address = 0;
    };
    // The player's kept address; false when none is kept.
    bool FindPlayerAddress(const std::string& name, uint32_t& address) const {
        for (const SPlayerAddress& kept : playerAddresses)
            if (kept.name == name) {
                address = kept.address;
                return true;
            }
        return false;
    }

    std::string playerName;
    CSessionConfiguration configuration;
    bool host = false;
    std::vector<SPlayerAddress> playerAddresses;
};
