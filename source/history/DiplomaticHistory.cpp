#include "history/DiplomaticHistory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "history/DatedEntryImpl.h"
#include "system/Log.h"

template class TDatedEntry<CDiplomaticHistoryEntry>;

struct SHistoricalRelation {
    // While the relation is not in play.
    std::unique_ptr<CRelation> held;
    // While it is: the game's list owns it. The address is only compared
    // with the list's entries, together with the serial, never followed on
    // its own.
    const CRelation* inPlay = nullptr;
    uint64_t serial = 0;
    int32_t type = KW_DIPLOMACY;
    // Where the history took it out of the game's list: undoing that puts it
    // back in its place, so a date reached through another one lists the
    // relations in the same order.
    size_t removedAt = 0;

    // The relation in the game's list, or null when play has ended it.
    CRelation* FindInPlay() const {
        if (!inPlay) return nullptr;
        for (const std::unique_ptr<CRelation>& relation : GetGameDiplomacy().GetRelations())
            if (relation.get() == inPlay && relation->GetSerial() == serial) return relation.get();
        return nullptr;
    }
};

namespace {

// The keys a diplomacy file knows.
bool IsDiplomacyFileKey(int32_t keyId) {
    switch (keyId) {
        case KW_ALLIANCE:
        case KW_UNION:
        case KW_ROYAL_MARRIAGE:
        case KW_VASSAL:
        case KW_CASUS_BELLI:
        case KW_OPEN_MARKET: return true;
        default: return false;
    }
}

void LogUnknownDiplomacyKey(CReader& reader) {
    LogLine(LOG_ERROR, "diplomatichistory", 60) << "Unknown History Command ==>'" << reader.GetKeyToken().GetString()
                                                << "'<==  for diplomacy: " << reader.GetName() << "\n";
    reader.SkipBlock();
}

// Reads the relation of the key's block; null (logged) when the value is no
// block or the relation does not join two different countries of the table:
// the placeholder is never a partner.
std::unique_ptr<CRelation> ReadHistoricalRelation(CReader& reader, int32_t keyId) {
    const std::string key = reader.GetKeyToken().GetString();
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        LogLine(LOG_ERROR, "diplomatichistory", 72)
            << "Relation <" << key << "> without a block in " << reader.GetName() << "\n";
        reader.SkipBlock();
        return nullptr;
    }
    std::unique_ptr<CRelation> relation = CreateRelationOfType(keyId);
    reader.ReadObject(*relation);
    const CCountryTag& first = relation->GetFirst();
    const CCountryTag& second = relation->GetSecond();
    if (!first.IsValid() || !second.IsValid() || first.GetIndex() == second.GetIndex() || !GetCountry(first) ||
        !GetCountry(second)) {
        LogLine(LOG_ERROR, "diplomatichistory", 82)
            << "Relation <" << key << "> between " << first.GetText() << " and " << second.GetText() << " in "
            << reader.GetName() << " dropped: it needs two different countries\n";
        return nullptr;
    }
    return relation;
}

// The reader of a diplomacy file's top level.
class CDiplomacyFileReader : public CPersistent {
public:
    explicit CDiplomacyFileReader(CDiplomaticHistory& history) : m_history(history) {}

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (!IsDiplomacyFileKey(keyId)) {
            LogUnknownDiplomacyKey(reader);
            return;
        }
        std::unique_ptr<CRelation> relation = ReadHistoricalRelation(reader, keyId);
        if (!relation) return;
        const CKT7Date start = relation->GetStartDate();
        const CKT7Date end = relation->GetEndDate();
        std::shared_ptr<SHistoricalRelation> held = CRelationChange::Hold(std::move(relation));
        Add(std::make_shared<CRelationChange>(held, false), start);
        // An end before year 2 (the default included) is no end in history.
        if (end.GetYear() >= 2) Add(std::make_shared<CRelationChange>(held, true), end);
    }

private:
    void Add(std::shared_ptr<CRelationChange> change, const CKT7Date& date) {
        m_history.SetDate(date);
        m_history.AddChild(std::move(change));
    }

    CDiplomaticHistory& m_history;
};

}  // namespace

// --- entries ---------------------------------------------------------------------

CDiplomaticHistoryEntry::~CDiplomaticHistoryEntry() = default;

int32_t CDiplomaticHistoryEntry::GetType() const { return KW_DIPLOMACY; }

void CDiplomaticHistoryEntry::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_ALLIANCE && keyId != KW_UNION) {
        LogUnknownDiplomacyKey(reader);
        return;
    }
    std::unique_ptr<CRelation> relation = ReadHistoricalRelation(reader, keyId);
    if (!relation) return;
    const bool end = relation->IsCancelled();
    AddChild(std::make_shared<CRelationChange>(CRelationChange::Hold(std::move(relation)), end));
}

void CDiplomaticHistory::ReadFile(CReader& reader) {
    CDiplomacyFileReader file(*this);
    file.Read(reader);
}

void CDiplomaticHistory::ReadToken(CReader& reader, int32_t keyId) {
    if (!ReadDatedBlock(reader, std::make_shared<CDiplomaticHistoryEntry>()))
        CDiplomaticHistoryEntry::ReadToken(reader, keyId);
}

// --- changes ---------------------------------------------------------------------

CRelationChange::CRelationChange(std::shared_ptr<SHistoricalRelation> relation, bool end)
    : m_relation(std::move(relation)), m_end(end) {}

CRelationChange::~CRelationChange() = default;

std::shared_ptr<SHistoricalRelation> CRelationChange::Hold(std::unique_ptr<CRelation> relation) {
    auto held = std::make_shared<SHistoricalRelation>();
    held->type = relation->GetType();
    held->serial = relation->GetSerial();
    held->held = std::move(relation);
    return held;
}

int32_t CRelationChange::GetType() const { return m_relation->type; }

const CRelation* CRelationChange::GetRelation() const {
    if (m_relation->held) return m_relation->held.get();
    return m_relation->FindInPlay();
}

bool CRelationChange::IsInPlay() const { return m_relation->FindInPlay() != nullptr; }

void CRelationChange::Apply(bool forward) {
    SHistoricalRelation& relation = *m_relation;
    if (forward != m_end) {
        // Into force; a relation already in play, or ended by play, stays
        // as it is.
        if (!relation.held) return;
        CDiplomacy& diplomacy = GetGameDiplomacy();
        CRelation* added = forward ? diplomacy.AddRelation(std::move(relation.held))
                                   : diplomacy.InsertRelation(std::move(relation.held), relation.removedAt);
        relation.inPlay = added;
        added->OnCreate();
        return;
    }
    CRelation* inPlay = relation.FindInPlay();
    relation.inPlay = nullptr;
    if (!inPlay) return;
    std::unique_ptr<CRelation> back = GetGameDiplomacy().RemoveRelation(inPlay, &relation.removedAt);
    back->OnRemove();
    relation.held = std::move(back);
}

void CRelationChange::Write(CWriter& writer) const {
    auto* relation = const_cast<CRelation*>(GetRelation());
    if (!relation) return;
    // The end is told by the cancel mark, put back once written; an open
    // market is never written as cancelled.
    const bool cancelled = relation->IsCancelled();
    relation->SetCancelled(m_relation->type == KW_OPEN_MARKET ? false : (m_end || cancelled));
    writer.WriteObject(m_relation->type, *relation);
    relation->SetCancelled(cancelled);
}
