#pragma once
// The fourteen gameplay options of a game, chosen on the game set-up screen:
// kept by the game state, saved under "gameplaysettings", carried by the
// set-gameplay-options command and read at start-up from
// gameplaysettings.txt. Block form (the defaults):
//
//   setgameplayoptions = { 0 0 0 0 0 0 0 0 2 0 1 0 0 0 }
//
// A list of 13 values leaves the last option (luck) as it is; a shorter
// list changes nothing and is logged.
//
// Beside the options, the discovery switch: while it is on, countries know
// only the provinces they have discovered (unknown land costs armies and
// fleets more and only explorers enter it). A block with "discover = yes"
// switches it on; a block without it leaves it off, so a save tells which
// way its game was played.
#include <array>
#include <cstdint>
#include <vector>

#include "data/Persistent.h"

class CGamePlaySettings : public CPersistent {
public:
    static constexpr int32_t kOptionCount = 14;
    // Lists need at least this many values; the last option is optional.
    static constexpr int32_t kRequiredOptions = 13;

    // The defaults: normal difficulty, land knowledge spreading in 50 years,
    // everything else 0.
    CGamePlaySettings();

    // The options in index order.
    std::vector<int32_t> GetOptions() const;
    // Options 0 .. 12 from the list's first entries, option 13 from its 14th
    // when it has one. False, with nothing changed, for fewer than 13.
    bool SetOptions(const std::vector<int32_t>& options);
    // 0 for an index outside the options.
    int32_t GetOption(int32_t option) const;
    // The name of the option box on the set-up screen ("" outside).
    static const char* GetOptionName(int32_t option);

    bool IsDiscoveryOn() const { return m_discovery; }
    void SetDiscovery(bool on) { m_discovery = on; }

    // Switches discovery off, then reads the block.
    void Read(CReader& reader) override;
    // The options, then "discover = yes" while the switch is on.
    void WriteMembers(CWriter& writer) const override;
    // "setgameplayoptions": the list as SetOptions takes it (a short list is
    // logged and changes nothing); "discover": the discovery switch. Other
    // keys are recorded and passed over. Reading a block starts with the
    // switch off.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::array<int32_t, kOptionCount> m_options{};
    bool m_discovery = false;
};
