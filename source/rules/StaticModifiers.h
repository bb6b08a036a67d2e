#pragma once
// Named modifiers read from "static_modifiers.txt" and "event_modifiers.txt":
// the game applies some of them by fixed name (culture, winter, war,
// difficulty...), scripts add others to countries and provinces by name.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/Database.h"
#include "rules/Modifier.h"

class CReader;

class CStaticModifier : public CModifier {
public:
    CStaticModifier() = default;
    explicit CStaticModifier(std::string name) : m_name(std::move(name)) {}
    CStaticModifier(const CStaticModifier&) = default;
    CStaticModifier& operator=(const CStaticModifier&) = default;

    // The name: the database key and the localisation key of the display name.
    const std::string& GetName() const { return m_name; }

    // The localised text of the name.
    std::string GetDisplayName() const override;
    // The localised text of "desc_" + name.
    virtual std::string GetDescription() const;

    // A working copy that a rebuild scales from source takes the source's
    // name (and the rest of it) unless it already carries that name; the
    // values are made anew by the scaling. namedAfter remembers the source it
    // was last named after, so a rebuild naming it after the same one again
    // (most do, every province and country every month) compares no names:
    // only this names a working copy, and a loaded modifier keeps its name.
    void NameAfter(const CStaticModifier& source, const CStaticModifier*& namedAfter);

private:
    std::string m_name;
};

// The fixed names the game applies or reads, in their order.
enum EStaticModifier : int32_t {
    STATIC_SAME_CULTURE_GROUP,
    STATIC_NON_ACCEPTED_CULTURE,
    STATIC_SAME_RELIGION_GROUP,
    STATIC_DIFFERENT_RELIGION,
    STATIC_OVERSEAS,
    STATIC_TROPICAL,
    STATIC_COASTAL,
    STATIC_NON_COASTAL,
    STATIC_COASTAL_SEA,
    STATIC_NO_ADJACENT_CONTROLLED,
    STATIC_LOOTED,
    STATIC_SCORCHED_EARTH,
    STATIC_HAS_COASTAL_CENTER_OF_TRADE,
    STATIC_HAS_INLAND_CENTER_OF_TRADE,
    STATIC_CENTER_OF_TRADE_LEVEL,
    STATIC_UNDER_SIEGE,
    STATIC_OCCUPIED,
    STATIC_MILD_WINTER,
    STATIC_NORMAL_WINTER,
    STATIC_SEVERE_WINTER,
    STATIC_OUT_OF_SUPPLY,
    STATIC_BLOCKADED,
    STATIC_LAND_PROVINCE,
    STATIC_SEA_ZONE,
    STATIC_TOLERANCE,
    STATIC_MANPOWER,
    STATIC_NATIONALISM,
    STATIC_NON_CULTURE_COT,
    STATIC_REVOLT_RISK,
    STATIC_PROVINCIAL_TAX_INCOME,
    STATIC_COLONY_LEVEL,
    STATIC_CITY_POPULATION,
    STATIC_NATIVE_AGGRESSIVENESS,
    STATIC_CORE,
    STATIC_CITY,
    STATIC_CAPITAL_CITY,
    STATIC_FRIENDLY_REGIMENTS,
    STATIC_BANKRUPTCY,
    STATIC_WAR_TAXES,
    STATIC_LUCK,
    STATIC_WAR,
    STATIC_PEACE,
    STATIC_EMPEROR,
    STATIC_DEFENDER_OF_FAITH,
    STATIC_CURIA_CONTROLLER,
    STATIC_CONTROLLED_CARDINALS,
    STATIC_TRADE_REFUSAL,
    STATIC_TRADE_AGREEMENT,
    STATIC_MONOPOLY,
    STATIC_WAR_EXHAUSTION,
    STATIC_BADBOY,
    STATIC_PRESTIGE,
    STATIC_STABILITY,
    STATIC_NEGATIVE_STABILITY,
    STATIC_POSITIVE_STABILITY,
    STATIC_INFLATION,
    STATIC_BANK_LOAN,
    STATIC_CANCELLED_LOAN,
    STATIC_TRADE_EFFICIENCY,
    STATIC_PRODUCTION_EFFICIENCY,
    STATIC_LAND_MAINTENANCE,
    STATIC_NAVAL_MAINTENANCE,
    STATIC_BASE_VALUES,
    STATIC_ACTIVE_MISSIONARY,
    STATIC_PLACED_MERCHANTS,
    STATIC_TOTAL_OCCUPATION,
    STATIC_TOTAL_BLOCKADED,
    STATIC_UNCONTESTED_CORES,
    STATIC_VERY_EASY_PLAYER,
    STATIC_EASY_PLAYER,
    STATIC_HARD_PLAYER,
    STATIC_VERY_HARD_PLAYER,
    STATIC_VERY_EASY_AI,
    STATIC_EASY_AI,
    STATIC_HARD_AI,
    STATIC_VERY_HARD_AI,
    STATIC_DISCIPLINE,
    STATIC_FIXED_COUNT
};

class CStaticModifierDatabase : public CDatabase<CStaticModifier> {
public:
    CStaticModifierDatabase();

    // The modifier a fixed name found at the last load; null when no loaded
    // file defines it.
    const CStaticModifier* GetFixed(EStaticModifier which) const { return m_fixed[which]; }
    // base_values is added to every country: never null. When no file
    // defines it, a modifier of zeros (made on first use) stands in.
    const CStaticModifier& GetBaseValues() const;
    // The fixed name of a member.
    static const char* GetFixedName(EStaticModifier which);

    // Sets every fixed member to Find of its name.
    void ResolveFixedMembers();

private:
    std::array<const CStaticModifier*, STATIC_FIXED_COUNT> m_fixed{};
    mutable std::unique_ptr<CStaticModifier> m_zeroBaseValues;
};

// Made empty on first use; deleted by DestroyStaticModifierDatabase.
CStaticModifierDatabase* GetStaticModifierDatabase();
void DestroyStaticModifierDatabase();

// Reads one file's entries into the database, logs every entry of the
// database, then sets the fixed members.
void LoadStaticModifiers(CReader& reader);
// Reads "static_modifiers.txt" and then "event_modifiers.txt" of the common
// folder (an active mod's copy when it has one); a file that cannot be opened
// throws CFileException. When neither defines base_values, that is logged and
// GetBaseValues hands out zeros.
void LoadStaticModifierFiles();
// After the loads: false, with a log line, when no file defined base_values.
bool CheckBaseValues();
