// A country's ruler: the daily death roll, the crisis that may follow,
// installing a successor or a regency council, regnal names and the text
// parameters every message about the country starts from.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/CountryMessageAnswers.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/CountryHistory.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/RomanNumerals.h"
#include "rules/Settings.h"
#include "script/EventScope.h"
#include "script/OnAction.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// The random log's names for the ruler draws.
constexpr int32_t kRulerDeathCaller = 24;
constexpr int32_t kRulerCrisisCaller = 25;
constexpr int32_t kMonarchNameCaller = 26;
// One chance in this many days, times the threshold, that a ruler dies.
constexpr int32_t kRulerDeathDivisor = 182500;
// A crisis roll below this is an ordinary succession, below the next a
// regency; 970 .. 972 may end in an inheritance.
constexpr int32_t kRulerCrisisOrdinary = 850;
constexpr int32_t kRulerCrisisRegency = 970;
// This bound is inclusive, unlike the two above it, because the roll compares with <=.
constexpr int32_t kRulerCrisisInheritance = 972;
constexpr int32_t kRulerCrisisSuccessionWar = 983;

// Draws from the given generator if there is one, otherwise from GetRandom under the caller's
// number. The mask clears the sign bit, so the remainders taken from the result cannot be
// negative.
int32_t RulerDraw(int32_t caller, CRandomGenerator* generator = nullptr) {
    return (generator ? generator->Next() : GetRandom(caller)) & 0x7FFFFFFF;
}

// With this option on, the death roll does nothing, and SetMonarch neither settles unions, ends
// royal marriages nor records the new ruler in the history.
bool RulersFollowHistory() { return GetGameplayOption(GAMEPLAY_RULER) >= 1; }

std::string RulerText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countryrulers", 1), key), GetSettings().GetTextVariantKey());
}

// The words of a text split at blanks (empty words dropped).
std::vector<std::string> SplitRulerWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    // The bound includes text.size() so that an empty rest ends the loop normally. For "Karl  #2"
    // the second blank gives an empty word, which is dropped, and the result is "Karl" and "#2".
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The position of the entry's "#" word; the word count when it has none.
size_t RegnalWordPosition(const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i)
        if (!words[i].empty() && words[i][0] == '#') return i;
    return words.size();
}

// The local player's country, or null.
const CCountry* LocalPlayerCountry() {
    const int32_t player = GetPlayerCountryIndex();
    return player >= 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
}

// The player of another country hears of it once its capital is known.
bool PlayerKnowsCapitalOf(const CCountry& country, const CCountry& player) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(player.GetTag());
}

// Whether the leader's unit fights or besieges.
bool IsRulerLeaderInBattle(const CLeader& leader) {
    const CUnit* unit = leader.GetUnit();
    return unit && (unit->IsInBattle() || unit->IsSieging());
}

}  // namespace

// Fires the named hook for this country and logs the outcome. The scope's seed is drawn even when
// no event is picked, so the call uses up a random number either way.
void CCountry::FireOnAction(const char* name) {
    // The hook's scope is the country's, seeded from the game's stream.
    constexpr int32_t kOnActionScopeCaller = 27;
    CEventScope scope(GetRandom(kOnActionScopeCaller));
    scope.SetCountry(m_tag);
    const SOnActionEntry* picked = GetOnActionDatabase().Fire(name, scope);
    // An event id of -1 in the day log means that nothing was picked.
    GetCountryDayLog().OnActionPicked(*this, name, picked ? picked->eventId : -1);
}

// --- start date ------------------------------------------------------------------

namespace {

// The first monarch change holding the ruler, depth first in entry order.
const CCountryHistoryEntry* FindMonarchChange(const CCountryHistoryEntry& entry, const CMonarch* monarch) {
    // Changes are treated as leaves and compared by monarch pointer, not by name. Entries that are
    // not changes are searched recursively.
    for (const auto& child : entry.GetChildren()) {
        if (child->IsChange()) {
            // Only a ruler change is of the ruler's type: the type is asked
            // first, the cast was most of a walk over a long history.
            if (child->GetType() != KW_MONARCH) continue;
            const auto* change = dynamic_cast<const CMonarchChange*>(child.get());
            if (change && change->GetMonarch() == monarch) return child.get();
            continue;
        }
        if (const CCountryHistoryEntry* found = FindMonarchChange(*child, monarch)) return found;
    }
    return nullptr;
}

}  // namespace

// Finds when the ruler came to the throne according to the history, or gives the default date when
// no change holds this monarch.
CKT7Date CCountry::FindMonarchStartDate(const CMonarch* monarch) const {
    const CCountryHistoryEntry* change = FindMonarchChange(*m_history, monarch);
    if (!change) return CKT7Date();
    // A change outside a dated block carries the block's (default) date.
    const CCountryHistoryEntry* holder = change;
    // Looks for the top-level block that contains the change found above, since that block has the
    // real date. If the change itself sits at the top level, no block matches and its own date is
    // used.
    for (const auto& child : m_history->GetChildren())
        if (!child->IsChange() && FindMonarchChange(*child, monarch) == change) holder = child.get();
    const CKT7Date& date = holder == change ? change->GetDate() : holder->GetDate();
    // A date in year 1 or earlier counts as undated.
    return date.GetYear() > 1 ? date : CKT7Date();
}

// --- the death roll ------------------------------------------------------------------

bool CCountry::RollRulerDeath() {
    // True asks for an ordinary successor. False means that the ruler lives on or that the crisis
    // was already settled here, for example by a regency.
    if (RulersFollowHistory()) return false;
    if (m_monarchStart == GetDefaultDate()) {
        const uint64_t edits = CCountryHistoryEntry::GetEditCount();
        // A history walk that found no date is remembered with the ruler and the edit count. It is
        // repeated only when either changes, so an undated ruler does not cost a full walk at each
        // roll.
        if (m_undatedRuler != m_monarch || m_undatedRulerEdits != edits) {
            m_monarchStart = FindMonarchStartDate(m_monarch);
            m_undatedRuler = m_monarchStart == GetDefaultDate() ? m_monarch : nullptr;
            m_undatedRulerEdits = edits;
        }
    }
    // A regency council is not subject to the roll, and no random number is drawn for it.
    if (m_monarch->IsRegent()) return false;
    const CKT7Date& today = GetCurrentGameDate();
    const int32_t years = today.GetYear() - m_monarchStart.GetYear();
    // The division drops the fraction of the fixed-point define. A threshold of 50, for instance,
    // gives 50 chances in 182500, or 1 in 3650 for each roll.
    int32_t threshold = GetDefines()->GetCountryValue(4).GetRaw() / 1000;
    // The additions stack with the length of the reign: 35 years add 35 + 100 = 135, and 55 years
    // add 55 + 100 + 1000 = 1155.
    if (years > 20) threshold += years;
    if (years > 30) threshold += 100;
    if (years > 50) threshold += 1000;
    // The draw comes first in the condition, so a ruler marked as fallen uses up the same random
    // number as any other. The mark makes the roll succeed whatever was drawn. When the roll
    // fails, a country without a valid ruler still asks for a successor.
    if (RulerDraw(kRulerDeathCaller) % kRulerDeathDivisor >= threshold && !m_fallenRuler) return !m_monarch->IsValid();
    // Cleared before the checks below, so the mark does not carry over to a later roll when one of
    // them returns early.
    m_fallenRuler = false;
    // A junior partner shares its senior's ruler and never buries it.
    if (GetNumOfUnions() > 0 && IsJuniorInUnion()) return false;
    // A ruler cannot die by this roll until 365 days after the start date. On the 365th day itself
    // the check no longer holds him back.
    CKT7Date firstYearEnd = m_monarchStart;
    firstYearEnd.AddDays(365);
    if (today < firstYearEnd) return false;
    // Republics leave before the crisis draw, so their succession is an ordinary one.
    if (m_government->IsRepublic()) return true;
    const int32_t crisis = RulerDraw(kRulerCrisisCaller) % 1000;
    // Rolls 0 .. 849 of 0 .. 999 end here. Countries in a union and religious governments end here
    // whatever the roll.
    if (crisis < kRulerCrisisOrdinary || GetNumOfUnions() > 0 || m_government->IsReligious()) return true;
    // Rolls 850 .. 969 bring a regency. A lucky country gets one for each roll from 850 up, so it
    // does not reach the inheritance, war and union cases below.
    if (crisis < kRulerCrisisRegency || m_lucky) {
        EndRoyalMarriages();
        StartRegency();
        return false;
    }
    // Only a computer-controlled country that is at peace and does not hold the emperor's title
    // can be inherited. Others with a roll of 970 .. 972 go on to the checks below. When the
    // attempt succeeds the result is false, because no successor is needed.
    if (crisis <= kRulerCrisisInheritance && IsComputerControlled(m_tag.GetIndex()) && !m_atWar &&
        !(GetEmpire().GetEmperor() == m_tag))
        return !TryInheritanceByMarriage();
    if (GetNumOfUnions() > 0 || m_subject) return true;
    // Rolls 983 .. 999 try a succession war if there are at least two royal marriages. With fewer,
    // the same rolls try a personal union, as 973 .. 982 do.
    if (crisis >= kRulerCrisisSuccessionWar && GetNumOfRoyalMarriages() >= 2) return !TrySuccessionWar();
    return !TryPersonalUnion();
}

// --- installing a ruler ------------------------------------------------------------------

void CCountry::SetMonarch(CMonarch* monarch, bool breakUnions, bool battle) {
    // Unions are settled while the old ruler is still in place. The result decides whether the
    // juniors receive the new ruler further down.
    const bool keptJunior = GetNumOfUnions() > 0 && !RulersFollowHistory() && SettleUnionsForNewRuler(breakUnions);
    // A null monarch asks for a generated one. The name is made first because Randomise takes it,
    // and passing the monarch along lets a marked name make her female.
    if (!monarch) {
        monarch = CreateMonarch();
        const std::string name =
            m_government->HasRepublicanName() ? GenerateLeaderName(false) : GenerateMonarchName(monarch, nullptr);
        monarch->AssignNewMonarchId();
        monarch->Randomise(name, m_lucky ? 2 : 0);
    }
    if (!RulersFollowHistory()) EndRoyalMarriages();
    // Both values are copied now because InstallRuler replaces m_monarch, and the announcement
    // still needs to speak of the old ruler.
    const std::string oldName = m_monarch->GetName();
    const bool oldRegent = m_monarch->IsRegent();
    RemoveRuler(battle);
    InstallRuler(monarch, !RulersFollowHistory(), true);
    AnnounceNewRuler(oldName, oldRegent);
    if (keptJunior) {
        const CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t i = 0; i < countries.GetCount(); ++i) {
            CCountry* junior = countries.GetCountryByIndex(i);
            // Each junior receives the same monarch object, so senior and junior share one ruler.
            // The call is recursive: a junior that leads unions of its own can pass the ruler on.
            if (!junior || junior == this || !LeadsUnionOver(*junior)) continue;
            junior->SetMonarch(monarch, false, true);
            GetCountryDayLog().NewRuler(*junior, "union");
        }
    }
    // The election comes after the new ruler is installed, so it is held with him on the throne.
    if (GetEmpire().GetEmperor() == m_tag) GetEmpire().HoldElection();
    FireOnAction("on_new_monarch");
    // InstallRuler has already cleared both flags. Clearing them again here also undoes whatever
    // the on-action may have set.
    m_forceConverted = false;
    m_excommunicated = false;
    // A new ruler weighs the world anew (history walked while a game is set
    // up leaves it to the game's start).
    if (IsGameInProgress()) m_aiStrategy->Refresh();
}

// Puts the ruler among the former ones and takes away his leader, but leaves m_monarch pointing at
// him. InstallRuler has to follow, as it does in SetMonarch and StartRegency. A country without a
// valid ruler is left as it is.
void CCountry::RemoveRuler(bool battle) {
    if (!m_monarch->IsValid()) return;
    AddPreviousMonarch(m_monarch);
    if (const CLeader* leader = m_monarch->GetLeader()) {
        // A ruler who falls with his army in a fight shakes the realm.
        if (battle && IsRulerLeaderInBattle(*leader)) ChangeStability(CFixedPoint(-1000));
        // Comes after the battle check, which still needs the leader and his unit.
        RemoveLeader(leader);
    }
}

// Makes the monarch the current ruler, with the null monarch standing in for a null pointer so
// that m_monarch can be used without a check. The start date is reset because it belonged to the
// predecessor, and the death roll looks it up again from the history.
void CCountry::InstallRuler(CMonarch* monarch, bool record, bool clear) {
    m_monarchStart = CKT7Date();
    m_monarch = monarch ? monarch : GetNullMonarch();
    if (clear) {
        m_forceConverted = false;
        m_excommunicated = false;
    }
    // The entry must be made after m_monarch is set, since it holds that monarch. Its date, today,
    // is what FindMonarchStartDate later finds for this ruler.
    if (record && m_monarch->IsValid())
        AddHistoryEntry(std::make_unique<CMonarchChange>(this, m_monarch), GetCurrentGameDate());
}

// Replaces the ruler with a council, which is a monarch object carrying the regent flag and a
// fixed text as its name. Unlike SetMonarch it does not touch unions or royal marriages, so
// RollRulerDeath ends the marriages itself beforehand.
void CCountry::StartRegency() {
    CMonarch* council = CreateMonarch();
    council->AssignNewMonarchId();
    council->Randomise(RulerText("REGENT"), m_lucky ? 1 : -1);
    council->SetRegent(true);
    RemoveRuler(true);
    InstallRuler(council, true, true);
    GetCountryDayLog().NewRuler(*this, "regency");
    AnnounceRegency();
    FireOnAction("on_regent");
}

// Keeps the list free of duplicates, comparing pointers. GenerateMonarchName relies on this list
// to number new rulers.
void CCountry::AddPreviousMonarch(CMonarch* monarch) {
    if (!monarch) return;
    if (std::find(m_previousMonarchs.begin(), m_previousMonarchs.end(), monarch) == m_previousMonarchs.end())
        m_previousMonarchs.push_back(monarch);
}

// --- names ------------------------------------------------------------------------------

std::string CCountry::GenerateMonarchName(CMonarch* monarch, const SWeightedString* entry,
                                          CRandomGenerator* generator) {
    // Without an entry one is drawn by weight. A caller that passes an entry, as GetRegnalName
    // does, uses no random number.
    if (!entry) {
        const CWeightedStringTable& names = GetMonarchNames();
        const bool allowFemale = !m_government->IsReligious();
        // Nothing to draw from: no draw and no name (a theocracy with only
        // queens in its list would otherwise divide by zero).
        const int32_t total = allowFemale ? names.GetTotalWeight() : names.GetUnmarkedWeight();
        if (total <= 0) return {};
        entry = names.Pick(RulerDraw(kMonarchNameCaller, generator), allowFemale);
        if (!entry) return {};
    }
    const std::vector<std::string> words = SplitRulerWords(entry->m_text);
    const size_t position = RegnalWordPosition(words);
    // The number after "#" is the highest one already taken before the game's own rulers are
    // counted. A bare "#" gives 0, so the first ruler of that name becomes I.
    int32_t highest = position < words.size() ? std::atoi(words[position].c_str() + 1) : 0;
    // The current ruler counts as a former one for the search.
    const bool appended = m_monarch->IsValid() &&
                          std::find(m_previousMonarchs.begin(), m_previousMonarchs.end(), m_monarch) ==
                              m_previousMonarchs.end();
    // Added for the search only and taken off again below. The loop in between must not return
    // early, or the current ruler would stay in the list.
    if (appended) m_previousMonarchs.push_back(m_monarch);
    for (const CMonarch* former : m_previousMonarchs) {
        const std::vector<std::string> formerWords = SplitRulerWords(former->GetName());
        if (formerWords.size() <= position) continue;
        // A former ruler counts only if all words before the number agree. With the entry "Karl
        // #9" and a former "Karl X", highest goes from 9 to 10 and the new name is "Karl XI".
        if (!std::equal(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(position), formerWords.begin()))
            continue;
        highest = std::max(highest, FromRomanNumeral(formerWords[position]));
    }
    if (appended) m_previousMonarchs.pop_back();
    std::string name;
    for (size_t i = 0; i < words.size(); ++i) {
        if (!name.empty()) name += ' ';
        // The numeral takes the place of the "#" word and later words keep their position, so
        // "Maria #2 Anna" becomes "Maria III Anna" when no former ruler raises the number.
        name += i == position ? ToRomanNumeral(highest + 1) : words[i];
    }
    // An entry without a "#" word gets its numeral at the end: "Anna" becomes "Anna I" for the
    // first of that name.
    if (position == words.size()) name += (name.empty() ? "" : " ") + ToRomanNumeral(highest + 1);
    if (monarch && entry->m_marked) monarch->SetFemale(true);
    return name;
}

// Numbers a given name by the country's own name list, using just its first word. "Karl Gustav" is
// looked up as "Karl" and matches "Karl #9", but not an entry with two words before the number.
// The first match in table order is used.
std::string CCountry::GetRegnalName(const std::string& name) {
    const std::vector<std::string> given = SplitRulerWords(name);
    const std::string first = given.empty() ? std::string() : given.front();
    for (const SWeightedString& entry : GetMonarchNames().GetEntries()) {
        const std::vector<std::string> words = SplitRulerWords(entry.m_text);
        const size_t position = RegnalWordPosition(words);
        std::string before;
        for (size_t i = 0; i < position; ++i) before += (i ? " " : "") + words[i];
        // No monarch is passed, so a marked entry changes nobody's sex here.
        if (before == first) return GenerateMonarchName(nullptr, &entry);
    }
    return first + " I";
}

// --- texts and messages -------------------------------------------------------------------

MessageParameterList CCountry::UpdateTextParameters() const {
    // Reads the current m_monarch, so a message about a new ruler must be built after
    // InstallRuler.
    MessageParameterList parameters;
    const std::string title = GetRulerTitle();
    parameters.Append({"MONARCHNAME", m_monarch->GetName()});
    parameters.Append({"COUNTRY", GetName()});
    parameters.Append({"MONARCHTITLE", RulerText("MY") + " " + title});
    parameters.Append({"ACTUALMONARCHTITLE", title});
    return parameters;
}

// Tells the local player about the ruler now in place. A foreign country is reported only if the
// player has discovered its capital.
void CCountry::AnnounceNewRuler(const std::string& oldName, bool oldRegent) const {
    const CCountry* player = LocalPlayerCountry();
    if (!player) return;
    const bool own = player == this;
    if (!own && !PlayerKnowsCapitalOf(*this, *player)) return;
    MessageParameterList parameters = UpdateTextParameters();
    const bool president = m_government->HasRepublicanName();
    parameters.Append({"TITLE", GetRulerTitle()});
    parameters.Append({"RISE", RulerText(president ? "MONARCH_HOW_PRES" : "MONARCH_HOW_KING")});
    parameters.Append({"ACTION", RulerText(president ? "MONARCH_ACTION_PRES" : "MONARCH_ACTION_KING")});
    std::string mourn;
    // Neither presidents nor regency councils are mourned. The parameter is still added, with an
    // empty text, so that the message finds it.
    if (!president && !oldRegent) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countryrulers", 2), "NEWMON_MOURN");
        text.AddString("OLD", oldName);
        mourn = FormatText(text, GetSettings().GetTextVariantKey());
    }
    parameters.Append({"MOURN", mourn});
    // News from abroad ends here, without the sound, the abilities or the verdict on them.
    if (!own) {
        GetMessageHandler()->ShowMessage(
            CMessage(FindMessageType("NEWMONOTHER"), parameters, m_tag, nullptr, CCountryTag()),
            BindGotoMessageCountry(m_tag));
        return;
    }
    const int32_t sound = FindSound("newmonarch", true);
    // Skipped while the sound is still playing, so that it does not overlap itself.
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
    const int32_t adm = m_monarch->GetADM();
    const int32_t mil = m_monarch->GetMIL();
    const int32_t dip = m_monarch->GetDIP();
    parameters.Append({"ADM", std::to_string(adm)});
    parameters.Append({"MIL", std::to_string(mil)});
    parameters.Append({"DIP", std::to_string(dip)});
    const char* status = "NEWMON_AVARAGE";
    // The order of the tests matters. Abilities of 6, 6 and 6 are superior before any single one
    // is praised, and a tie at the top goes to military first, then administration: ADM 7, MIL 7,
    // DIP 4 gives NEWMON_GOODMIL. With 5, 5 and 5 no test holds and the average text stays.
    if (adm <= 3 && mil <= 3 && dip <= 3) status = "NEWMON_INFERIOR";
    else if (adm >= 6 && mil >= 6 && dip >= 6) status = "NEWMON_SUPERIOR";
    else if (mil >= 6 && mil >= adm && mil >= dip) status = "NEWMON_GOODMIL";
    else if (adm >= 6 && adm >= mil && adm >= dip) status = "NEWMON_GOODADM";
    else if (dip >= 6 && dip >= mil && dip >= adm) status = "NEWMON_GOODDIP";
    TextSubstitutionList text = GetText(MakeSourceLocation("countryrulers", 3), status);
    text.AddString("MONARCHNAME", m_monarch->GetName());
    parameters.Append({"STAT", FormatText(text, GetSettings().GetTextVariantKey())});
    GetMessageHandler()->ShowMessage(CMessage(FindMessageType("NEWMON"), parameters, m_tag, nullptr, CCountryTag()),
                                     BindGotoMessageCountry(m_tag));
}

// Reaches the same players as AnnounceNewRuler, under the same capital rule, but with one set of
// parameters for both message types and without a sound. StartRegency calls it after installing
// the council, so MONARCHNAME is the council's name.
void CCountry::AnnounceRegency() const {
    const CCountry* player = LocalPlayerCountry();
    if (!player) return;
    const bool own = player == this;
    if (!own && !PlayerKnowsCapitalOf(*this, *player)) return;
    MessageParameterList parameters = UpdateTextParameters();
    parameters.Append({"ACTOR", GetName()});
    GetMessageHandler()->ShowMessage(
        CMessage(FindMessageType(own ? "REGENT" : "REGENTOTHER"), parameters, m_tag, nullptr, CCountryTag()),
        BindGotoMessageCountry(m_tag));
}
