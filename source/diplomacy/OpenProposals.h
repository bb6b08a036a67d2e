#pragma once
// The proposals that still wait for an answer, game-wide and alike on every
// machine: an answer command is taken only when it matches one, so nobody
// answers what was never asked (a proposer accepting its own demand, a third
// country answering for the recipient, changed terms, a second answer).
//
// One entry per kind and ordered pair (and enemy, for calls to arms); a newer
// proposal replaces the older in its place. Each is a copy stamped with the
// day it was executed, the date the recipient's answer carries. Saved inside
// the relations' block:
//
//   open_proposals = { allianceaction = { type = 0 actor = "VEL" recipient = "ORM" ... } }
//
// written only when one is open.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Persistent.h"

class CCountryTag;
class CDiplomaticAction;
class CKT7Date;

class COpenProposals : public CPersistent {
public:
    COpenProposals();
    ~COpenProposals() override;
    COpenProposals(const COpenProposals&) = delete;
    COpenProposals& operator=(const COpenProposals&) = delete;

    // Keeps a copy of the proposal, dated the day; false (nothing kept, the
    // older proposal of the slot stays) when the copy refuses to open.
    bool Record(const CDiplomaticAction& proposal, const CKT7Date& today);
    // The open proposal the answer answers: same kind, actor, recipient,
    // enemy, value, date and terms; null for none.
    const CDiplomaticAction* FindMatch(const CDiplomaticAction& answer) const;
    CDiplomaticAction* FindMatch(const CDiplomaticAction& answer);
    // Drops the proposal the answer answers (nothing when none matches).
    void RemoveMatch(const CDiplomaticAction& answer);
    // Drops every proposal that no longer fits (the month's start).
    void DropImpossible();
    // Drops every proposal that names the country (its tag changed hands).
    void DropNaming(const CCountryTag& tag);
    void Clear();
    const std::vector<std::unique_ptr<CDiplomaticAction>>& GetProposals() const { return m_proposals; }
    bool IsEmpty() const { return m_proposals.empty(); }

    void WriteMembers(CWriter& writer) const override;
    // An action keyword reads a proposal; one that is not a proposal needing
    // an answer between two different countries, whose terms are out of
    // range or that cannot open is dropped with a line.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<std::unique_ptr<CDiplomaticAction>> m_proposals;
};
