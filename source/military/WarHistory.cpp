/*
 * Turns the lines of a war's history into change objects, files each one under its own entry and
 * under the combined history, and moves a war forwards or backwards by applying them. ReadToken
 * tries the key as a date first; if it is none, ReadChange builds the change matching the keyword
 * and adds it to the entry being read. Both histories share the same objects through shared_ptr,
 * so nothing is copied. Apply(true) has to run before Apply(false), because the name and side
 * changes save what they replace on the way forwards and put it back on the way back.
 */
#include "military/WarHistory.h"

#include <string>
#include <utility>

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "history/DatedEntryImpl.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/RulesObjects.h"
#include "system/Log.h"

namespace {

std::weak_ptr<CWarHistory> g_combinedWarHistory;

std::string WarHistoryWarName(const CWarHistoryEntry& entry) {
    return entry.GetWar() ? entry.GetWar()->GetName() : std::string();
}

// The default stands for rem_defender: the one caller passes only the four side keys.
const char* WarSideKeyText(int32_t key) {
    switch (key) {
        case KW_ADD_ATTACKER: return " add_attacker in ";
        case KW_REM_ATTACKER: return " rem_attacker in ";
        case KW_ADD_DEFENDER: return " add_defender in ";
        default: return " rem_defender in ";
    }
}

}  // namespace

void SetCombinedWarHistory(const std::shared_ptr<CWarHistory>& history) { g_combinedWarHistory = history; }

// The temporary share ends with this statement, so the pointer is borrowed and good only while the
// owner keeps the history. Code that must hold it longer takes ShareCombinedWarHistory.
CWarHistory* GetCombinedWarHistory() { return g_combinedWarHistory.lock().get(); }

std::shared_ptr<CWarHistory> ShareCombinedWarHistory() { return g_combinedWarHistory.lock(); }

// --- entries -------------------------------------------------------------------

template class TDatedEntry<CWarHistoryEntry>;

CWarHistoryEntry::~CWarHistoryEntry() = default;

int32_t CWarHistoryEntry::GetType() const { return KW_ACTIVE_WAR; }

// The result can be dropped because ReadChange has already added the change to this entry.
void CWarHistoryEntry::ReadToken(CReader& reader, int32_t keyId) { ReadChange(reader, keyId); }

std::shared_ptr<CWarHistoryEntry> CWarHistoryEntry::ReadChange(CReader& reader, int32_t keyId) {
    std::shared_ptr<CWarHistoryEntry> change;
    switch (keyId) {
        case KW_NAME: change = std::make_shared<CWarNameChange>(m_war, ReadStringValue(reader)); break;
        case KW_ADD_ATTACKER:
        case KW_REM_ATTACKER:
        case KW_ADD_DEFENDER:
        case KW_REM_DEFENDER: {
            const std::string text = ReadStringValue(reader);
            const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
            // A side naming no country would hand the placeholder to the
            // war: the line is logged and nothing is made.
            if (!tag.IsValid()) {
                LogLine(LOG_ERROR, "warhistory", 79)
                    << "Unknown countrytag for " << text << WarSideKeyText(keyId) << WarHistoryWarName(*this) << "\n";
                return nullptr;
            }
            change = std::make_shared<CWarSideChange>(m_war, keyId, tag);
            break;
        }
        case KW_BATTLE: {
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return nullptr;
            }
            auto result = std::make_unique<CBattleResult>();
            result->Read(reader);
            // A battle without a location is only logged; the change is still made and kept.
            if (!result->HasLocation())
                LogLine(LOG_ERROR, "warhistory", 94) << "Battleresult missing location for " << result->GetName() << "\n";
            change = std::make_shared<CBattleResultChange>(m_war, std::move(result));
            break;
        }
        default:
            LogLine(LOG_ERROR, "warhistory", 100) << "Unknown war history statement " << reader.GetKeyToken().GetString()
                                                  << " in " << WarHistoryWarName(*this) << " passed over\n";
            // Passes over the whole value, so that the next key is read from the right place and
            // not from inside this one.
            reader.SkipBlock();
            return nullptr;
    }
    AddChild(change);
    return change;
}

// --- the history -----------------------------------------------------------------

void CWarHistory::ReadToken(CReader& reader, int32_t keyId) {
    CWarHistory* combined = GetCombinedWarHistory();
    // The combined history may itself be the one reading; without this it would insert every entry
    // into itself a second time.
    if (combined == this) combined = nullptr;
    // Made before it is known whether the key is a date; for any other key it is simply dropped.
    auto block = std::make_shared<CWarHistoryEntry>(GetWar());
    if (ReadDatedBlock(reader, block)) {
        if (combined) combined->InsertChild(std::move(block));
        return;
    }
    // The change just read, wherever it was filed among the dated blocks.
    std::shared_ptr<CWarHistoryEntry> change = ReadChange(reader, keyId);
    if (change && combined) combined->InsertChild(std::move(change));
}

// --- changes ------------------------------------------------------------------------

int32_t CWarNameChange::GetType() const { return KW_NAME; }

void CWarNameChange::Write(CWriter& writer) const { writer.WriteString(KW_NAME, m_name); }

// The old name is taken at the moment of applying, not of reading, so it is whatever the earlier
// changes left.
void CWarNameChange::Apply(bool forward) {
    CWar* war = GetWar();
    if (!war) return;
    if (forward) {
        m_replaced = war->GetName();
        war->SetName(m_name);
    } else {
        war->SetName(m_replaced);
    }
}

void CWarSideChange::Write(CWriter& writer) const { writer.WriteString(m_key, m_tag.GetText()); }

void CWarSideChange::Apply(bool forward) {
    CWar* war = GetWar();
    if (!war) return;
    // True when the country has to join. rem_attacker run forwards gives false == true, a leave;
    // undone it gives false == false, a join.
    const bool adds = (m_key == KW_ADD_ATTACKER || m_key == KW_ADD_DEFENDER) == forward;
    const bool attacker = m_key == KW_ADD_ATTACKER || m_key == KW_REM_ATTACKER;
    // Forwards, the days before the change are kept; undone, they come
    // back, so a date reached through another one holds the same days.
    if (forward) m_daysBefore = war->GetLastWarDays(m_tag);
    if (adds) {
        if (attacker)
            war->AddAttacker(m_tag, false, false);
        else
            war->AddDefender(m_tag, false, false);
    } else {
        // A leave keeps its own date as the pairs' last war, not the day the
        // history is run on.
        war->LeaveSideOn(m_tag, attacker, forward && GetDate().GetYear() > 1 ? GetDate() : GetCurrentGameDate());
    }
    // Comes last, so that the saved days win over whatever the join or leave above has written.
    if (!forward) CWar::RestoreLastWarDays(m_daysBefore);
}

// Constructor and destructor are defined here because the header only forward-declares
// CBattleResult, and unique_ptr needs the full type to delete it.
CBattleResultChange::CBattleResultChange(CWar* war, std::unique_ptr<CBattleResult> result)
    : CWarChange(war), m_result(std::move(result)) {}

CBattleResultChange::~CBattleResultChange() = default;

int32_t CBattleResultChange::GetType() const { return KW_BATTLE; }

void CBattleResultChange::Write(CWriter& writer) const {
    if (m_result) writer.WriteObject(KW_BATTLE, *m_result);
}

void CBattleResultChange::Apply(bool forward) {
    // The battle is found by its address, and the change goes on owning the result after the war's
    // list has dropped it.
    if (!forward && GetWar() && m_result) GetWar()->RemoveBattle(m_result.get());
}
