/*
 * Keeps the chosen index of one option and turns it in a ring through the option's values, and
 * holds the fixed table of key texts and widget names for all options. An index may lie outside
 * the values, since SetIndex takes it unchecked, so reading and stepping each guard against that
 * themselves.
 */
#include "frontend/GameSetupOption.h"

#include "data/Persistent.h"

const std::string& CGameSetupOption::GetValueText() const {
    // The sign is tested before the cast to size_t, where -1 would become a huge number. With no
    // values even index 0 ends here.
    if (m_index < 0 || m_index >= GetValueCount()) return GetEmptyString();
    return m_values[static_cast<size_t>(m_index)];
}

void CGameSetupOption::Step(int32_t step) {
    // Only the sign of the step counts: 5 moves on by one, just as 1 does, and 0 changes nothing.
    if (step > 0) {
        ++m_index;
        // With three values, 2 goes to 3 and so to 0; -5 goes to -4, which is huge as unsigned,
        // and so to 0 too.
        if (m_values.empty() || static_cast<uint32_t>(m_index) >= static_cast<uint32_t>(m_values.size())) m_index = 0;
    } else if (step < 0) {
        --m_index;
        if (m_index < 0) m_index = GetValueCount() - 1;
    }
}

const std::vector<SGameSetupOptionInfo>& GetGameSetupOptionTable() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<SGameSetupOptionInfo> table = {
        {"FE_RULER", {"GO_NORMAL", "GO_HISTORICAL", "GO_EVENT"}, "monarch_box", "monarch_prev", "monarch_next", false},
        {"FE_ADVISORS", {"GO_NORMAL", "GO_HISTORICAL", "GO_EVENT"}, "advisor_box", "advisor_prev", "advisor_next", false},
        {"FE_LEADERS", {"GO_NORMAL", "GO_HISTORICAL", "GO_EVENT"}, "leader_box", "leader_prev", "leader_next", false},
        {"FE_COLONISTS", {"GO_NORMAL", "GO_FREE"}, "colonist_box", "colonist_prev", "colonist_next", false},
        {"FE_MERCHANTS", {"GO_NORMAL", "GO_FREE"}, "merchant_box", "merchant_prev", "merchant_next", false},
        {"FE_MISSIONARIES", {"GO_NORMAL", "GO_FREE"}, "missionarie_box", "missionarie_prev", "missionarie_next", true},
        {"FE_INFLATION", {"GO_NORMAL", "GO_FROM_GOLD", "GO_NONE"}, "inflation_box", "inflation_prev", "inflation_next",
         true},
        {"FE_SIZE_OF_COLONISTS", {"GO_NORMAL", "200", "300", "400"}, "sizeofcolonist_box", "sizeofcolonist_prev",
         "sizeofcolonist_next", false},
        {"FE_DIFFICULTY", {"very easy", "easy", "normal", "hard", "very hard"}, "difficulty_box", "difficulty_prev",
         "difficulty_next", false},
        {"FE_AI_AGGRESSIVENESS", {"GO_NORMAL", "GO_LOW", "GO_HIGH"}, "aiaggressiveness_box", "aiaggressiveness_prev",
         "aiaggressiveness_next", true},
        {"FE_SPREAD1", {"GO_25_YEARS", "GO_NORMAL_50_YEARS", "GO_75_YEARS", "GO_100_YEARS", "GO_200_YEARS"},
         "spread1_box", "spread1_prev", "spread1_next", false},
        {"FE_SPREAD2", {"GO_25_YEARS", "GO_NORMAL_50_YEARS", "GO_75_YEARS", "GO_100_YEARS", "GO_200_YEARS"},
         "spread2_box", "spread2_prev", "spread2_next", false},
        {"FE_SPY", {"GO_NORMAL", "GO_FREE"}, "spy_box", "spy_prev", "spy_next", true},
        {"FE_LUCK", {"LUCK_HISTORICAL", "LUCK_RANDOM", "LUCK_NONE"}, "luck_box", "luck_prev", "luck_next", false},
    };
    return table;
}
