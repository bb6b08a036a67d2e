#pragma once
// A spy action as the country's spy text asks it: its display name, whether
// it needs a capital or a port, its cost, whether its trigger holds and the
// text of its trigger's conditions. The spy actions themselves (their file,
// costs, triggers and effects) come with the diplomacy, which makes them
// concrete; until then only this interface exists.
#include <cstdint>
#include <string>

class CCountryTag;
class CProvince;

class CSpyAction {
public:
    CSpyAction(bool capital, bool port) : m_capital(capital), m_port(port) {}
    virtual ~CSpyAction() = default;

    virtual std::string GetDisplayName() const = 0;
    // Only against the owner's capital / an owned port.
    bool NeedsCapital() const { return m_capital; }
    bool NeedsPort() const { return m_port; }
    // Whole ducats (0 under the free-spy option).
    virtual int32_t GetCost(const CCountryTag& actor, const CProvince& province) const = 0;
    // The trigger for the acting country and the province.
    virtual bool IsPossible(const CCountryTag& actor, const CProvince& province) const = 0;
    // The trigger's conditions in words, evaluated for the province's owner
    // and the province.
    virtual std::string GetTriggerText(const CCountryTag& owner, const CProvince& province) const = 0;

private:
    bool m_capital;
    bool m_port;
};
