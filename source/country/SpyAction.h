#pragma once
// Spy actions: the covert operations a country may order against a province
// of another country, read once at start-up from "spies.txt" of the common
// folder, one block per action:
//
//   incite_unrest = {
//       capital = no          # only against the owner's capital
//       port = no             # only against an owned port
//       difficulty = 3        # each point takes 10 from the chance of success
//       cost = 40             # whole ducats, before the tax and modifiers
//       prestige = -0.05      # the sender's prestige when the spy is caught
//       badboy = 1            # the sender's badboy when the spy is caught
//       trigger = { ... }     # where it can be done (sender, province)
//       effect = { ... }      # what success does (owner, province)
//       ai_will_do = { factor = 1 ... }
//   }
//
// The cost and the two chances are the formulas every user shares: the spy
// screen, the country's refusal text, the send-spy order and the computer
// opponents.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/Database.h"

class CAndTrigger;
class CCountryTag;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;
class CProvince;
class CReader;
class CWriter;

class CSpyAction : public CPersistent {
public:
    explicit CSpyAction(std::string name);
    ~CSpyAction() override;
    CSpyAction(const CSpyAction&) = delete;
    CSpyAction& operator=(const CSpyAction&) = delete;

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    // The localised name and "<name>_desc".
    std::string GetDisplayName() const;
    std::string GetDescription() const;

    // Only against the owner's capital / an owned port.
    bool NeedsCapital() const { return m_capital; }
    bool NeedsPort() const { return m_port; }
    int32_t GetDifficulty() const { return m_difficulty; }
    CFixedPoint GetPrestige() const { return m_prestige; }
    // Whole ducats and whole badboy points.
    int32_t GetBaseCost() const { return m_cost; }
    int32_t GetBadboy() const { return m_badboy; }

    // Whole ducats: 0 under the free-spy option; else the base cost times
    // one plus the sender's "spies_cost", and for an action that needs no
    // capital times the province's base tax / 5 (at least 0.4). Every
    // division truncates.
    int32_t GetCost(const CCountryTag& sender, const CProvince& province) const;
    // Percent, 1..99 (0 off the capital or port the action needs).
    int32_t GetSuccessChance(const CCountryTag& sender, const CProvince& province) const;
    // Percent, 1..99: one half, moved by both countries' badboy and prestige.
    int32_t GetDiscoveryChance(const CCountryTag& sender, const CProvince& province) const;
    // The description, then the cost and the two chances, a line each.
    std::string GetTooltip(const CCountryTag& sender, const CProvince& province) const;

    // The trigger for the sender and the province.
    bool IsPossible(const CCountryTag& sender, const CProvince& province) const;
    // The trigger's conditions in words, evaluated for the province's owner
    // and the province.
    std::string GetTriggerText(const CCountryTag& owner, const CProvince& province) const;
    // The effect in the scope (the target province's owner and the province).
    void ExecuteEffect(CEventScope& scope) const;
    // The computer's weight: "ai_will_do" in a scope of the province's owner
    // and the province, derived from the sender's; thousandths as a float.
    float GetAIWeight(const CCountryTag& sender, const CProvince& province) const;

    // Actions are never written.
    void WriteMembers(CWriter&) const override {}
    // The keys above; flags true for "yes". Other keys are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Figures whose thousandths would not fit in 32 bits, and a negative
    // difficulty or cost, are logged and held to what fits (the loader calls
    // it after each block, read with errors or not).
    void HoldFigures();

private:
    std::string m_name;
    int32_t m_tokenId;
    bool m_capital = false;
    bool m_port = false;
    int32_t m_difficulty = 0;
    CFixedPoint m_prestige{0};
    int32_t m_cost = 0;
    int32_t m_badboy = 0;
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CAndTrigger> m_trigger;
    std::unique_ptr<CMeanTimeToHappen> m_aiWeight;
};

class CSpyActionDatabase : public CDatabase<CSpyAction> {
public:
    // Empties the database, then reads one action per top-level key in file
    // order (a key whose value is no block is logged and passed over); one
    // set-up line per action names it with its place and its localised name.
    void Load(CReader& reader);
};

CSpyActionDatabase& GetSpyActionDatabase();
void DestroySpyActionDatabase();
