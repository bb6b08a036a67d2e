// A war's name: the localised pattern of its kind with its leaders'
// adjectives, and an ordinal while the plain name is borne already.
#include <string>

#include "military/War.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

std::string WarNameText(const char* key, const CCountryTag& first, const CCountryTag& second,
                        const CCountryTag& target, const std::string& order) {
    TextSubstitutionList text = GetText(MakeSourceLocation("warnames", 1), key);
    text.AddString("FIRST", first.GetAdjective());
    text.AddString("SECOND", second.GetAdjective());
    text.AddString("TARGET", target.GetAdjective());
    text.AddString("ORDER", order);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

std::string WarNameOrder(int32_t n) {
    if (n == 1) return std::string();
    // Only 11 to 13 themselves take "th": 111 takes "st" by its last digit.
    const char* suffix = "TH";
    if (n < 11 || n > 13) {
        switch (n % 10) {
            case 1: suffix = "ST"; break;
            case 2: suffix = "ND"; break;
            case 3: suffix = "RD"; break;
            default: break;
        }
    }
    return std::to_string(n) + LocaliseKey(suffix) + " ";
}

bool HasWarNamed(const std::string& name) {
    for (const auto* list : {&GetGameWars(), &GetPreviousGameWars()})
        for (const auto& war : *list)
            if (war && war->GetName() == name) return true;
    return false;
}

void CWar::GenerateName(bool succession, bool revolution, bool hasCasusBelli) {
    const char* key = "NORMAL_WAR_NAME";
    const CCountryTag first = GetAttackerLeader();
    const CCountryTag second = GetDefenderLeader();
    CCountryTag target;
    if (succession) {
        key = "SUCCESSION_WAR_NAME";
        if (m_defenders.size() > 1) target = m_defenders[1];
    } else if (revolution) {
        key = "REVOLUTION_WAR_NAME";
    } else if (!hasCasusBelli) {
        key = "AGRESSION_WAR_NAME";
    }
    // The war itself must not bar its own name.
    m_name.clear();
    // With $ORDER$ in the pattern each number gives another name, so one of
    // these is free: there are no more wars than numbers tried.
    const size_t tries = GetGameWars().size() + GetPreviousGameWars().size() + 1;
    for (size_t n = 1; n <= tries; ++n) {
        std::string name = WarNameText(key, first, second, target, WarNameOrder(static_cast<int32_t>(n)));
        if (!HasWarNamed(name)) {
            m_name = std::move(name);
            return;
        }
    }
    // A pattern without $ORDER$ names every war alike: the plain name and
    // the first number that frees it.
    const std::string plain = WarNameText(key, first, second, target, std::string());
    for (size_t n = 2;; ++n) {
        std::string name = plain + " " + std::to_string(n);
        if (!HasWarNamed(name)) {
            m_name = std::move(name);
            return;
        }
    }
}
