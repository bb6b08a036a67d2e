/*
 * Carries out script actions that change a country's religion, ideas, government, technology
 * group, cultures, policy sliders, elector status and AI strategy; the religion action can also
 * change a province. Reading the script stores a database pointer or a flag in the action, and
 * words that depend on the situation, such as REB or capital, are turned into a concrete object by
 * a Resolve step at run time. Executing applies the result to the scope's target, and a null
 * target or value leaves everything as it was. The tooltip methods use the same Resolve step, and
 * many of them return an empty line when the target already has the wanted state.
 */
#include "script/keywords/CountryRuleEffects.h"

#include <memory>
#include <vector>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "script/EventScope.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/EffectWorld.h"
#include "text/TextFormat.h"

namespace {

// May return null, so each caller tests the result before it changes or reads the country.
CCountry* CountryRuleTarget(const CEventScope& scope) { return FindValidEffectCountry(scope.GetCountry()); }

// A line of a key with one field holding a coloured name.
std::string CountryRuleLine(const char* key, const char* field, const std::string& name) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 21), key);
    // A null field means the text has nothing to fill in, and the name is then ignored, as with
    // the elector lines. The colour marks rely on Y and W not being hex digits: a letter from A to
    // F straight after \xA7 would be taken into the escape.
    if (field) text.AddString(field, "\xA7Y" + LocaliseEffectKey(name) + "\xA7W");
    return FormatEffectText(text);
}

// Compares the whole text of the token, so these words need no keyword id of their own.
bool IsCountryRuleWord(const CToken& token, const char* word) { return token.GetView() == word; }

// The religion a heretic pick gives a province of `present`: draws from the
// scope's generator until a religion of the group differs from the present
// one (a religion not yet enabled counts as the present one). When the group
// holds no other enabled religion nothing is drawn and the present one stays.
const CReligion* DrawHereticReligion(const CReligion* present, CEventScope& scope) {
    // Without a religion or a group there is nothing to choose from; the result may then be null,
    // which the caller treats as no change.
    if (!present || !present->GetGroup()) return present;
    std::vector<const CReligion*> members;
    for (const CReligion* religion : present->GetGroup()->GetReligions()) members.push_back(religion);
    bool anyOther = false;
    for (const CReligion* religion : members) anyOther = anyOther || (religion != present && religion->IsEnabled());
    // This test lets the loop below end: if no other religion were enabled, each draw would count
    // as the present one and the loop would run forever. It also has to come before the first
    // draw, so that the generator is left untouched when there is no choice.
    if (!anyOther || members.size() < 2) return present;
    const CReligion* pick = present;
    while (pick == present) {
        // With the members A (present), B (not enabled) and C (enabled), the indices 0 and 1 both
        // give A and cause another draw, while 2 gives C and ends the loop. The number of draws
        // therefore varies, and with it how far the generator moves.
        const CReligion* drawn = members[static_cast<size_t>(scope.Draw(static_cast<int32_t>(members.size())))];
        pick = drawn->IsEnabled() ? drawn : present;
    }
    return pick;
}

// Gives null as soon as one link is missing: the country, its capital province or that province's
// religion.
const CReligion* CapitalReligion(const CCountryTag& tag) {
    const CCountry* country = FindValidEffectCountry(tag);
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    return capital ? capital->GetReligion() : nullptr;
}

}  // namespace

// --- religion -------------------------------------------------------------------------------------

void CReligionEffect::ReadValue(const CToken& token) {
    // Everything is reset first, so at most one of the four fields is set after a read, and the
    // special words leave the religion null.
    m_religion = nullptr;
    m_rebels = m_heretic = m_capital = false;
    if (IsCountryRuleWord(token, "REB"))
        m_rebels = true;
    else if (IsCountryRuleWord(token, "heretic"))
        m_heretic = true;
    else if (IsCountryRuleWord(token, "capital"))
        m_capital = true;
    else
        m_religion = GetReligionDatabase().Find(token.GetString());
}

// Turns the stored value into a religion for this scope. REB takes the religion of the scope's
// rebel faction; without a faction the stored null remains and nothing is changed.
const CReligion* CReligionEffect::Resolve(CEventScope& scope) const {
    const CReligion* religion = m_religion;
    if (m_rebels)
        if (const CRebelFaction* faction = scope.GetRebelFaction()) religion = faction->GetReligion();
    // A province in the scope takes precedence over the country: heretic starts from the
    // province's own religion, and capital means the capital of the province's owner.
    if (const CProvince* province = FindEffectProvince(scope.GetProvince())) {
        if (m_heretic) return DrawHereticReligion(province->GetReligion(), scope);
        if (m_capital) return CapitalReligion(province->GetOwnerTag());
        return religion;
    }
    // Without a province, capital means the capital of the scope's country. Heretic has no case
    // here, so it gives the null set by ReadValue and a country is not converted by it.
    if (m_capital) return CapitalReligion(scope.GetCountry());
    return religion;
}

void CReligionEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CProvince* province = FindEffectProvince(scope.GetProvince())) {
        // A province of a faith that can be annexed takes its owner's culture
        // whether or not its religion changes.
        const CReligion* present = province->GetReligion();
        // The test looks at the religion the province had before SetReligion below replaces it. An
        // owner without a primary culture leaves the province's culture alone.
        if (present && present->CanBeAnnexed())
            if (const CCountry* owner = FindValidEffectCountry(province->GetOwnerTag()))
                if (owner->GetPrimaryCulture()) province->SetCulture(owner->GetPrimaryCulture(), true);
        if (const CReligion* religion = Resolve(scope)) province->SetReligion(religion, true);
        // Ends here even if no religion was found, so an action on a province does not go on to
        // convert the scope's country.
        return;
    }
    CCountry* country = CountryRuleTarget(scope);
    if (!country) return;
    if (const CReligion* religion = Resolve(scope)) country->SetReligion(religion, true, true);
}

std::string CReligionEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    if (const CProvince* province = FindEffectProvince(scope.GetProvince())) {
        const CReligion* religion = Resolve(scope);
        // Stays silent when the religion would not change.
        if (!religion || religion == province->GetReligion()) return {};
        TextSubstitutionList text = GetText(MakeSourceLocation("effect", 22), "RELIGION_CHANGE_PROV");
        text.AddString("NEW", "\xA7Y" + LocaliseEffectKey(religion->GetName()) + "\xA7W");
        text.AddString("WHERE", "\xA7Y" + province->GetName() + "\xA7W");
        return FormatEffectText(text);
    }
    const CCountry* country = CountryRuleTarget(scope);
    const CReligion* religion = country ? Resolve(scope) : nullptr;
    // A missing country makes the religion null as well, so the first half of this test also
    // protects the country pointer read in the second half.
    if (!religion || religion == country->GetReligion()) return {};
    return CountryRuleLine("RELIGION_CHANGE", "NEW", religion->GetName());
}

void CEnableReligionEffect::ReadValue(const CToken& token) { m_religion = GetReligionDatabase().Find(token.GetString()); }

// Acts on the religion itself and ignores the scope, so the change is shared by all countries.
// DrawHereticReligion can pick the religion once IsEnabled holds for it.
void CEnableReligionEffect::ExecuteEffect(CEventScope&, int32_t) {
    if (m_religion) m_religion->SetEnabledDate(GetCurrentGameDate());
}

std::string CEnableReligionEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    if (!m_religion || m_religion->IsEnabled()) return {};
    return CountryRuleLine("RELIGION_ENABLED", "NEW", m_religion->GetName());
}

// --- ideas, government, technology group -----------------------------------------------------------

void CAddIdeaEffect::ReadValue(const CToken& token) { m_idea = GetIdeaDatabase().Find(token.GetString()); }

void CAddIdeaEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // An idea the country already holds is not filtered out here; that check is made in the
    // tooltip alone, and AddIdea receives the call either way.
    if (CCountry* country = CountryRuleTarget(scope); country && m_idea) country->AddIdea(m_idea, true);
}

std::string CAddIdeaEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    if (!country || !m_idea || country->HasIdea(m_idea)) return {};
    return CountryRuleLine("ADD_IDEA", "NEW", m_idea->GetName());
}

void CRemIdeaEffect::ReadValue(const CToken& token) { m_idea = GetIdeaDatabase().Find(token.GetString()); }

void CRemIdeaEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryRuleTarget(scope); country && m_idea) country->RemoveIdea(m_idea);
}

std::string CRemIdeaEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    // The reverse of the test for adding: losing an idea is worth a line when the country holds
    // it.
    if (!country || !m_idea || !country->HasIdea(m_idea)) return {};
    return CountryRuleLine("REM_IDEA", "LOSE", m_idea->GetName());
}

void CGovernmentEffect::ReadValue(const CToken& token) {
    m_government = nullptr;
    // REB is kept as a flag and not looked up, so that a government is not searched for under that
    // word.
    m_rebels = IsCountryRuleWord(token, "REB");
    if (!m_rebels) m_government = GetGovernmentDatabase().Find(token.GetString());
}

const CGovernment* CGovernmentEffect::Resolve(const CEventScope&) const {
    // A faction names no government of its own yet: REB keeps the value
    // held, which is none, so nothing happens.
    return m_rebels ? nullptr : m_government;
}

void CGovernmentEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryRuleTarget(scope);
    // For REB this is null, so the country keeps its government.
    const CGovernment* government = Resolve(scope);
    if (country && government) country->SetGovernment(government, true);
}

std::string CGovernmentEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    const CGovernment* government = Resolve(scope);
    if (!country || !government || government == country->GetGovernment()) return {};
    return CountryRuleLine("GOV_CHANGE", "GOV", government->GetName());
}

void CTechnologyGroupEffect::ReadValue(const CToken& token) {
    m_group = GetTechnologyDatabase().FindGroup(token.GetString());
}

void CTechnologyGroupEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryRuleTarget(scope); country && m_group) country->SetTechnologyGroup(m_group, true);
}

std::string CTechnologyGroupEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    // The country returns its group by reference, so the comparison is between addresses: it asks
    // for the same object, not for an equal name.
    if (!country || !m_group || m_group == &country->GetTechnologyGroup()) return {};
    return CountryRuleLine("GROUP_CHANGE", "GROUP", m_group->GetName());
}

// --- cultures -------------------------------------------------------------------------------------

void CCultureEffect::ReadValue(const CToken& token) {
    // Clears the reference as well as the fields, since a leftover this would win over a newly
    // read culture in Resolve.
    ClearThisFrom();
    m_culture = nullptr;
    m_capital = false;
    // Of the two scope references this alone is accepted, which is why Resolve has no case for
    // from.
    if (token.GetType() == KW_THIS)
        SetThisFrom(token);
    else if (IsCountryRuleWord(token, "capital"))
        m_capital = true;
    else
        m_culture = GetCultureDatabase().Find(token.GetString());
}

// Both this and capital read the scope's this-country, not the country being changed. If the
// this-country is A and the scope's country is B, this gives B the primary culture of A, and
// capital gives B the culture of A's capital province. The religion action differs: its capital
// belongs to the province's owner or the scope's country.
const CCulture* CPrimaryCultureEffect::Resolve(const CEventScope& scope) const {
    if (!IsThis() && !m_capital) return m_culture;
    const CCountry* country = FindValidEffectCountry(scope.GetThisCountry());
    if (!country) return nullptr;
    if (IsThis()) return country->GetPrimaryCulture();
    const CProvince* capital = country->GetCapitalProvince();
    return capital ? capital->GetCulture() : nullptr;
}

void CPrimaryCultureEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryRuleTarget(scope);
    const CCulture* culture = Resolve(scope);
    if (country && culture) country->SetPrimaryCulture(culture, true);
}

std::string CPrimaryCultureEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    const CCulture* culture = Resolve(scope);
    if (!country || !culture || culture == country->GetPrimaryCulture()) return {};
    // Built here and not with CountryRuleLine, because that helper passes the name through
    // LocaliseEffectKey, while a culture's name is inserted as it stands.
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 23), "CULTURE_CHANGE");
    text.AddString("NEW", "\xA7Y" + culture->GetName() + "\xA7W");
    return FormatEffectText(text);
}

void CAddAcceptedCultureEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The country lists a culture once; the history records the change all
    // the same.
    if (CCountry* country = CountryRuleTarget(scope); country && m_culture) country->AddAcceptedCulture(m_culture, true);
}

std::string CAddAcceptedCultureEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    // An accepted culture gives no line, although ExecuteEffect still passes the change on for the
    // history.
    if (!country || !m_culture || country->HasAcceptedCulture(m_culture)) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 24), "ADD_ACCEPTED_CULTURE");
    text.AddString("NEW", "\xA7Y" + m_culture->GetName() + "\xA7W");
    return FormatEffectText(text);
}

void CRemAcceptedCultureEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryRuleTarget(scope); country && m_culture)
        country->RemoveAcceptedCulture(m_culture, true);
}

std::string CRemAcceptedCultureEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryRuleTarget(scope);
    // Removing a culture the country does not accept gives no line, but the call in ExecuteEffect
    // is made all the same.
    if (!country || !m_culture || !country->HasAcceptedCulture(m_culture)) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 25), "REM_ACCEPTED_CULTURE");
    text.AddString("LOSE", "\xA7Y" + m_culture->GetName() + "\xA7W");
    return FormatEffectText(text);
}

// --- policy sliders -------------------------------------------------------------------------------

void CPolicyEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryRuleTarget(scope);
    if (!country || !m_policy) return;
    // The stored policy just names which slider is meant; the position comes from the country's
    // own slider at the same index.
    const CPolicy* slider = country->GetPolicy(m_policy->GetIndex());
    if (!slider) return;
    // The slider holds its position within -5 .. 5 itself.
    const int64_t position = static_cast<int64_t>(slider->GetPosition()) + m_value / 1000;
    // The value is in thousandths and the division drops the fraction toward zero: 1500 moves one
    // step, -1500 one step the other way, and 500 none. The sum is made in 64 bits and cut to
    // -1000 .. 1000 so that the cast to 32 bits keeps its value. From position 4, a value of 3000
    // passes 7 on, and the slider's own limit does the rest.
    country->SetPolicy(m_policy->GetIndex(), static_cast<int32_t>(position < -1000 ? -1000 : position > 1000 ? 1000 : position),
                       true);
}

std::string CPolicyEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    if (!m_policy) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 26), "POLICY_CHANGE");
    // The sign picks the side, and zero counts as right. A value of -2000 names the left side and
    // shows a size of 2; since the side already tells the direction, the word is GAIN in both
    // cases. The country is not consulted, so the line shows the step asked for, even if the
    // slider's limit shortens it.
    text.AddString("SLIDER", LocaliseEffectKey(m_policy->GetName() + (m_value < 0 ? "_left" : "_right")));
    text.AddString("DIRECTION", LocaliseEffectKey("GAIN"));
    const int32_t size = m_value < 0 ? -m_value : m_value;
    text.AddString("VALUE", "\xA7Y" + FixedPointToString(CFixedPoint::FromRaw(size)) + "\xA7W");
    return FormatEffectText(text);
}

// --- elector, forced conversion, the opponent's strategy -------------------------------------------

void CElectorEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The country is looked up just to make sure the tag leads to one; the empire itself is given
    // the tag.
    if (!CountryRuleTarget(scope)) return;
    if (m_value)
        GetEmpire().AddElector(scope.GetCountry(), true);
    else
        GetEmpire().RemoveElector(scope.GetCountry(), true);
}

std::string CElectorEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    // Says nothing when the country's elector status already equals the wanted one.
    if (!CountryRuleTarget(scope) || GetEmpire().IsElector(scope.GetCountry()) == m_value) return {};
    return CountryRuleLine(m_value ? "BECOME_ELECTOR" : "LOSE_ELECTOR", nullptr, {});
}

void CForceConvertedEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // No never clears the mark.
    if (CCountry* country = CountryRuleTarget(scope); country && m_value) country->SetForceConverted(true);
}

std::string CForceConvertedEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    // Matches ExecuteEffect, where no has no effect; with yes the line appears even for a country
    // already marked.
    if (!m_value) return {};
    return CountryRuleLine("SET_FORCE_CONVERTED", nullptr, {});
}

void CFixedAIStrategyEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // Unlike the forced conversion mark, both yes and no are passed on, so the action can set the
    // state and also lift it.
    if (CCountry* country = CountryRuleTarget(scope)) country->GetAIStrategy().SetStatic(m_value);
}

// The strategy exists from construction on, so Read and ExecuteEffect can use it without a null
// test.
CAddAIStrategyEffect::CAddAIStrategyEffect() : m_strategy(std::make_unique<CAIStrategy>()) {}

// Defined here, where CAIStrategy is a complete type, because destroying the unique_ptr needs the
// full definition; in a header with a mere forward declaration it would not compile.
CAddAIStrategyEffect::~CAddAIStrategyEffect() = default;

void CAddAIStrategyEffect::Read(CReader& reader) { m_strategy->Read(reader); }

void CAddAIStrategyEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryRuleTarget(scope);
    if (!country) return;
    // Taken by reference, so the merge and the personality change the country's own hard strategy
    // and not a copy.
    CAIStrategy& hard = country->GetHardAIStrategy();
    hard.Merge(*m_strategy);
    // A block that names a personality (balanced included, which reads as 5)
    // overrides the hard strategy's; one without leaves it.
    if (m_strategy->GetPersonality() != CAIStrategy::kPersonalityNone) hard.SetPersonality(m_strategy->GetPersonality());
    // Comes last, so that the refresh of the country's strategy runs with the merged entries and
    // the personality already in place.
    country->GetAIStrategy().Refresh();
}

// --- registration -----------------------------------------------------------------------------

void RegisterCountryRuleEffects() {
    // Ties each keyword to the class that carries it out. CCultureEffect has no entry here because
    // it holds the reading of a culture value, not an action of its own.
    RegisterEffectType<CReligionEffect>(KW_RELIGION);
    RegisterEffectType<CEnableReligionEffect>(KW_ENABLE_RELIGION);
    RegisterEffectType<CAddIdeaEffect>(KW_ADD_IDEA);
    RegisterEffectType<CRemIdeaEffect>(KW_REMOVE_IDEA);
    RegisterEffectType<CGovernmentEffect>(KW_GOVERNMENT);
    RegisterEffectType<CTechnologyGroupEffect>(KW_TECHNOLOGY_GROUP);
    RegisterEffectType<CPrimaryCultureEffect>(KW_PRIMARY_CULTURE);
    RegisterEffectType<CAddAcceptedCultureEffect>(KW_ADD_ACCEPTED_CULTURE);
    RegisterEffectType<CRemAcceptedCultureEffect>(KW_REMOVE_ACCEPTED_CULTURE);
    RegisterEffectType<CElectorEffect>(KW_ELECTOR);
    // The same keyword is also registered as a condition by RegisterCountryLeaves; the two go
    // through separate registration functions, so one word serves both uses.
    RegisterEffectType<CForceConvertedEffect>(KW_FORCE_CONVERTED);
    RegisterEffectType<CFixedAIStrategyEffect>(KW_FIXED_AI_STRATEGY);
    RegisterEffectType<CAddAIStrategyEffect>(KW_ADD_AI_STRATEGY);
}
