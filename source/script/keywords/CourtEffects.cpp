/*
 * Carries out the script actions on a country's advisors and ruler and builds the tooltip line for
 * each. While a script is read, ReadValue or ReadToken stores the arguments. Later ExecuteEffect
 * applies them to the scope's country, and EffectText describes the same outcome. Where the
 * outcome depends on the scope or on a draw, both go through one shared helper (Pick, Resolve,
 * Victim or LocationId), so a change to how something is chosen belongs in that helper. An action
 * that finds no valid target does nothing and gives an empty text.
 */
#include "script/keywords/CourtEffects.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectWorld.h"
#include "script/keywords/LeaderEffects.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Null when the scope has no valid country, so callers test the result before using it.
CCountry* CourtTarget(const CEventScope& scope) { return FindValidEffectCountry(scope.GetCountry()); }

// The advisor type of a name; the null type when no type has it.
const CAdvisorType* FindCourtAdvisorType(const CToken& token) {
    const CAdvisorType* type = GetAdvisorTypeDatabase().Find(token.GetString());
    return type ? type : GetNullAdvisorType();
}

// Treats a null pointer (no type was ever read) and the null type (the name was not found) alike,
// as no usable type.
bool IsValidCourtType(const CAdvisorType* type) { return type && type->IsValid(); }

// Wraps the text in colour codes, Y before and W after. A hex escape takes in every hex digit that
// follows it, so this spelling works because Y and W are not hex digits; a code letter from A to F
// would need a split literal.
std::string CourtColoured(const std::string& text) { return "\xA7Y" + text + "\xA7W"; }

}  // namespace

// --- remove_advisor -------------------------------------------------------------------------------

void CRemoveAdvisorEffect::ReadValue(const CToken& token) { m_type = FindCourtAdvisorType(token); }

// A known type is searched for in list order and uses no draw; if nobody has it, the result is
// null and not a random advisor. Only an unusable type draws, and only from a list that is not
// empty, so the index always has something to point at.
CAdvisor* CRemoveAdvisorEffect::Pick(CEventScope& scope) const {
    const CCountry* country = CourtTarget(scope);
    if (!country) return nullptr;
    const std::vector<CAdvisor*>& advisors = country->GetAdvisors();
    if (IsValidCourtType(m_type)) {
        for (CAdvisor* advisor : advisors)
            if (advisor->GetType() == m_type) return advisor;
        return nullptr;
    }
    // A type no database knows takes any advisor, drawn.
    if (advisors.empty()) return nullptr;
    return advisors[static_cast<size_t>(scope.Draw(static_cast<int32_t>(advisors.size())))];
}

void CRemoveAdvisorEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CAdvisor* advisor = Pick(scope);
    if (!advisor) return;
    // Pick returns an advisor only for a valid country, so the target needs no second test here.
    // The advisor is still used after the removal, so RemoveAdvisor must leave the object alive.
    CourtTarget(scope)->RemoveAdvisor(advisor);
    advisor->AnnounceDeath(scope.GetCountry());
}

std::string CRemoveAdvisorEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    // Makes the same Pick call as the execution, so for an unusable type this also draws from the
    // scope.
    const CAdvisor* advisor = Pick(scope);
    if (!advisor) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 30), "ADVISOR_DEAD");
    text.AddString("TYPE", CourtColoured(LocaliseEffectKey(advisor->GetType()->GetName())));
    text.AddString("WHO", CourtColoured(LocaliseEffectKey(advisor->GetName())));
    return FormatEffectText(text);
}

// --- create_advisor, define_advisor ----------------------------------------------------------------

void CCreateAdvisorEffect::ReadValue(const CToken& token) { m_type = FindCourtAdvisorType(token); }

// The fallbacks run only while the id is 0. A location that is given but is no province of the map
// therefore ends as 0 and does not fall back to the scope's province or the capital.
int32_t CCreateAdvisorEffect::LocationId(const CEventScope& scope, int32_t location) const {
    int32_t id = location;
    if (id == 0) id = scope.GetProvince();
    if (id == 0)
        if (const CCountry* country = CourtTarget(scope)) id = country->GetCapital();
    // Only a province of the map can be an advisor's home.
    return FindEffectProvince(id) ? id : 0;
}

void CCreateAdvisorEffect::MakeAdvisor(const CEventScope& scope, int32_t location, const std::string& name,
                                       int32_t skill) const {
    CGameState* game = GetGameState();
    CProvince* province = FindEffectProvince(LocationId(scope, location));
    // Everything is checked before the advisor is built, so a failed call leaves neither a pool
    // entry nor a history entry behind.
    if (!IsValidCourtType(m_type) || !province || !game) return;
    auto advisor = std::make_unique<CAdvisor>();
    // Generate comes first so that the setters below overrule what it drew. An empty name or a
    // skill of 0 means not given and keeps the generated one.
    advisor->Generate(*province);
    advisor->SetType(m_type);
    if (!name.empty()) advisor->SetName(name);
    if (skill != 0) advisor->SetSkill(skill);
    advisor->UpdateModifier();
    advisor->CreateId();
    // The raw pointer is taken before the move below, which leaves the unique_ptr null. The
    // history entry receives ownership, while the pool and the announcement work with this plain
    // pointer, so the entry has to keep the advisor alive for them.
    CAdvisor* made = advisor.get();
    game->GetAdvisors().AddToPool(made);
    province->AddHistoryEntry(std::make_unique<CAdvisorChange>(province, std::move(advisor)), GetCurrentGameDate());
    game->GetAdvisors().AnnounceNewAdvisor(*made);
}

// Location 0, no name and skill 0 all mean not given: the place comes from the scope, the name and
// skill from generation.
void CCreateAdvisorEffect::ExecuteEffect(CEventScope& scope, int32_t) { MakeAdvisor(scope, 0, {}, 0); }

std::string CCreateAdvisorEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    if (!IsValidCourtType(m_type)) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 31), "CREATE_ADVISOR");
    text.AddString("WHICH", LocaliseEffectKey(m_type->GetName()));
    return FormatEffectText(text);
}

void CDefineAdvisorEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    const bool known = keyId == KW_NAME || keyId == KW_TYPE || keyId == KW_LOCATION || keyId == KW_SKILL;
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        // A known key expects a plain value, so a block there is reported, while a block under an
        // unknown key is skipped whole.
        if (known)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    if (keyId == KW_NAME) m_name = value.GetString();
    if (keyId == KW_TYPE) m_type = FindCourtAdvisorType(value);
    if (keyId == KW_LOCATION) m_location = value.GetInt();
    // The lower bound turns a written 0 into 1, so a stored 0 can only mean that the key was left
    // out. MakeAdvisor and the text both rely on that.
    if (keyId == KW_SKILL) m_skill = std::clamp(value.GetInt(), 1, CAdvisor::kMaxGeneratedSkill);
}

void CDefineAdvisorEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    MakeAdvisor(scope, m_location, m_name, m_skill);
}

std::string CDefineAdvisorEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    if (!IsValidCourtType(m_type)) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 32), "DEFINE_ADVISOR");
    text.AddString("TYPE", LocaliseEffectKey(m_type->GetName()));
    // A name or skill left out is generated only on execution, so the text shows a question mark
    // for it.
    text.AddString("NAME", m_name.empty() ? std::string("?") : m_name);
    text.AddString("LOCATION", GetScriptWorld().GetProvinceName(LocationId(scope, m_location)));
    text.AddString("SKILL", m_skill == 0 ? std::string("?") : std::to_string(m_skill));
    return FormatEffectText(text);
}

// --- define_ruler ----------------------------------------------------------------------------------

CDefineRulerEffect::CDefineRulerEffect() : m_leader(std::make_unique<CDefineGeneralEffect>()) {}

// Defined here and not in the header, which only forward-declares CDefineGeneralEffect; unique_ptr
// needs the complete type to delete it.
CDefineRulerEffect::~CDefineRulerEffect() = default;

void CDefineRulerEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    const bool block = value.GetType() == TOKEN_OPEN_BRACE;
    // Handled ahead of the other keys because leader is the one key here that must be a block.
    if (keyId == KW_LEADER) {
        if (!block) {
            reader.ReportUnexpected();
            return;
        }
        // m_leader exists from construction on, so this flag, not the pointer, tells whether the
        // script gave a leader.
        m_hasLeader = true;
        m_leader->Read(reader);
        return;
    }
    const bool known = keyId == KW_NAME || keyId == KW_DIP || keyId == KW_MIL || keyId == KW_ADM ||
                       keyId == KW_REGENCY || keyId == KW_FEMALE || keyId == KW_REBEL;
    if (block) {
        if (known)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    // Only the exact word yes counts as true; any other value sets the flag to false.
    const bool yes = value.GetView() == "yes";
    switch (keyId) {
        case KW_NAME: m_name = value.GetString(); break;
        case KW_DIP: m_dip = value.GetInt(); break;
        case KW_MIL: m_mil = value.GetInt(); break;
        case KW_ADM: m_adm = value.GetInt(); break;
        case KW_REGENCY: m_regency = yes; break;
        case KW_FEMALE: m_female = yes; break;
        case KW_REBEL: m_rebel = yes; break;
        default: break;
    }
}

namespace {

// A skill drawn up from its file value: next % (10 - skill) added. A file
// skill of 10 or more counts as 9, so its draw (modulo 1) is still made.
int32_t DrawRulerSkill(CRandomGenerator& generator, int32_t skill) {
    const int32_t from = std::min(skill, 9);
    const int32_t range = 10 - from;
    // The mask clears the sign bit, so the remainder cannot be negative. A file skill of 8 has
    // range 2 and gives 8 or 9; a skill of 3 has range 7 and gives 3 to 9.
    const int32_t drawn = (generator.Next() & 0x7FFFFFFF) % range;
    return from + drawn;
}

}  // namespace

bool CDefineRulerEffect::Resolve(CEventScope& scope, int32_t seedOffset, SRuler& ruler) const {
    CCountry* country = CourtTarget(scope);
    if (!country) return false;
    ruler.name = m_name;
    ruler.dip = m_dip;
    ruler.mil = m_mil;
    ruler.adm = m_adm;
    if (m_rebel) {
        // The ruler comes from the faction's leader; factions lead no armies
        // yet, so a rebel ruler has nobody to come from.
        return false;
    }
    // Only a ruler without a name is drawn; a named one keeps the skills from the file. One draw
    // from the scope seeds a local generator, which then serves the name, DIP, MIL and ADM in that
    // order. Reordering these calls would change the results for the same seed.
    if (ruler.name.empty()) {
        CRandomGenerator generator;
        // Added as unsigned because the draw can be large and a signed overflow would be
        // undefined; the sum wraps instead.
        generator.Seed(static_cast<int32_t>(static_cast<uint32_t>(scope.Draw(INT32_MAX)) +
                                            static_cast<uint32_t>(seedOffset)));
        const CGovernment* government = country->GetGovernment();
        ruler.name = government && government->HasRepublicanName()
                         ? country->GenerateLeaderName(false, &generator)
                         : country->GenerateMonarchName(nullptr, nullptr, &generator);
        ruler.dip = DrawRulerSkill(generator, ruler.dip);
        ruler.mil = DrawRulerSkill(generator, ruler.mil);
        ruler.adm = DrawRulerSkill(generator, ruler.adm);
    }
    // Matters for a named ruler, whose skills come straight from the file: 12 becomes 9. Drawn
    // skills are already at most 9.
    ruler.dip = std::min(ruler.dip, 9);
    ruler.mil = std::min(ruler.mil, 9);
    ruler.adm = std::min(ruler.adm, 9);
    return true;
}

void CDefineRulerEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    SRuler ruler;
    if (!Resolve(scope, seedOffset, ruler)) return;
    CCountry* country = CourtTarget(scope);
    CMonarch* monarch = CreateMonarch();
    monarch->AssignNewMonarchId();
    monarch->SetName(ruler.name);
    monarch->SetRegent(m_regency);
    monarch->SetFemale(m_female);
    // Together with the cap in Resolve this keeps each skill within 3 to 9: a named ruler whose
    // DIP was left out has 0 and gets 3, while 8 stays 8.
    monarch->SetDIP(std::max(ruler.dip, 3));
    monarch->SetMIL(std::max(ruler.mil, 3));
    monarch->SetADM(std::max(ruler.adm, 3));
    // The leader block gives the country its general; the ruler does not
    // command him yet.
    if (m_hasLeader) m_leader->ExecuteEffect(scope, 0);
    // Comes last, so the country receives a ruler whose id, name, flags and skills are already
    // set.
    country->SetMonarch(monarch, true, false);
}

std::string CDefineRulerEffect::EffectText(CEventScope& scope, const std::string&, int32_t seedOffset) {
    SRuler ruler;
    // Needs the same seedOffset and the same state of the scope's generator as the execution, or
    // an unnamed ruler would be shown with another name and other skills.
    if (!Resolve(scope, seedOffset, ruler)) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 33), "DEFINE_RULER_EFFECT");
    text.AddString("NAME", CourtColoured(ruler.name));
    text.AddString("ADM", std::to_string(ruler.adm));
    text.AddString("MIL", std::to_string(ruler.mil));
    text.AddString("DIP", std::to_string(ruler.dip));
    return FormatEffectText(text);
}

// --- kill_ruler ------------------------------------------------------------------------------------

CCountry* CKillRulerEffect::Victim(const CEventScope& scope) const {
    // The this form takes the scope's this-country without looking at its ruler. The named form
    // takes the scope's own country and requires the ruler's name to match exactly, including
    // case.
    if (IsThis()) return FindValidEffectCountry(scope.GetThisCountry());
    CCountry* country = CourtTarget(scope);
    if (!country || !country->GetMonarch() || country->GetMonarch()->GetName() != m_name) return nullptr;
    return country;
}

void CKillRulerEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = Victim(scope)) country->SetMonarch(nullptr, false, true);
}

std::string CKillRulerEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = Victim(scope);
    // The second test is needed for the this form, where Victim can return a country that has no
    // ruler.
    if (!country || !country->GetMonarch()) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 34), "KILL_RULER_EFFECT");
    text.AddString("NAME", CourtColoured(country->GetMonarch()->GetName()));
    return FormatEffectText(text);
}

// --- registration -----------------------------------------------------------------------------

void RegisterCourtEffects() {
    RegisterEffectType<CRemoveAdvisorEffect>(KW_REMOVE_ADVISOR);
    RegisterEffectType<CCreateAdvisorEffect>(KW_CREATE_ADVISOR);
    RegisterEffectType<CDefineAdvisorEffect>(KW_DEFINE_ADVISOR);
    RegisterEffectType<CDefineRulerEffect>(KW_DEFINE_RULER);
    RegisterEffectType<CKillRulerEffect>(KW_KILL_RULER);
}
