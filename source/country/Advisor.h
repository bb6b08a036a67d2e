#pragma once
// An advisor: a person with a name, a type, a skill and a home province whom
// a country may hire for the type's modifiers scaled by the skill. Advisors
// are born in provinces (by history, effects and the advisor pool's monthly
// generation), wait in the pool of their region's technology group until a
// country hires one, and die of age. They carry game-wide ids of type 39,
// numbered by one counter that the game state saves.
//
// Save and history block:
//
//   advisor = {
//       name = "Lorin Vask"
//       type = coin_warden
//       skill = 3
//       location = 12
//       date = "1450.3.1"
//       hire_date = "1.1.1"
//       id = { id = 7 type = 39 }
//   }
//
// "death_date" is written only while advisors follow history (gameplay
// option 1), "event = 1" only for an advisor an event made.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/ReferenceObject.h"
#include "rules/KT7Date.h"
#include "rules/Modifier.h"

class CAdvisor;
class CAdvisorType;
class CCountryTag;
class CProvince;
class CReader;
class CWriter;

// The advisor's own modifier: the type's values times the skill, shown
// under the advisor's name.
class CAdvisorModifier : public CModifier {
public:
    explicit CAdvisorModifier(const CAdvisor& advisor) : m_advisor(&advisor) {}
    std::string GetDisplayName() const override;

private:
    const CAdvisor* m_advisor;
};

class CAdvisor : public CReferenceObject {
public:
    static constexpr int32_t kIdType = 39;
    // The most skill a generated advisor reaches.
    static constexpr int32_t kMaxGeneratedSkill = 6;

    // No name, skill 0, the null type, born and hired on 1.1.1, never dying
    // by date (9999), location 0, not made by an event.
    CAdvisor();
    ~CAdvisor() override;

    // The id (39, advisor counter); the counter moves on.
    void CreateId();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetSkill() const { return m_skill; }
    void SetSkill(int32_t skill) { m_skill = skill; }
    const CAdvisorType* GetType() const { return m_type; }
    void SetType(const CAdvisorType* type);
    CKT7Date GetDate() const { return m_date; }
    void SetDate(const CKT7Date& date) { m_date = date; }
    CKT7Date GetDeathDate() const { return m_deathDate; }
    void SetDeathDate(const CKT7Date& date) { m_deathDate = date; }
    const CKT7Date& GetHireDate() const { return m_hireDate; }
    int32_t GetLocation() const { return m_location; }
    void SetLocation(int32_t provinceId) { m_location = provinceId; }
    bool IsFromEvent() const { return m_event; }
    void SetFromEvent(bool event) { m_event = event; }
    virtual bool IsValid() const { return true; }

    // The location names a province of the map (1 up to the province count).
    bool HasValidLocation() const;

    // The type's values times the skill, with no sources listed.
    void UpdateModifier();
    const CAdvisorModifier& GetModifier() const { return m_modifier; }
    // The hire date becomes the game's current date.
    void SetHireDateToday();

    // Monthly pay: 0 for a computer-run country; else skill times economy
    // define 0, times 1 + the country's advisor_cost.
    CFixedPoint GetCost(const CCountryTag& tag) const;
    // 30 months of pay when new, one month less per year of age down to 10.
    CFixedPoint GetHireCost(const CCountryTag& tag, const CKT7Date& date) const;
    // Any country a year after the advisor appeared; before that, only the
    // owner of the home province.
    bool IsAvailableTo(const CCountryTag& tag) const;
    // Less than a year since the advisor appeared.
    bool IsNew() const;
    // Available, and the hire cost lies below the treasury.
    bool CanBeHiredBy(const CCountryTag& tag) const;
    CKT7Date GetMonthAfterHire() const;
    bool HasServedAMonth() const;

    // Whether the advisor dies by the date. Under gameplay option 1 only the
    // death date counts; otherwise age = years since the advisor appeared
    // minus country define 0, no draw below 0, else one draw (caller 1) and
    // death when (draw mod 356) x 20 < age.
    bool CheckDeath(const CKT7Date& date) const;
    // "ADVISOR_DEATH" to the employer's player, "ADVISOR_DEATH_OTHER" to a
    // player who has discovered the employer's capital; nothing otherwise.
    void AnnounceDeath(const CCountryTag& tag) const;
    // Fills a new advisor for the province: the type (one draw per type,
    // caller 2), the skill (up to five draws, caller 2), today's date, the
    // province as home and a name from its owner's leader names.
    void Generate(const CProvince& province);

    void WriteMembers(CWriter& writer) const override;
    // Reads the block; then the counter moves past the id read, and the
    // advisor registers under it when its location names a province (one
    // that names none is logged and keeps no id).
    void Read(CReader& reader) override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Reads an advisor block; null when the value is no block or the
    // advisor's location names no province (both logged).
    static std::unique_ptr<CAdvisor> ReadAdvisor(CReader& reader);

private:
    std::string m_name;
    int32_t m_skill = 0;
    CAdvisorModifier m_modifier;
    const CAdvisorType* m_type;
    CKT7Date m_date;
    CKT7Date m_deathDate;
    CKT7Date m_hireDate;
    int32_t m_location = 0;
    bool m_event = false;
};

// The advisor standing in for none: named by "NO_ADVISOR", not valid.
class CNullAdvisor : public CAdvisor {
public:
    CNullAdvisor();
    bool IsValid() const override { return false; }
};

CNullAdvisor* GetNullAdvisor();

// The number the next advisor made in play gets; the game state saves it.
int32_t GetNextAdvisorNumber();
void SetNextAdvisorNumber(int32_t number);
