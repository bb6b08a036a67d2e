#pragma once
// When relations between two countries begin and end in history: alliances,
// unions, royal marriages, vassals, claims and open markets. Each change adds
// its relation to the game's relation list or takes it out again.
//
// A diplomacy file lists relations; each gives a start change and, for an
// end date of year 2 or later, an end change sharing the same relation:
//
//   alliance = { first = "VEL" second = "ORM" start_date = "1500.1.1" end_date = "1510.1.1" }
//   royal_marriage = { first = "VEL" second = "TAM" start_date = "1490.6.1" }
//
// A history written as a block (the game's own, in a save) holds dated
// blocks of "alliance" and "union" only, the end marked by "cancel = yes".
//
// Ownership: a relation that is not in play belongs to the changes that
// share it; once a change puts it into play, the game's relation list owns
// it. Play may end it (and delete it) at any time: a change afterwards finds
// it gone and leaves it alone, never following a stale pointer.
#include <cstdint>
#include <memory>

#include "history/DatedEntry.h"

class CReader;
class CRelation;
class CWriter;

// A dated block of the diplomatic history, and the base of its changes.
class CDiplomaticHistoryEntry : public TDatedEntry<CDiplomaticHistoryEntry> {
public:
    CDiplomaticHistoryEntry() = default;
    ~CDiplomaticHistoryEntry() override;

    // "diplomacy" for histories and blocks, the relation's key for a change.
    virtual int32_t GetType() const;
    // A relation block read here knows "alliance" and "union"; any other key
    // is logged and its value passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
};

class CDiplomaticHistory : public CDiplomaticHistoryEntry {
public:
    bool IsHistory() const override { return true; }
    // Reads one diplomacy file: the six relation keys make their changes;
    // any other key is logged and its value passed over whole. A relation
    // that does not name two different countries is logged and makes none.
    void ReadFile(CReader& reader);

    void WriteMembers(CWriter& writer) const override { WriteHistoryMembers(writer); }
    // A date key opens a dated block; any other key is a relation block.
    void ReadToken(CReader& reader, int32_t keyId) override;
};

// The relation two changes share, held by them while it is not in play.
struct SHistoricalRelation;

// A relation starting (end flag false) or ending (true). Applied so that it
// comes into force (a start forwards, an end backwards), the relation joins
// the game's list and is linked; the other way it leaves the list and is
// unlinked, back into the changes' hands.
class CRelationChange : public CDiplomaticHistoryEntry {
public:
    CRelationChange(std::shared_ptr<SHistoricalRelation> relation, bool end);
    ~CRelationChange() override;

    bool IsChange() const override { return true; }
    bool KeepsOwnDate() const override { return true; }
    int32_t GetType() const override;
    bool IsEnd() const { return m_end; }
    // The relation, whether held or in play; null once play has ended it.
    const CRelation* GetRelation() const;
    bool IsInPlay() const;

    void Apply(bool forward) override;
    // key = { the relation's block }, an end change's with "cancel = yes"
    // (an open market never writes it); nothing once play has ended it.
    void Write(CWriter& writer) const override;
    bool WritesNothing() const override { return GetRelation() == nullptr; }

    // Wraps a relation read from a file or a block for the changes that
    // share it.
    static std::shared_ptr<SHistoricalRelation> Hold(std::unique_ptr<CRelation> relation);

private:
    std::shared_ptr<SHistoricalRelation> m_relation;
    bool m_end;
};
