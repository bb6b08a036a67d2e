/*
 * Runs the membership, history and lifetime of wars. Joins pass through AddToSide and leaves
 * through RemoveFromSide, which change the side lists and leave the pair statuses to Link and
 * Unlink; a pair is handled in both directions, as each country holds its own status towards the
 * other. Battle results belong to the history's changes, so the battle list holds bare pointers
 * and is gathered anew once the history is trimmed or a save has been read. Two stores own the
 * wars, one for the running and one for the ended, and ending a war moves it across.
 */
#include "military/War.h"

#include <algorithm>
#include <utility>

#include "ai/AIEvents.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "military/BattleResult.h"
#include "military/WarHistory.h"
#include "rules/GameView.h"
#include "rules/RulesObjects.h"
#include "system/Log.h"

namespace {

std::vector<std::unique_ptr<CWar>>& GameWarStore() {
    static std::vector<std::unique_ptr<CWar>> wars;
    return wars;
}

std::vector<std::unique_ptr<CWar>>& PreviousGameWarStore() {
    static std::vector<std::unique_ptr<CWar>> wars;
    return wars;
}

// Null for the placeholder index 0 and while no country database exists, so callers test the
// result instead of the tag.
CCountry* WarCountryOf(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// One direction only: the status the owner holds towards the other. Code that links or unlinks a
// pair has to ask twice, with the tags swapped.
CDiplomacyStatus* WarStatusBetween(const CCountryTag& owner, const CCountryTag& other) {
    CCountry* country = WarCountryOf(owner);
    return country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

bool ListsWarMember(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    return std::find(side.begin(), side.end(), tag) != side.end();
}

void RecountWarStatus(const CCountryTag& tag) {
    if (CCountry* country = WarCountryOf(tag)) country->UpdateWarStatus();
}

CCountryTag FindWarTag(const std::string& text) {
    return HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
}

// A date given as a raw count (a crafted save) may be one whose year, month
// and day the reader refuses: written so, it would not read back.
bool IsWarDateWritable(const CKT7Date& date) {
    // The parts go through the same setters one by one, and the first refusal ends the test with
    // false.
    CKT7Date again;
    return again.SetYear(date.GetYear()) && again.SetMonth(date.GetMonth()) && again.SetDay(date.GetDayOfMonth());
}

// The local player's notice that a country took the lead of a side: to the
// player whose lead it took when there was one, else to the player who took
// it. Other machines hear nothing.
void SendTakeoverMessage(const CCountryTag& tag, const std::vector<CCountryTag>& own,
                         const std::vector<CCountryTag>& opposing) {
    // Has to run before the side list changes: own.front() is read as the leader about to be
    // replaced.
    const int32_t player = GetPlayerCountryIndex();
    if (player <= 0) return;
    const char* type = nullptr;
    CCountryTag playerTag;
    // The losing player is tested first. With an empty side there is no lead to lose, so only the
    // joining country's own player can be told.
    if (!own.empty() && own.front().GetIndex() == player) {
        type = "ALLYTAKEOVER";
        playerTag = own.front();
    } else if (tag.GetIndex() == player) {
        type = "ALLYTAKEOVERWE";
        playerTag = tag;
    }
    if (!type) return;
    std::string list;
    for (const CCountryTag& other : opposing) list += (list.empty() ? "" : ", ") + other.GetName();
    MessageParameterList parameters;
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"TARGETLIST", list});
    parameters.Append({"ACTOR", tag.GetName()});
    ShowMessage(CMessage(FindMessageType(type), parameters, tag, nullptr, playerTag));
}

}  // namespace

// The history holds a pointer back to this war, so the war must stay at one address; it is neither
// copied nor moved, only its owning pointer is.
CWar::CWar() : m_history(std::make_unique<CWarHistory>(this)) {}

CWar::~CWar() {
    // All of its entries leave the combined history in one pass: one by one
    // each moved the whole rest of that long list.
    if (CWarHistory* combined = GetCombinedWarHistory()) {
        // The bare pointers stay good here because m_history is destroyed only after this body has
        // run.
        std::vector<const CWarHistoryEntry*> entries;
        for (const auto& entry : m_history->GetChildren()) entries.push_back(entry.get());
        combined->RemoveChildren(entries);
    }
    // A war deleted with members (a history's war at a new game) leaves no
    // status pointing at it.
    for (const auto* side : {&m_attackers, &m_defenders})
        for (const CCountryTag& member : *side)
            for (const auto* others : {&m_attackers, &m_defenders})
                for (const CCountryTag& other : *others) {
                    // The four nested loops visit each ordered pair of members, so both directions
                    // of a pair are reached without a second lookup.
                    if (other == member) continue;
                    CDiplomacyStatus* status = WarStatusBetween(member, other);
                    if (!status) continue;
                    // A pair that has since been linked to another war keeps that link.
                    if (status->GetWar() == this) status->SetWar(nullptr);
                    status->SetComradeInArms(false);
                }
}

CCountryTag CWar::GetAttackerLeader() const { return m_attackers.empty() ? CCountryTag() : m_attackers.front(); }

CCountryTag CWar::GetDefenderLeader() const { return m_defenders.empty() ? CCountryTag() : m_defenders.front(); }

bool CWar::IsAttacker(const CCountryTag& tag) const { return ListsWarMember(m_attackers, tag); }

bool CWar::IsDefender(const CCountryTag& tag) const { return ListsWarMember(m_defenders, tag); }

void CWar::AddAttacker(const CCountryTag& tag, bool record, bool takeover) { AddToSide(tag, true, record, takeover); }

void CWar::AddDefender(const CCountryTag& tag, bool record, bool takeover) { AddToSide(tag, false, record, takeover); }

void CWar::RemoveAttacker(const CCountryTag& tag, bool record) {
    RemoveFromSide(tag, true, record, GetCurrentGameDate());
}

void CWar::RemoveDefender(const CCountryTag& tag, bool record) {
    RemoveFromSide(tag, false, record, GetCurrentGameDate());
}

void CWar::RemoveMember(const CCountryTag& tag) {
    if (IsAttacker(tag))
        RemoveFromSide(tag, true, false, GetCurrentGameDate());
    else if (IsDefender(tag))
        RemoveFromSide(tag, false, false, GetCurrentGameDate());
}

void CWar::LeaveSideOn(const CCountryTag& tag, bool attacker, const CKT7Date& day) {
    RemoveFromSide(tag, attacker, false, day);
}

std::vector<CWar::SLastWarDay> CWar::GetLastWarDays(const CCountryTag& tag) const {
    // The tag comes first because it may not be a member yet, or no longer. ListsWarMember keeps a
    // member from being listed twice.
    std::vector<CCountryTag> owners{tag};
    for (const auto* side : {&m_attackers, &m_defenders})
        for (const CCountryTag& member : *side)
            if (!ListsWarMember(owners, member)) owners.push_back(member);
    std::vector<SLastWarDay> days;
    for (const CCountryTag& owner : owners) {
        const CCountry* country = WarCountryOf(owner);
        if (!country) continue;
        const auto& statuses = country->GetDiplomacyStatuses();
        // The position in the status list is the other country's index, which RestoreLastWarDays
        // hands back to GetDiplomacyStatus. Empty places are passed over.
        for (size_t index = 0; index < statuses.size(); ++index)
            if (statuses[index]) days.push_back({owner, static_cast<int32_t>(index), statuses[index]->GetLastWar()});
    }
    return days;
}

// Writes back the days alone; war links and comrade marks stay as they are. The days must have
// been taken before the side change, since Unlink overwrites them.
void CWar::RestoreLastWarDays(const std::vector<SLastWarDay>& days) {
    for (const SLastWarDay& entry : days)
        if (const CCountry* country = WarCountryOf(entry.owner))
            if (CDiplomacyStatus* status = country->GetDiplomacyStatus(entry.other)) status->SetLastWar(entry.day);
}

void CWar::AddToSide(const CCountryTag& tag, bool attacker, bool record, bool takeover) {
    // The placeholder "---" and "XXX" are never a side.
    if (!tag.IsValid() || IsMember(tag)) return;
    // From here on the tag is known to be on neither side, so a repeated join, or a join to the
    // opposite side, has already ended without effect.
    auto& own = attacker ? m_attackers : m_defenders;
    if (IsSuccession()) takeover = false;
    bool leads = false;
    if (takeover) {
        if (own.empty()) {
            leads = true;
        } else {
            const CCountry* leader = WarCountryOf(own.front());
            // A subject gives way on either side, a computer-played leader only among the
            // defenders. With defenders {KAL} played by the computer, ORM joining with takeover
            // gives {ORM, KAL}; with attackers {VEL}, no subject, the same join gives {VEL, ORM}.
            leads = (leader && leader->IsSubject()) || (!attacker && IsComputerControlled(own.front().GetIndex()));
        }
    }
    if (leads) {
        // Sent before the insertion, while the front of the list is still the old leader.
        SendTakeoverMessage(tag, own, attacker ? m_defenders : m_attackers);
        // The front place is the lead, so the former leader stays on the side as its second
        // member.
        own.insert(own.begin(), tag);
    } else {
        own.push_back(tag);
    }
    Link(tag, attacker);
    if (record)
        AddHistoryEntry(std::make_shared<CWarSideChange>(this, attacker ? KW_ADD_ATTACKER : KW_ADD_DEFENDER, tag),
                        GetCurrentGameDate());
}

// The tag must not refer to an element of the side list itself: erasing shifts the elements, and
// the tag is still used afterwards.
void CWar::RemoveFromSide(const CCountryTag& tag, bool attacker, bool record, const CKT7Date& day) {
    auto& own = attacker ? m_attackers : m_defenders;
    const auto it = std::find(own.begin(), own.end(), tag);
    if (it == own.end()) return;
    // Unlink asks IsAttacker which side the tag is on, so it has to come before the erase;
    // afterwards an attacker would be taken for a defender and its friends for enemies.
    Unlink(tag, day);
    own.erase(it);
    // The leaver is no longer in either list, so it needs its own recount besides the loop over
    // the remaining members.
    RecountWarStatus(tag);
    for (const auto* side : {&m_attackers, &m_defenders})
        for (const CCountryTag& member : *side) RecountWarStatus(member);
    for (const CCountryTag& enemy : attacker ? m_defenders : m_attackers) NotifyLeftWar(tag, enemy);
    if (!record) return;
    // Reached only with record. EndGameWar removes members without it, so an ended war of
    // succession still names its country.
    if (m_succession == tag) m_succession = CCountryTag();
    AddHistoryEntry(std::make_shared<CWarSideChange>(this, attacker ? KW_REM_ATTACKER : KW_REM_DEFENDER, tag),
                    GetCurrentGameDate());
}

// Expects the tag to be in its side's list already. When ORM joins attackers {VEL} against {KAL},
// ORM and VEL mark each other as comrades, and ORM and KAL each point at this war.
void CWar::Link(const CCountryTag& tag, bool attacker) {
    const auto& own = attacker ? m_attackers : m_defenders;
    const auto& enemies = attacker ? m_defenders : m_attackers;
    for (const CCountryTag& friendTag : own) {
        if (friendTag == tag) continue;
        for (auto [a, b] : {std::pair(tag, friendTag), std::pair(friendTag, tag)})
            if (CDiplomacyStatus* status = WarStatusBetween(a, b)) status->SetComradeInArms(true);
    }
    for (const CCountryTag& enemy : enemies) {
        // Remembers the first war found in either direction. It must be read before SetWar below
        // overwrites it, or the clash could not be logged.
        const CWar* other = nullptr;
        for (auto [a, b] : {std::pair(tag, enemy), std::pair(enemy, tag)})
            if (const CDiplomacyStatus* status = WarStatusBetween(a, b); status && !other && status->GetWar())
                other = status->GetWar();
        if (other && other != this)
            LogLine(LOG_ERROR, "war", 167) << (attacker ? "Illegal AddAttacker:  " : "Illegal AddDefender:  ")
                                           << tag.GetText() << " is already at war with " << enemy.GetText() << " in "
                                           << other->GetName() << " when attempted to be added to " << m_name << "\n";
        for (auto [a, b] : {std::pair(tag, enemy), std::pair(enemy, tag)})
            if (CDiplomacyStatus* status = WarStatusBetween(a, b)) status->SetWar(this);
    }
    // The recounts wait until the links to the whole opposing side are set. Each enemy is
    // recounted before the notice about it goes out.
    RecountWarStatus(tag);
    for (const CCountryTag& enemy : enemies) {
        RecountWarStatus(enemy);
        NotifyJoinedWar(tag, enemy);
    }
}

void CWar::Unlink(const CCountryTag& tag, const CKT7Date& day) {
    // Holds only while the tag is still in its side's list, which is why RemoveFromSide erases it
    // later.
    const bool attacker = IsAttacker(tag);
    for (const auto* side : {&m_attackers, &m_defenders}) {
        const bool enemies = side == (attacker ? &m_defenders : &m_attackers);
        for (const CCountryTag& other : *side) {
            if (other == tag) continue;
            // For an enemy this stays true unless an existing status points elsewhere; a missing
            // status does not count against it. Own-side members start at false and are kept out
            // of the log by the enemies test below.
            bool linked = enemies;
            for (auto [a, b] : {std::pair(tag, other), std::pair(other, tag)}) {
                CDiplomacyStatus* status = WarStatusBetween(a, b);
                if (!status) continue;
                // Only a status pointing at this war gets the last-war day, so a pair since linked
                // to another war keeps both that link and its old day.
                if (status->GetWar() == this) {
                    status->SetWar(nullptr);
                    status->SetLastWar(day);
                } else {
                    linked = false;
                }
                status->SetComradeInArms(false);
            }
            if (enemies && !linked && WarCountryOf(tag) && WarCountryOf(other))
                LogLine(LOG_ERROR, "war", 214)
                    << (attacker ? "Illegal RemoveAttacker:  " : "Illegal RemoveDefender:  ") << tag.GetText()
                    << " is not at war with " << other.GetText() << " in " << m_name << "\n";
        }
    }
}

// --- battles and history --------------------------------------------------------

CBattleResult* CWar::AddBattleResult(std::unique_ptr<CBattleResult> result, bool counts) {
    if (!counts || !result) return nullptr;
    // Taken before the move: ownership passes to the history change, while the object stays where
    // it is. The pointer in m_battles is good only as long as that change lives.
    CBattleResult* kept = result.get();
    m_battles.push_back(kept);
    AddHistoryEntry(std::make_shared<CBattleResultChange>(this, std::move(result)), GetCurrentGameDate());
    return kept;
}

bool CWar::HasBattle(const CBattleResult* result) const {
    return std::find(m_battles.begin(), m_battles.end(), result) != m_battles.end();
}

void CWar::RemoveBattle(const CBattleResult* result) {
    const auto it = std::find(m_battles.begin(), m_battles.end(), result);
    if (it != m_battles.end()) m_battles.erase(it);
}

// Builds two levels, a dated block with the change as its child. GatherBattles relies on this when
// it looks into each entry's children.
void CWar::AddHistoryEntry(std::shared_ptr<CWarHistoryEntry> change, const CKT7Date& date) {
    if (!change) return;
    auto block = std::make_shared<CWarHistoryEntry>(this);
    block->SetDate(date);
    block->AddChild(std::move(change));
    m_history->SetDate(date);
    m_history->AddChild(std::move(block));
}

// Goes by list order, not by the smallest date. With entries of the years 1, 1500 and 1502 this
// gives the one of 1500, and GetLastEventDate the one of 1502.
CKT7Date CWar::GetStartDate() const {
    for (const auto& entry : m_history->GetChildren())
        if (entry->GetDate().GetYear() > 1) return entry->GetDate();
    return CKT7Date();
}

CKT7Date CWar::GetLastEventDate() const {
    const auto& entries = m_history->GetChildren();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((*it)->GetDate().GetYear() > 1) return (*it)->GetDate();
    return CKT7Date();
}

void CWar::TrimHistoryToDate(const CKT7Date& date) {
    // Collected first, as removing entries inside the loop would change the list being walked. An
    // entry dated exactly on the day stays.
    std::vector<const CWarHistoryEntry*> later;
    for (const auto& entry : m_history->GetChildren())
        if (entry->GetDate() > date) later.push_back(entry.get());
    // The combined war history lists the same entries: they leave it too,
    // or it would keep entries whose war no longer holds them.
    CWarHistory* combined = GetCombinedWarHistory();
    // The own history comes last, because leaving it may destroy the entry, and the bare pointer
    // is needed for both removals.
    for (const CWarHistoryEntry* entry : later) {
        if (combined) combined->RemoveChild(entry);
        m_history->RemoveChild(entry);
    }
    // Battles of the removed entries may still be listed by pointer, so the list has to be rebuilt
    // before it is used again.
    GatherBattles();
}

void CWar::GatherBattles() {
    // Looks at the entries and their direct children, no deeper. Changes without a result are left
    // out, so the list holds no null.
    m_battles.clear();
    auto gather = [this](const CWarHistoryEntry& entry) {
        if (const auto* battle = dynamic_cast<const CBattleResultChange*>(&entry); battle && battle->GetResult())
            m_battles.push_back(battle->GetResult());
    };
    for (const auto& entry : m_history->GetChildren()) {
        gather(*entry);
        for (const auto& change : entry->GetChildren()) gather(*change);
    }
}

// --- the save block ----------------------------------------------------------------

void CWar::WriteMembers(CWriter& writer) const {
    // The name goes first so that messages logged while reading the rest can show it. Sides are
    // written in list order, which keeps each leader in front. The battle list is not written,
    // since OnReadDone regains it from the history.
    writer.WriteString(KW_NAME, m_name);
    writer.WriteObject(KW_HISTORY, *m_history);
    for (const CCountryTag& tag : m_attackers) writer.WriteString(KW_ATTACKER, tag.GetText());
    for (const CCountryTag& tag : m_defenders) writer.WriteString(KW_DEFENDER, tag.GetText());
    if (IsSuccession()) writer.WriteString(KW_SUCCESSION, m_succession.GetText());
    if (m_revolution) writer.WriteKeyword(KW_REVOLUTIONARY_WAR, KW_YES);
    writer.WriteDate(KW_ACTION, m_actionDate);
}

void CWar::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: {
            std::string name;
            if (reader.ReadString(name)) m_name = name;
            return;
        }
        case KW_HISTORY:
            // Checked before Read, so a history that is not a block is reported and the war keeps
            // the history it had.
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return;
            }
            m_history->Read(reader);
            return;
        case KW_ATTACKER:
        case KW_DEFENDER: {
            const std::string text = ReadStringValue(reader);
            const CCountryTag tag = FindWarTag(text);
            if (!tag.IsValid()) {
                LogLine(LOG_ERROR, "war", 331)
                    << "Unknown country tag for attacker " << text << " in war - " << m_name << "\n";
                return;
            }
            // Without takeover each tag is appended, so the first one read leads its side, as when
            // saved. Without record no second join enters the history. Attackers read first find
            // no enemies; each defender then links to all of them.
            AddToSide(tag, keyId == KW_ATTACKER, false, false);
            return;
        }
        case KW_SUCCESSION: m_succession = FindWarTag(ReadStringValue(reader)); return;
        case KW_REVOLUTIONARY_WAR: m_revolution = ReadYesFlag(reader); return;
        case KW_ACTION: {
            CKT7Date date;
            reader.ReadDate(date);
            // A refused date leaves the action date as it was.
            if (IsWarDateWritable(date)) {
                m_actionDate = date;
            } else {
                LogLine(LOG_ERROR, "war", 338) << "Action date of war - " << m_name << " in savegame refused\n";
            }
            return;
        }
        default:
            LogLine(LOG_ERROR, "war", 340)
                << "Unknown statement " << reader.GetKeyToken().GetString() << " in war -" << m_name << "\n";
            reader.SkipBlock();
            return;
    }
}

void CWar::OnReadDone() {
    const CGameState* game = GetGameState();
    if (game && game->IsLoadedFromSave()) GatherBattles();
}

// --- the game's lists ----------------------------------------------------------------

CWar* AddGameWar(std::unique_ptr<CWar> war) {
    if (!war) return nullptr;
    // The store may move its owning pointers as it grows, but not the wars, so the returned
    // pointer stays good until the war is destroyed.
    GameWarStore().push_back(std::move(war));
    return GameWarStore().back().get();
}

const std::vector<std::unique_ptr<CWar>>& GetGameWars() { return GameWarStore(); }

CWar* AddPreviousGameWar(std::unique_ptr<CWar> war) {
    if (!war) return nullptr;
    PreviousGameWarStore().push_back(std::move(war));
    return PreviousGameWarStore().back().get();
}

const std::vector<std::unique_ptr<CWar>>& GetPreviousGameWars() { return PreviousGameWarStore(); }

// A war that is not in the running store, null or already ended, changes nothing. The war object
// survives the call, so pointers to it remain good until the previous wars are cleared.
void EndGameWar(CWar* war) {
    auto& wars = GameWarStore();
    auto it = std::find_if(wars.begin(), wars.end(), [war](const auto& w) { return w.get() == war; });
    if (it == wars.end()) return;
    // The history's war lists forget it before it goes.
    GetHistoryDatabase().RemoveWar(war);
    // Taken out of its place before the erase, which would otherwise destroy the war.
    std::unique_ptr<CWar> ended = std::move(*it);
    wars.erase(it);
    // A copy, because each RemoveMember erases from the lists being read. Attackers leave first
    // and unlink both directions; with VEL against KAL, VEL's leave sends the notice, and KAL then
    // leaves facing an empty side and sends none.
    std::vector<CCountryTag> members = ended->GetAttackers();
    members.insert(members.end(), ended->GetDefenders().begin(), ended->GetDefenders().end());
    for (const CCountryTag& tag : members) ended->RemoveMember(tag);
    // An ended war keeps its name and history among the previous wars, so a
    // later war of the same pair is told apart by its ordinal.
    PreviousGameWarStore().push_back(std::move(ended));
}

void ClearGameWars() {
    auto& wars = GameWarStore();
    auto& previous = PreviousGameWarStore();
    if (wars.empty() && previous.empty()) return;
    CCountryDatabase* database = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
    // Stays 0 without a database, so neither country loop runs and the null pointer is not
    // touched. Index 0 is the placeholder, hence the start at 1.
    const int32_t count = database ? database->GetCount() : 0;
    for (int32_t i = 1; i < count; ++i) {
        CCountry* country = database->GetCountryByIndex(i);
        if (!country) continue;
        for (const auto& status : country->GetDiplomacyStatuses()) {
            // Done before the wars are destroyed and without RemoveMember, so no last-war day is
            // written and no leave notice sent.
            status->SetWar(nullptr);
            status->SetComradeInArms(false);
        }
    }
    // The history database has to drop its pointers while the wars still exist.
    for (const auto* list : {&wars, &previous})
        for (const auto& war : *list) GetHistoryDatabase().RemoveWar(war.get());
    wars.clear();
    previous.clear();
    // The recount comes last, when neither links nor wars are left.
    for (int32_t i = 1; i < count; ++i)
        if (CCountry* country = database->GetCountryByIndex(i)) country->UpdateWarStatus();
}

void ResortHistoryWars(std::vector<CWar*>& running, std::vector<CWar*>& waiting) {
    // Separate lists keep a war that has just moved from being tested again. With running {1, 2}
    // and waiting {3, 4}, where 2 lacks a side and 3 has both, the result is running {1, 3} and
    // waiting {4, 2}.
    std::vector<CWar*> begun;
    std::vector<CWar*> stillWaiting;
    // A null pointer stays in the list it came from, here and in the loop over the running wars.
    for (CWar* war : waiting) (war && war->HasBothSides() ? begun : stillWaiting).push_back(war);
    std::vector<CWar*> stillRunning;
    for (CWar* war : running) (war && !war->HasBothSides() ? stillWaiting : stillRunning).push_back(war);
    stillRunning.insert(stillRunning.end(), begun.begin(), begun.end());
    running = std::move(stillRunning);
    waiting = std::move(stillWaiting);
}
