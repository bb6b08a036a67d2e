#pragma once
// A scripted event as read from an event file: a condition block saying when
// it may happen, a mean time to happen saying how often, title and
// description keys, an immediate block run the moment it fires, and options,
// each a block of actions with a name key and a weight for the computer's
// choice. Option numbers are 0-based in file order; the immediate block runs
// as option 0.
//
//   country_event = {          (or province_event)
//       id = 4711  title = "EVT_T"  desc = "EVT_D"  major = yes
//       is_triggered_only = no
//       trigger = { ... }  mean_time_to_happen = { months = 12 ... }
//       immediate = { <actions> }
//       option = { name = "EVT_A"  ai_chance = { factor = 2 }  <actions> }
//   }
// A later scalar replaces an earlier one; a later trigger, mean time or
// immediate block adds to the earlier one; every option block adds an option.
// A key that is none of these is passed over with its whole value and logged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ReferenceObject.h"

class CAndTrigger;
class CAIMTTHChance;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;

// The id type of events.
constexpr int32_t kEventIdType = 41;

class CEventOption : public CPersistent {
public:
    CEventOption();
    ~CEventOption() override;
    CEventOption(const CEventOption&) = delete;
    CEventOption& operator=(const CEventOption&) = delete;

    // name and ai_chance; every other key goes to the action block.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The actions run in file order with the option number.
    void Execute(CEventScope& scope, int32_t option) const;
    // The computer's weight in the scope.
    float GetAIChance(CEventScope& scope) const;
    // The actions' tooltip text.
    std::string GetEffectText(CEventScope& scope, int32_t option) const;
    const CEffect& GetActions() const { return *m_actions; }

private:
    std::unique_ptr<CAIMTTHChance> m_aiChance;
    std::unique_ptr<CEffect> m_actions;
    std::string m_name;
};

class CEvent : public CReferenceObject {
public:
    // Without an id (the loader reads one); not registered.
    CEvent();
    // Registered under (41, number).
    explicit CEvent(int32_t number);
    ~CEvent() override;

    void ReadToken(CReader& reader, int32_t keyId) override;

    bool IsTriggeredOnly() const { return m_triggeredOnly; }
    bool IsMajor() const { return m_major; }
    const std::vector<std::unique_ptr<CEventOption>>& GetOptions() const { return m_options; }
    int32_t GetOptionCount() const { return static_cast<int32_t>(m_options.size()); }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& GetDesc() const { return m_desc; }
    void SetDesc(std::string desc) { m_desc = std::move(desc); }
    // Appends an option (tests and tools that build events by hand).
    CEventOption& AddOption();
    CEventOption& GetImmediate() { return *m_immediate; }

    bool IsTriggerTrue(CEventScope& scope) const;
    // The trigger's conditions as the player reads them, for the scope.
    std::string GetTriggerText(CEventScope& scope) const;
    // The chance of firing within the days.
    float GetFireProbability(CEventScope& scope, int32_t days) const;
    void ExecuteImmediate(CEventScope& scope) const;
    // Negative: the immediate block (as option 0); an option number runs that
    // option; a number at or past the option count runs nothing.
    void ExecuteOption(CEventScope& scope, int32_t option) const;
    // The tooltip text of an option (negative: of the immediate block); ""
    // past the options.
    std::string GetOptionText(CEventScope& scope, int32_t option) const;

private:
    std::unique_ptr<CAndTrigger> m_trigger;
    std::unique_ptr<CEventOption> m_immediate;
    std::vector<std::unique_ptr<CEventOption>> m_options;
    std::unique_ptr<CMeanTimeToHappen> m_meanTime;
    std::string m_title;
    std::string m_desc;
    bool m_triggeredOnly = false;
    bool m_major = false;
};
