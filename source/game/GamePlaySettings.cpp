/*
 * Holds a game's option list and discovery switch, and moves them to and from a keyword block.
 * Option lists arriving through SetOptions or ReadToken pass the same length check, so a refused
 * list leaves the old values whole. The switch is cleared before a block is read, because a block
 * written with it off does not mention it.
 */
#include "game/GamePlaySettings.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/GameView.h"
#include "system/Log.h"

namespace {

// Indexed by option number, so the order must match the positions in the saved list: "difficulty"
// is entry 8, for example.
constexpr std::array<const char*, CGamePlaySettings::kOptionCount> kGamePlayOptionNames = {
    "monarch",    "advisor",         "leader",  "colonist", "merchant", "missionarie", "inflation",
    "sizeofcolonist", "difficulty", "aiaggressiveness", "spread1", "spread2", "spy", "luck"};

}  // namespace

CGamePlaySettings::CGamePlaySettings() {
    m_options[GAMEPLAY_DIFFICULTY] = 2;
    m_options[GAMEPLAY_LAND_SPREAD] = 1;
}

std::vector<int32_t> CGamePlaySettings::GetOptions() const { return {m_options.begin(), m_options.end()}; }

bool CGamePlaySettings::SetOptions(const std::vector<int32_t>& options) {
    if (static_cast<int32_t>(options.size()) < kRequiredOptions) return false;
    // The smaller size bounds the copy: 13 values leave entry 13 untouched, and from 20 values
    // only the first 14 are taken. The values themselves are not range-checked.
    std::copy_n(options.begin(), std::min(options.size(), m_options.size()), m_options.begin());
    return true;
}

int32_t CGamePlaySettings::GetOption(int32_t option) const {
    return option >= 0 && option < kOptionCount ? m_options[static_cast<size_t>(option)] : 0;
}

const char* CGamePlaySettings::GetOptionName(int32_t option) {
    return option >= 0 && option < kOptionCount ? kGamePlayOptionNames[static_cast<size_t>(option)] : "";
}

void CGamePlaySettings::Read(CReader& reader) {
    // Must come before the base class reads, or a block without the key would keep the switch of
    // the game held before.
    m_discovery = false;
    CPersistent::Read(reader);
}

void CGamePlaySettings::WriteMembers(CWriter& writer) const {
    writer.WriteIntList(KW_SETGAMEPLAYOPTIONS, GetOptions());
    // Written only while on: a game played without discovery saves as it did
    // before the switch existed.
    if (m_discovery) writer.WriteBool(KW_DISCOVER, true);
}

void CGamePlaySettings::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_DISCOVER) {
        reader.ReadBool(m_discovery);
        return;
    }
    if (keyId != KW_SETGAMEPLAYOPTIONS) {
        CPersistent::ReadToken(reader, keyId);
        return;
    }
    std::vector<int32_t> options;
    reader.ReadIntList(options);
    // A short list would leave the options half old, half new: keep them.
    if (!SetOptions(options))
        LogLine(LOG_ERROR, "gameplaysettings", 1)
            << "Gameplay options in " << reader.GetName() << " hold " << options.size() << " values, at least "
            << kRequiredOptions << " are needed; the options are left as they were";
}
