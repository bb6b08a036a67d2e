#pragma once
// A war between two sides of countries. The first member of each side leads
// it. While a country is on a side, each of its pair statuses towards a
// member of the other side links the war, and those towards its own side's
// members carry the comrade-in-arms mark; every member's war status is
// recounted when the sides change.
//
// So far a war holds its sides, their leaders, its dates and its marks (a
// revolutionary war, a war of succession); war goals, scores, battles and
// the war history come with the wars themselves.
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CWar {
public:
    CWar() = default;
    ~CWar();
    CWar(const CWar&) = delete;
    CWar& operator=(const CWar&) = delete;

    const std::vector<CCountryTag>& GetAttackers() const { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const { return m_defenders; }
    // The country leading the side; "---" when the side is empty.
    CCountryTag GetAttackerLeader() const;
    CCountryTag GetDefenderLeader() const;
    bool IsAttacker(const CCountryTag& tag) const;
    bool IsDefender(const CCountryTag& tag) const;
    bool IsMember(const CCountryTag& tag) const { return IsAttacker(tag) || IsDefender(tag); }
    // Each joins once, on one side only; the links follow.
    void AddAttacker(const CCountryTag& tag);
    void AddDefender(const CCountryTag& tag);
    void RemoveMember(const CCountryTag& tag);

    const CKT7Date& GetStartDate() const { return m_start; }
    void SetStartDate(const CKT7Date& date) { m_start = date; }
    const CKT7Date& GetEndDate() const { return m_end; }
    void SetEndDate(const CKT7Date& date) { m_end = date; }
    bool IsRevolution() const { return m_revolution; }
    void SetRevolution(bool revolution) { m_revolution = revolution; }
    bool IsSuccession() const { return m_succession; }
    void SetSuccession(bool succession) { m_succession = succession; }

private:
    // Links (or unlinks) the tag's statuses towards every other member.
    void Link(const CCountryTag& tag, bool attacker);
    void Unlink(const CCountryTag& tag);

    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
    CKT7Date m_start;
    CKT7Date m_end;
    bool m_revolution = false;
    bool m_succession = false;
};

// The running game's wars, in the order begun; the list owns them.
CWar* AddGameWar(std::unique_ptr<CWar> war);
const std::vector<std::unique_ptr<CWar>>& GetGameWars();
// Ends the war: every member leaves it (their statuses keep the day as the
// last war's), then it is deleted.
void EndGameWar(CWar* war);
// Forgets every war: the statuses lose their war links and comrade marks
// without a last-war day (a new game).
void ClearGameWars();
