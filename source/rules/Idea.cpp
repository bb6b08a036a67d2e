/*
 * Builds the idea groups and their ideas from nested named blocks, and answers who may take an
 * idea and what it grants. Each group owns the ideas read into it, while the database index and
 * the group's lists hold plain pointers. The null idea is kept apart by its own singleton and
 * enters the null group's list from its constructor, so it has to exist before the database is
 * filled.
 */
#include "rules/Idea.h"

#include <algorithm>
#include <utility>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "rules/RulesObjects.h"
#include "script/EventScope.h"
#include "system/Log.h"

// --- CIdea ---------------------------------------------------------------------

CIdea::CIdea(std::string name, CIdeaGroup* group, int32_t index)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_group(group), m_index(index) {}

CIdea::~CIdea() = default;

// Each flag key assigns its result, so a repeated key overrides the earlier one.
void CIdea::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TRIGGER: m_trigger.Read(reader); return;
        case KW_MAY_EXPLORE: m_mayExplore = ReadYesFlag(reader); return;
        case KW_CB_ON_RELIGIOUS_ENEMIES: m_cbOnReligiousEnemies = ReadYesFlag(reader); return;
        case KW_CB_ON_GOVERNMENT_ENEMIES: m_cbOnGovernmentEnemies = ReadYesFlag(reader); return;
        case KW_SEA_REPAIR: m_seaRepair = ReadYesFlag(reader); return;
        case KW_NO_RELIGION_PENALTY: m_noReligionPenalty = ReadYesFlag(reader); return;
        default: CModifier::ReadToken(reader, keyId); return;
    }
}

// The scope is built afresh for each call, so nothing carries over from one country's check to the
// next.
bool CIdea::IsAllowedFor(const CCountryTag& country) const {
    CEventScope scope(0);
    scope.SetCountry(country);
    return m_trigger.Evaluate(scope);
}

std::string CIdea::GetDisplayName() const { return LocaliseKey(m_name); }

std::string CIdea::GetDescription() const { return LocaliseKey(m_name + "_desc"); }

std::string CIdea::GetEffectsText() const {
    std::string text;
    // The array order is the display order and differs from the order in which the members are
    // declared.
    const std::pair<bool, const char*> flags[] = {
        {m_mayExplore, "MAY_EXPLORE"},
        {m_cbOnReligiousEnemies, "MAY_ATTACK_RELIGIOUS_ENEMIES"},
        {m_cbOnGovernmentEnemies, "MAY_ATTACK_GOVERNMENT_ENEMIES"},
        {m_noReligionPenalty, "NO_RELIGION_PENALTY"},
        {m_seaRepair, "MAY_REPAIR_AT_SEA"},
    };
    for (const auto& [set, key] : flags) {
        if (!set) continue;
        if (!text.empty()) text += "\n";
        text += LocaliseKey(key);
    }
    // Parts the permission lines from the modifier text. With may_explore and sea_repair set, the
    // result is two lines and then the modifiers; with no flag set, the modifiers start at once.
    if (!text.empty()) text += "\n";
    text += CModifier::GetEffectsText();
    return text;
}

// --- CNullIdea -----------------------------------------------------------------

CNullIdea::CNullIdea() : CIdea("noidea", GetNullIdeaGroup(), 0) { GetNullIdeaGroup()->AddUnownedIdea(this); }

// The null group outlives this idea, so the idea must take itself off the list or leave a dangling
// pointer there.
CNullIdea::~CNullIdea() { GetNullIdeaGroup()->RemoveIdea(this); }

// --- CIdeaGroup ----------------------------------------------------------------

std::string CIdeaGroup::GetDisplayName() const { return LocaliseKey(m_name); }

// The plain pointer is taken before the move empties the unique_ptr, and it stays valid while the
// group lives, however the vectors grow.
CIdea* CIdeaGroup::AddIdea(std::unique_ptr<CIdea> idea) {
    CIdea* raw = idea.get();
    m_owned.push_back(std::move(idea));
    m_ideas.push_back(raw);
    return raw;
}

// Drops the idea from both lists but not from m_owned, so an idea the group owns stays alive until
// the group is destroyed.
void CIdeaGroup::RemoveIdea(const CIdea* idea) {
    m_ideas.erase(std::remove(m_ideas.begin(), m_ideas.end(), idea), m_ideas.end());
    m_readIdeas.erase(std::remove(m_readIdeas.begin(), m_readIdeas.end(), idea), m_readIdeas.end());
}

// --- database ------------------------------------------------------------------

CIdeaDatabase& GetIdeaDatabase() { return CSingletonOwner<CIdeaDatabase>::Get(); }

void DestroyIdeaDatabase() { CSingletonOwner<CIdeaDatabase>::Destroy(); }

CIdeaGroup* GetNullIdeaGroup() {
    // Lives for the whole program and is never freed: the null idea and
    // every database that lists it point to it.
    static CIdeaGroup* const group = new CIdeaGroup("none");
    return group;
}

CIdea* GetNullIdea() { return &CSingletonOwner<CNullIdea>::Get(); }

void LoadIdeaDatabase(CReader& reader) {
    CIdeaDatabase& database = GetIdeaDatabase();
    database.Clear();
    // The first call to GetNullIdea also creates the null group and lists the idea in it, so the
    // group is complete when it is added below.
    database.Index(GetNullIdea()->GetName(), GetNullIdea());
    database.AppendUnowned(GetNullIdeaGroup());
    database.SetNullEntry(GetNullIdeaGroup());

    // One counter runs across all groups: groups of three and two ideas get 1 to 3 and 4 to 5, and
    // it ends at 6, hence the minus one when the total is stored.
    int32_t counter = 1;
    ForEachNamedBlock(reader, "ideas", [&](const std::string& groupName) {
        CIdeaGroup* group = database.Append(std::make_unique<CIdeaGroup>(groupName));
        ForEachNamedBlock(reader, "ideas", [&](const std::string& ideaName) {
            // The idea joins its group before its body is read, whereas the second list receives
            // it only after Read returns.
            CIdea* idea = group->AddIdea(std::make_unique<CIdea>(ideaName, group, counter++));
            database.Index(idea->GetName(), idea);
            idea->Read(reader);
            group->AddReadIdea(idea);
        });
    });
    database.SetNumberOfIdeas(counter - 1);

    // Starts at the null group, so the log shows it too, with the null idea as its member.
    for (size_t i = 0; i < database.GetCount(); ++i) {
        const CIdeaGroup* group = database.GetByIndex(i);
        LogLine line(LOG_SETUP, "ideas", 284);
        line << "Idea Group #" << i << " tag = " << group->GetName() << " name = " << group->GetDisplayName()
             << " ===>";
        for (const CIdea* idea : group->GetIdeas()) line << idea->GetDisplayName() << " ";
        line << "\n";
    }
}
