#pragma once
// The game's list of relations between countries (CDiplomacy): it owns every
// relation in force, in the order added (the statuses of the two countries
// only point to it). The game state holds the list and saves it:
//
//   diplomacy={
//       alliance={ first="VEL" second="ORM" start_date="1450.1.1" }
//       subsidies={ first="ORM" second="TAM" start_date="1451.3.1" amount=2.500 duration=12 }
//   }
//
// A cancelled relation is left out of the save. Reading makes each relation
// of its keyword, drops it (with a log line) when its countries are not two
// different countries of the table, and links it into the statuses as a
// relation made in play is.
#include <cstddef>
#include <memory>
#include <vector>

#include "data/Persistent.h"

class CDiplomaticHistory;
class COpenProposals;
class CReader;
class CRelation;
class CWriter;

class CDiplomacy : public CPersistent {
public:
    CDiplomacy();
    ~CDiplomacy() override;
    CDiplomacy(const CDiplomacy&) = delete;
    CDiplomacy& operator=(const CDiplomacy&) = delete;

    // Appends the relation at the end and keeps it; the caller links it
    // (OnCreate).
    CRelation* AddRelation(std::unique_ptr<CRelation> relation);
    // Puts the relation in at the index (at the end when beyond it).
    CRelation* InsertRelation(std::unique_ptr<CRelation> relation, size_t index);
    // Takes the first entry holding the relation out of the list and hands
    // it back (null when the relation is not listed), with its index when
    // asked; the caller unlinks it.
    std::unique_ptr<CRelation> RemoveRelation(const CRelation* relation, size_t* index = nullptr);
    // Takes every listed relation of the set out of the list in one pass
    // (the others keep their order) and hands them back in list order; the
    // caller has unlinked them. A relation of the set that is not listed is
    // passed over.
    std::vector<std::unique_ptr<CRelation>> RemoveRelations(const std::vector<const CRelation*>& relations);
    const std::vector<std::unique_ptr<CRelation>>& GetRelations() const { return m_relations; }
    // Unlinks and deletes every relation and every open proposal; the
    // history lets go of its entries.
    void Clear();
    // The diplomatic history handed to the game at its start (shared with
    // the history database); read under "history", never written.
    CDiplomaticHistory& GetHistory() { return *m_history; }
    // The proposals waiting for an answer (saved under open_proposals, after
    // the relations, when there is one).
    COpenProposals& GetOpenProposals() { return *m_openProposals; }
    const COpenProposals& GetOpenProposals() const { return *m_openProposals; }

    // Every relation without the cancel mark, under its keyword, in order.
    void WriteMembers(CWriter& writer) const override;
    // The ten relation keywords and "history"; any other key is logged and
    // its value passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<std::unique_ptr<CRelation>> m_relations;
    std::unique_ptr<CDiplomaticHistory> m_history;
    std::unique_ptr<COpenProposals> m_openProposals;
};

// A new relation of the save keyword (null for a keyword of no relation).
std::unique_ptr<CRelation> CreateRelationOfType(int32_t keyId);

// The relations of the installed game state (a list of the process's own
// while none is installed).
CDiplomacy& GetGameDiplomacy();

// Links the relation into its countries' statuses and keeps it.
CRelation* AddGameRelation(std::unique_ptr<CRelation> relation);
const std::vector<std::unique_ptr<CRelation>>& GetGameRelations();
// Unlinks and deletes the relation; nothing when it is not listed.
void RemoveGameRelation(CRelation* relation);
// Unlinks and deletes every relation (a new game).
void ClearGameRelations();
