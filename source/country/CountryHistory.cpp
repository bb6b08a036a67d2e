/*
 * Turns the keys of a country's history into change objects that can be applied to the country,
 * taken back and written out again as key and value. ReadToken hands each key to ReadChange, which
 * reads the value, logs an unknown name and puts a null object or default in its place, and adds
 * the change as a child of the entry. Changes that replace a value note the old one when applied
 * forward and restore it when applied backward. Going back therefore needs an earlier step
 * forward, and changes to the same value must be undone in reverse order.
 */
#include "country/CountryHistory.h"

#include <string>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "history/DatedEntryImpl.h"
#include "military/Leader.h"
#include "rules/Culture.h"
#include "rules/Flags.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "system/Log.h"

namespace {

// An entry without a country gives an empty name, so the log lines can use the result without a
// test.
std::string CountryHistoryName(const CCountryHistoryEntry& entry) {
    return entry.GetCountry() ? entry.GetCountry()->GetName() : std::string();
}

// A tag value; "XXX" is taken silently, any other text that names no
// country is logged.
CCountryTag ReadCountryHistoryTag(CReader& reader, const CCountryHistoryEntry& entry, const char* what) {
    // The text is read before the database is looked for, so the reader moves past the value in
    // either case. An unknown tag is logged but still returned, and the caller builds its change
    // with it.
    const std::string text = ReadStringValue(reader);
    const CCountryTag tag = GetCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
    if (!tag.IsValid() && !tag.IsNone())
        LogLine(LOG_ERROR, "countryhistory", 44)
            << "Unknown country tag for " << text << what << CountryHistoryName(entry) << "\n";
    return tag;
}

// The game's own flags; none while no game state is installed.
CFlags* CountryHistoryGlobalFlags() {
    CGameState* game = GetGameState();
    return game ? &game->GetFlags() : nullptr;
}

// The rulers a country holds are its own, not constant records: the history
// gives them back to it as it took them.
CMonarch* HistoryCurrentRuler(const CCountry& country) { return const_cast<CMonarch*>(country.GetMonarch()); }

// AddLeader needs a leader it may alter, while the ruler hands out a constant one. Null passes
// through, so callers need only test the result.
CLeader* HistoryRulerLeader(const CMonarch* monarch) {
    return monarch ? const_cast<CLeader*>(monarch->GetLeader()) : nullptr;
}

}  // namespace

// --- entries -------------------------------------------------------------------

template class TDatedEntry<CCountryHistoryEntry>;

CCountryHistoryEntry::~CCountryHistoryEntry() = default;

int32_t CCountryHistoryEntry::GetType() const { return KW_COUNTRY; }

// An unknown key is not fatal: it is logged and its value skipped, whether a single word or a
// block, so that reading goes on at the next key.
void CCountryHistoryEntry::ReadToken(CReader& reader, int32_t keyId) {
    if (ReadChange(reader, keyId)) return;
    LogLine(LOG_ERROR, "countryhistory", 72) << "Unknown History Command ==>'" << reader.GetKeyToken().GetString()
                                             << "'<==  for Country" << reader.GetFileName() << "\n";
    reader.SkipBlock();
}

// True means that the key was known, even if its value was bad and has been reported or replaced.
// False is returned with the value still unread, which is what lets ReadToken skip it.
bool CCountryHistoryEntry::ReadChange(CReader& reader, int32_t keyId) {
    CCountry* country = m_country;
    const std::string name = CountryHistoryName(*this);
    switch (keyId) {
        case KW_CHANGED_TAG_FROM:
            AddChild(std::make_shared<CCountryTagChange>(
                country, ReadCountryHistoryTag(reader, *this, " tag change for ")));
            return true;
        case KW_HISTORICAL_FRIEND:
            AddChild(std::make_shared<CHistoricalFriendChange>(
                country, ReadCountryHistoryTag(reader, *this, " historical friend change for ")));
            return true;
        case KW_PRIMARY_CULTURE:
        case KW_ADD_ACCEPTED_CULTURE:
        case KW_REMOVE_ACCEPTED_CULTURE: {
            // The three culture keys share one lookup and differ only in the log text and in the
            // class of change built from the result.
            const std::string value = ReadStringValue(reader);
            const CCulture* culture = GetCultureDatabase().Find(value);
            if (!culture) {
                const char* what = keyId == KW_PRIMARY_CULTURE      ? "Unknown primary culture "
                                   : keyId == KW_ADD_ACCEPTED_CULTURE ? "Unknown add-culture "
                                                                      : "Unknown rem-culture ";
                LogLine(LOG_ERROR, "countryhistory", 123) << what << value << " in " << name << "\n";
                // The null object takes the place of an unknown culture because the change later
                // asks it for its token without a test. Religion, technology group and government
                // below are handled the same way.
                culture = GetNullCulture();
            }
            if (keyId == KW_PRIMARY_CULTURE)
                AddChild(std::make_shared<CCountryPrimaryCultureChange>(country, culture));
            else if (keyId == KW_ADD_ACCEPTED_CULTURE)
                AddChild(std::make_shared<CCountryAddCultureChange>(country, culture));
            else
                AddChild(std::make_shared<CCountryRemCultureChange>(country, culture));
            return true;
        }
        case KW_RELIGION: {
            const std::string value = ReadStringValue(reader);
            const CReligion* religion = GetReligionDatabase().Find(value);
            if (!religion) {
                LogLine(LOG_ERROR, "countryhistory", 104) << "Unknown religion " << value << " in " << name << "\n";
                religion = GetNullReligion();
            }
            AddChild(std::make_shared<CCountryReligionChange>(country, religion));
            return true;
        }
        case KW_TECHNOLOGY_GROUP: {
            const std::string value = ReadStringValue(reader);
            const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(value);
            if (!group) {
                LogLine(LOG_ERROR, "countryhistory", 85) << "Unknown tech-group " << value << " in " << name << "\n";
                group = GetNullTechnologyGroup();
            }
            AddChild(std::make_shared<CTechGroupChange>(country, group));
            return true;
        }
        case KW_UNIT_TYPE: {
            const std::string value = ReadStringValue(reader);
            int32_t unitType = KW_NONE;
            // "none" is the unit type of a country without a group.
            if (value != GetTokenText(KW_NONE)) {
                // A unit type is named after a technology group, but only the group's token is
                // kept. An unknown name is logged and leaves KW_NONE, as if no type had been
                // given.
                if (const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(value))
                    unitType = group->GetTokenId();
                else
                    LogLine(LOG_ERROR, "countryhistory", 99) << "Unknown unit type " << value << " in " << name << "\n";
            }
            AddChild(std::make_shared<CUnitTypeChange>(country, unitType));
            return true;
        }
        case KW_GOVERNMENT: {
            const std::string value = ReadStringValue(reader);
            const CGovernment* government = GetGovernmentDatabase().Find(value);
            if (!government) {
                LogLine(LOG_ERROR, "countryhistory", 110) << "Unknown government " << value << " in " << name << "\n";
                government = GetNullGovernment();
            }
            AddChild(std::make_shared<CGovernmentChange>(country, government));
            return true;
        }
        case KW_CAPITAL: {
            // A value that is no number names province 0.
            int32_t province = 0;
            reader.ReadInt(province);
            AddChild(std::make_shared<CCountryCapitalChange>(country, province));
            return true;
        }
        case KW_UNION: {
            // Just the number is stored; no ruler is looked up while the history is being read.
            uint32_t number = 0;
            reader.ReadUInt(number);
            AddChild(std::make_shared<CUnionMonarchChange>(country, number));
            return true;
        }
        case KW_SET_COUNTRY_FLAG:
            AddChild(std::make_shared<CAddCountryFlagChange>(country, ReadStringValue(reader)));
            return true;
        case KW_CLR_COUNTRY_FLAG:
            AddChild(std::make_shared<CRemoveCountryFlagChange>(country, ReadStringValue(reader)));
            return true;
        case KW_SET_GLOBAL_FLAG:
            AddChild(std::make_shared<CAddGlobalFlagChange>(country, ReadStringValue(reader)));
            return true;
        case KW_CLR_GLOBAL_FLAG:
            AddChild(std::make_shared<CRemoveGlobalFlagChange>(country, ReadStringValue(reader)));
            return true;
        case KW_DECISION:
            AddChild(std::make_shared<CCountryDecisionChange>(country, ReadStringValue(reader)));
            return true;
        case KW_MONARCH: {
            // A ruler must be a block in braces. Anything else is reported here, and true is still
            // returned so that ReadToken does not log the key as unknown too.
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return true;
            }
            auto monarch = std::make_shared<CMonarch>();
            monarch->Read(reader);
            // Numbered from the saved ruler counter, alike on every machine.
            if (!monarch->IsRegistered()) monarch->AssignNewMonarchId();
            AddChild(std::make_shared<CMonarchChange>(country, std::move(monarch)));
            return true;
        }
        case KW_LEADER: {
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return true;
            }
            auto leader = std::make_shared<CLeader>();
            leader->Read(reader);
            // A leader raised in play has no death date yet: only a history
            // file's leader (it carries no id) must name one.
            if (leader->GetDeathDate().GetYear() == 9999 && !leader->IsRegistered())
                LogLine(LOG_ERROR, "countryhistory", 168)
                    << leader->GetName() << " (" << (country ? country->GetTag().GetText() : std::string())
                    << ") lacks a death_date set.\n";
            // The number is given after the death date check, because that check tells a history
            // file's leader by its missing id. Numbering first would silence the message for all
            // of them.
            if (!leader->IsRegistered()) AssignLeaderId(*leader);
            AddChild(std::make_shared<CLeaderChange>(country, std::move(leader)));
            return true;
        }
        case KW_ELECTOR:
            AddChild(std::make_shared<CElectorChange>(country, ReadYesFlag(reader)));
            return true;
        case KW_EMPEROR:
            // The value is not looked at: "no" crowns as "yes" does.
            reader.SkipBlock();
            AddChild(std::make_shared<CEmperorChange>(country));
            return true;
        case KW_REVOLUTION_TARGET:
            // As with the emperor, the key alone makes the change; its value is passed over.
            reader.SkipBlock();
            AddChild(std::make_shared<CRevolutionTargetChange>(country));
            return true;
        default:
            break;
    }
    // A free key: a policy before an idea before a technology table.
    const std::string key = reader.GetKeyToken().GetString();
    if (const CPolicyDefinition* policy = GetPolicyDatabase().Find(key)) {
        int32_t position = 0;
        reader.ReadInt(position);
        AddChild(std::make_shared<CPolicyChange>(country, policy, position));
        return true;
    }
    if (const CIdea* idea = GetIdeaDatabase().Find(key)) {
        AddChild(std::make_shared<CIdeaChange>(country, idea, ReadYesFlag(reader)));
        return true;
    }
    if (const CTechnologyTable* table = GetTechnologyDatabase().FindTable(key)) {
        int32_t level = 0;
        reader.ReadInt(level);
        AddChild(std::make_shared<CTechnologyChange>(country, table, level));
        return true;
    }
    // Reached when no table knows the name; the value is left for the caller to skip.
    return false;
}

// --- the history -----------------------------------------------------------------

void CCountryHistory::ReadToken(CReader& reader, int32_t keyId) {
    // A key that opens a dated block becomes an entry of its own for the same country. Any other
    // key belongs to the history itself, which is an entry too, and so describes the state before
    // the first date.
    if (!ReadDatedBlock(reader, std::make_shared<CCountryHistoryEntry>(GetCountry())))
        CCountryHistoryEntry::ReadToken(reader, keyId);
}

// --- tags ----------------------------------------------------------------------

void CCountryTagValueChange::WriteLine(CWriter& writer) const { writer.WriteString(GetType(), m_tag.GetText()); }

int32_t CCountryTagChange::GetType() const { return KW_CHANGED_TAG_FROM; }

int32_t CHistoricalFriendChange::GetType() const { return KW_HISTORICAL_FRIEND; }

void CHistoricalFriendChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward)
        GetCountry()->AddHistoricalFriend(GetTag());
    else
        GetCountry()->RemoveHistoricalFriend(GetTag());
}

// --- keyword values ------------------------------------------------------------------

void CKeywordChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(GetType(), GetValueKeyword()); }

// The replaced culture starts as the null object, so the pointer is usable even before Apply has
// noted a real one. The religion, group and government changes start the same way.
CCountryPrimaryCultureChange::CCountryPrimaryCultureChange(CCountry* country, const CCulture* culture)
    : CKeywordChange(country), m_culture(culture), m_replaced(GetNullCulture()) {}

int32_t CCountryPrimaryCultureChange::GetType() const { return KW_PRIMARY_CULTURE; }

int32_t CCountryPrimaryCultureChange::GetValueKeyword() const { return m_culture->GetTokenId(); }

void CCountryPrimaryCultureChange::Apply(bool forward) {
    if (!GetCountry()) return;
    // The old culture must be noted before the setter overwrites it. A second forward step without
    // a step back would note the new culture and lose the old one.
    if (forward) m_replaced = GetCountry()->GetPrimaryCulture();
    GetCountry()->SetPrimaryCulture(forward ? m_culture : m_replaced);
}

int32_t CCultureChange::GetValueKeyword() const { return m_culture->GetTokenId(); }

int32_t CCountryAddCultureChange::GetType() const { return KW_ADD_ACCEPTED_CULTURE; }

void CCountryAddCultureChange::Apply(bool forward) {
    CCountry* country = GetCountry();
    if (!country) return;
    if (forward) {
        // Whether the culture was already accepted is asked before it is added. If it was, going
        // back leaves it alone, since this change did not bring it.
        m_added = !country->HasAcceptedCulture(m_culture);
        country->AddAcceptedCulture(m_culture, false);
    } else if (m_added) {
        country->RemoveAcceptedCulture(m_culture, false);
        // Cleared so that a second step back does not remove a culture that something else has
        // added since.
        m_added = false;
    }
}

int32_t CCountryRemCultureChange::GetType() const { return KW_REMOVE_ACCEPTED_CULTURE; }

void CCountryRemCultureChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward)
        GetCountry()->RemoveAcceptedCulture(m_culture, false);
    else
        GetCountry()->AddAcceptedCulture(m_culture, false);
}

CCountryReligionChange::CCountryReligionChange(CCountry* country, const CReligion* religion)
    : CKeywordChange(country), m_religion(religion), m_replaced(GetNullReligion()) {}

int32_t CCountryReligionChange::GetType() const { return KW_RELIGION; }

int32_t CCountryReligionChange::GetValueKeyword() const { return m_religion->GetTokenId(); }

void CCountryReligionChange::Apply(bool forward) {
    if (!GetCountry()) return;
    // Undoing relies on order: if one change goes from A to B and a later one from B to C, the
    // later one restores B first and then the earlier one restores A. The other way round the
    // country would end with B.
    if (forward) m_replaced = GetCountry()->GetReligion();
    GetCountry()->SetReligion(forward ? m_religion : m_replaced);
}

CTechGroupChange::CTechGroupChange(CCountry* country, const CTechnologyGroup* group)
    : CKeywordChange(country), m_group(group), m_replaced(GetNullTechnologyGroup()) {}

int32_t CTechGroupChange::GetType() const { return KW_TECHNOLOGY_GROUP; }

int32_t CTechGroupChange::GetValueKeyword() const { return m_group->GetTokenId(); }

void CTechGroupChange::Apply(bool forward) {
    if (!GetCountry()) return;
    // The address of the present group is kept, not a copy of it, so the group object has to
    // outlive this change.
    if (forward) m_replaced = &GetCountry()->GetTechnologyGroup();
    GetCountry()->SetTechnologyGroup(forward ? m_group : m_replaced, false);
}

CUnitTypeChange::CUnitTypeChange(CCountry* country, int32_t unitType)
    : CKeywordChange(country), m_unitType(unitType), m_replaced(KW_NONE) {}

int32_t CUnitTypeChange::GetType() const { return KW_UNIT_TYPE; }

void CUnitTypeChange::Apply(bool forward) {
    if (!GetCountry()) return;
    // KW_NONE is noted like any other type, so a country that had no unit type gets that state
    // back.
    if (forward) m_replaced = GetCountry()->GetUnitType();
    GetCountry()->SetUnitType(forward ? m_unitType : m_replaced, false);
}

CGovernmentChange::CGovernmentChange(CCountry* country, const CGovernment* government)
    : CKeywordChange(country), m_government(government), m_replaced(GetNullGovernment()) {}

int32_t CGovernmentChange::GetType() const { return KW_GOVERNMENT; }

int32_t CGovernmentChange::GetValueKeyword() const { return m_government->GetTokenId(); }

void CGovernmentChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward) m_replaced = GetCountry()->GetGovernment();
    GetCountry()->SetGovernment(forward ? m_government : m_replaced, false);
}

// --- numbers ---------------------------------------------------------------------------

int32_t CTechnologyChange::GetType() const { return KW_TECHNOLOGY; }

// The key written is the token of the table, not KW_TECHNOLOGY from GetType, because ReadChange
// finds a technology by the name of its table. Policies and ideas are written by their own tokens
// for the same reason.
void CTechnologyChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_table->GetTokenId(), m_level); }

void CTechnologyChange::Apply(bool forward) {
    if (!GetCountry()) return;
    CTechnologyStatus& status = GetCountry()->GetTechnologyStatus();
    // Only the level of this one table is noted and set. Going from level 3 to 7 and back restores
    // 3 and leaves the other tables as they are.
    if (forward) m_replaced = status.GetLevel(m_table->GetIndex());
    status.SetLevel(m_table->GetIndex(), forward ? m_level : m_replaced, false);
}

int32_t CPolicyChange::GetType() const { return KW_POLICY; }

void CPolicyChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_policy->GetTokenId(), m_position); }

void CPolicyChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward) {
        const CPolicy* slider = GetCountry()->GetPolicy(m_policy->GetIndex());
        // A country without this slider counts as standing at position 0, and that is the position
        // set when the change is taken back.
        m_replaced = slider ? slider->GetPosition() : 0;
    }
    GetCountry()->SetPolicy(m_policy->GetIndex(), forward ? m_position : m_replaced, false);
}

int32_t CCountryCapitalChange::GetType() const { return KW_CAPITAL; }

void CCountryCapitalChange::WriteLine(CWriter& writer) const { writer.WriteInt(KW_CAPITAL, m_province); }

void CCountryCapitalChange::Apply(bool forward) {
    if (!GetCountry()) return;
    // A move of the capital from province 80 to 120 notes 80 here and returns to it on the way
    // back.
    if (forward) m_replaced = GetCountry()->GetCapital();
    GetCountry()->SetCapital(forward ? m_province : m_replaced, false);
}

int32_t CUnionMonarchChange::GetType() const { return KW_UNION; }

// Written unsigned, as it was read, so that large numbers keep their value.
void CUnionMonarchChange::WriteLine(CWriter& writer) const { writer.WriteUInt(KW_UNION, m_number); }

// --- names -------------------------------------------------------------------------------

CNamedChange::CNamedChange(CCountry* country, std::string name) : CCountryChange(country), m_name(std::move(name)) {}

CNamedChange::~CNamedChange() = default;

// The flag and decision changes share this line: GetType supplies the key of the actual class, and
// the name is the whole value.
void CNamedChange::WriteLine(CWriter& writer) const { writer.WriteString(GetType(), m_name); }

int32_t CAddCountryFlagChange::GetType() const { return KW_SET_COUNTRY_FLAG; }

void CAddCountryFlagChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward)
        GetCountry()->GetFlags().SetFlag(GetName());
    else
        GetCountry()->GetFlags().ClearFlag(GetName());
}

int32_t CRemoveCountryFlagChange::GetType() const { return KW_CLR_COUNTRY_FLAG; }

void CRemoveCountryFlagChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward)
        GetCountry()->GetFlags().ClearFlag(GetName());
    else
        GetCountry()->GetFlags().SetFlag(GetName());
}

int32_t CAddGlobalFlagChange::GetType() const { return KW_SET_GLOBAL_FLAG; }

// Global flags belong to the game and not to a country, so the country is not tested here. Without
// a game state the change does nothing.
void CAddGlobalFlagChange::Apply(bool forward) {
    CFlags* flags = CountryHistoryGlobalFlags();
    if (!flags) return;
    if (forward)
        flags->SetFlag(GetName());
    else
        flags->ClearFlag(GetName());
}

int32_t CRemoveGlobalFlagChange::GetType() const { return KW_CLR_GLOBAL_FLAG; }

void CRemoveGlobalFlagChange::Apply(bool forward) {
    CFlags* flags = CountryHistoryGlobalFlags();
    if (!flags) return;
    if (forward)
        flags->ClearFlag(GetName());
    else
        flags->SetFlag(GetName());
}

int32_t CCountryDecisionChange::GetType() const { return KW_DECISION; }

// The decision goes into the list kept with the country's economy. Going back removes one entry of
// that name, so a decision listed by two changes still stands after one of them is undone.
void CCountryDecisionChange::Apply(bool forward) {
    if (!GetCountry()) return;
    if (forward)
        GetCountry()->AddHistoricalDecision(GetName());
    else
        GetCountry()->RemoveHistoricalDecision(GetName());
}

// --- ideas -------------------------------------------------------------------------------

int32_t CIdeaChange::GetType() const { return KW_IDEA; }

void CIdeaChange::WriteLine(CWriter& writer) const {
    // A "no" is written as well, since it is a change of its own: it takes the idea away when
    // applied.
    writer.WriteKeyword(m_idea->GetTokenId(), m_taken ? KW_YES : KW_NO);
}

void CIdeaChange::Apply(bool forward) {
    CCountry* country = GetCountry();
    if (!country) return;
    // The earlier state is noted for both kinds of change, so going back restores it in each case.
    // An idea that was already held when a "yes" was applied is still held after the undo.
    if (forward) m_had = country->HasIdea(m_idea);
    const bool take = forward ? m_taken : m_had;
    if (take)
        country->AddIdea(m_idea, false);
    else
        country->RemoveIdea(m_idea);
}

// --- rulers and leaders -------------------------------------------------------------------

CMonarchChange::CMonarchChange(CCountry* country, CMonarch* monarch)
    : CCountryChange(country), m_monarch(monarch ? monarch : GetNullMonarch()), m_replaced(GetNullMonarch()) {}

// The change shares ownership of a ruler read from a history, while the country is handed a plain
// pointer; the change must live as long as that pointer is in use. Because m_monarch is taken from
// m_owned, m_owned has to be declared before it in the class.
CMonarchChange::CMonarchChange(CCountry* country, std::shared_ptr<CMonarch> monarch)
    : CCountryChange(country),
      m_owned(std::move(monarch)),
      m_monarch(m_owned ? m_owned.get() : GetNullMonarch()),
      m_replaced(GetNullMonarch()) {}

CMonarchChange::~CMonarchChange() = default;

int32_t CMonarchChange::GetType() const { return KW_MONARCH; }

// An invalid ruler, such as the null one put in for a missing pointer, has nothing worth saving
// and leaves no line.
bool CMonarchChange::WritesNothing() const { return !m_monarch->IsValid(); }

void CMonarchChange::WriteLine(CWriter& writer) const {
    if (!WritesNothing()) writer.WriteObject(KW_MONARCH, *m_monarch);
}

// Outside play the ruler is installed directly, and what he displaced is noted for the way back.
// During play the change goes through SetMonarch and returns early, so the notes below are neither
// made nor used.
void CMonarchChange::Apply(bool forward) {
    CCountry* country = GetCountry();
    if (!country) return;
    if (IsGameInProgress()) {
        // In play a ruler arrives the full way, both ways: unions end and
        // the messages of a new ruler go out.
        country->SetMonarch(m_monarch, false, false);
        if (CLeader* leader = HistoryRulerLeader(m_monarch)) country->AddLeader(leader, GetDate(), false);
        return;
    }
    if (forward) {
        // The present ruler has to be fetched before InstallRuler puts the new one in his place.
        m_replaced = HistoryCurrentRuler(*country);
        m_listedReplaced = false;
        if (m_replaced->IsValid()) {
            const size_t before = country->GetPreviousMonarchs().size();
            country->AddPreviousMonarch(m_replaced);
            // The size is compared because the call may leave the list as it was. Only when the
            // list really grew may the undo take its last entry off; otherwise it would drop some
            // other ruler.
            m_listedReplaced = country->GetPreviousMonarchs().size() > before;
        }
        country->InstallRuler(m_monarch, false, true);
        if (CLeader* leader = HistoryRulerLeader(m_monarch)) country->AddLeader(leader, GetDate(), false);
        // A ruler who leads troops brings his leader with him, so the displaced ruler's leader has
        // to go when the new one's arrives.
        if (const CLeader* leader = m_replaced->GetLeader()) country->RemoveLeader(leader);
        return;
    }
    // The entry is taken off the list before the old ruler returns, so he is not both present and
    // previous ruler. The mark is then cleared, and a repeated undo takes nothing more.
    if (m_listedReplaced) country->RemoveLastPreviousMonarch();
    m_listedReplaced = false;
    country->InstallRuler(m_replaced, false, true);
    if (const CLeader* leader = m_monarch->GetLeader()) country->RemoveLeader(leader);
    // The replaced ruler's leader returns with its own activation date.
    if (const CLeader* leader = m_replaced->GetLeader()) country->AddLeader(leader);
}

CLeaderChange::CLeaderChange(CCountry* country, CLeader* leader) : CCountryChange(country), m_leader(leader) {}

// The leader pointer is taken from m_owned, so the order of the members matters here as it does
// for rulers. An empty pointer is allowed and makes a change without effect.
CLeaderChange::CLeaderChange(CCountry* country, std::shared_ptr<CLeader> leader)
    : CCountryChange(country), m_owned(std::move(leader)), m_leader(m_owned.get()) {}

CLeaderChange::~CLeaderChange() = default;

int32_t CLeaderChange::GetType() const { return KW_LEADER; }

// Both a missing leader and one that is not a real leader are left out of the saved history.
bool CLeaderChange::WritesNothing() const { return !m_leader || !m_leader->IsRealLeader(); }

void CLeaderChange::WriteLine(CWriter& writer) const {
    if (!WritesNothing()) writer.WriteObject(KW_LEADER, *m_leader);
}

void CLeaderChange::Apply(bool forward) {
    // The same condition as in WritesNothing, so a leader that would not be saved is not given to
    // the country either.
    if (!GetCountry() || !m_leader || !m_leader->IsRealLeader()) return;
    // The leader is added with the date of this entry, not the current date, so replaying the
    // history gives the activation day it records.
    if (forward)
        GetCountry()->AddLeader(m_leader, GetDate(), false);
    else
        GetCountry()->RemoveLeader(m_leader);
}

// --- the empire and the revolution --------------------------------------------------------

int32_t CElectorChange::GetType() const { return KW_ELECTOR; }

void CElectorChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_ELECTOR, m_elector ? KW_YES : KW_NO); }

void CElectorChange::Apply(bool forward) {
    if (!GetCountry()) return;
    CEmpire& empire = GetEmpire();
    const CCountryTag& tag = GetCountry()->GetTag();
    // A "no" entry works in mirror image: forward takes the seat away and backward gives it.
    if (!m_elector) {
        if (forward)
            empire.RemoveElector(tag, false);
        else
            empire.AddElector(tag, false);
        return;
    }
    if (forward) {
        // Membership is asked before the seat is given. A country that was an elector already
        // keeps its seat on the way back, because this change did not grant it.
        m_added = !empire.IsElector(tag);
        empire.AddElector(tag, false);
    } else if (m_added) {
        empire.RemoveElector(tag, false);
        m_added = false;
    }
}

int32_t CEmperorChange::GetType() const { return KW_EMPEROR; }

// A fixed yes is enough, since reading the key ignores its value.
void CEmperorChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_EMPEROR, KW_YES); }

void CEmperorChange::Apply(bool forward) {
    if (!GetCountry()) return;
    CEmpire& empire = GetEmpire();
    // The former emperor is noted as a tag before the new one is set. An empire that had none is
    // noted with the tag it holds then and gets the same tag back.
    if (forward) m_replaced = empire.GetEmperor();
    empire.SetEmperor(forward ? GetCountry()->GetTag() : m_replaced, false);
}

int32_t CRevolutionTargetChange::GetType() const { return KW_REVOLUTION_TARGET; }

void CRevolutionTargetChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_REVOLUTION_TARGET, KW_YES); }

void CRevolutionTargetChange::Apply(bool forward) {
    CGameState* game = GetGameState();
    // The target is kept in the game state and not in the country, so both must be present.
    if (!GetCountry() || !game) return;
    // The game holds one target at a time, and naming this country pushes out the former one; it
    // is noted first so that it can be put back.
    if (forward) m_replaced = game->GetRevolutionTarget();
    game->SetRevolutionTarget(forward ? GetCountry()->GetTag() : m_replaced);
}
