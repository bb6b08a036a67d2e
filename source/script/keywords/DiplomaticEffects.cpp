/*
 * Turns script commands about countries into changes of the game state and into the lines that
 * describe them. Reading a command stores a tag or a mark such as this, from, emperor or random;
 * the country meant is worked out from the scope when the effect runs or is described, so one
 * effect that has been read can serve different scopes. Execution checks the countries first and
 * then works through the country, the province, the rebel manager or a diplomatic action resolved
 * on the spot. The text methods find their target by the same path and may return an empty string.
 */
#include "script/keywords/DiplomaticEffects.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The database pointer is used unchecked, so the country database has to exist before any of these
// effects is read.
CCountryTag FindDiplomaticTag(const CToken& token) { return GetCountryDatabase()->FindTag(token.GetView()); }

// Index 0 is ruled out before the text is compared, so the empty tag never matches.
bool IsDiplomaticTagText(const CCountryTag& tag, const char* text) { return tag.GetIndex() != 0 && tag.GetText() == text; }

// The codes around the name switch the text colour and switch it back for what follows. Y and W
// are not hexadecimal digits, so the escape ends after A7; a letter from A to F in that place
// would be swallowed by it.
std::string DiplomaticColoured(const CCountryTag& tag) { return "\xA7Y" + tag.GetName() + "\xA7W"; }

// Builds a line with one substituted field; effects that need two fields build their text
// themselves.
std::string DiplomaticLine(const char* key, const char* field, const std::string& value) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 40), key);
    text.AddString(field, value);
    return FormatEffectText(text);
}

// A casus belli of the holder on the target, dated today (none on itself).
void AddDiplomaticCasusBelli(const CCountryTag& holder, const CCountryTag& target) {
    if (CCountry* country = GetCountry(holder)) country->AddCasusBelli(target);
}

// The scope's faction as the game holds it (null without one).
CRebelFaction* FindDiplomaticFaction(const CEventScope& scope) {
    // The scope hands out a pointer to a const faction, while independence needs one that can be
    // changed. The search compares addresses and does not look into the scope's faction, so one
    // the game no longer lists gives null.
    CGameState* game = GetGameState();
    if (!game || !scope.GetRebelFaction()) return nullptr;
    for (const auto& faction : game->GetRebelFactions())
        if (faction.get() == scope.GetRebelFaction()) return faction.get();
    return nullptr;
}

}  // namespace

// --- change_tag -----------------------------------------------------------------------------------

void CChangeTagEffect::ReadValue(const CToken& token) { m_tag = FindDiplomaticTag(token); }

// The game state's tag change refuses what is no change (logged).
void CChangeTagEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CGameState* game = GetGameState()) game->ChangeTag(scope.GetCountry(), m_tag);
}

std::string CChangeTagEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    return DiplomaticLine("TAG_CHANGE", "NEW", DiplomaticColoured(m_tag));
}

// --- the diplomatic family ------------------------------------------------------------------------

void CDiplomaticEffect::ReadValue(const CToken& token) {
    // Earlier marks and the earlier tag are dropped first, so that a second read leaves nothing of
    // the first behind. This and from are told by token type, emperor and controller by their
    // text, and the rest is looked up as a tag.
    ClearThisFrom();
    m_emperor = false;
    m_tag = CCountryTag();
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM) {
        SetThisFrom(token);
        return;
    }
    if (token.GetView() == "emperor") {
        m_emperor = true;
        return;
    }
    // `controller` names no country: the scope's province's controller.
    if (token.GetView() != "controller") m_tag = FindDiplomaticTag(token);
}

// The emperor has to be tested before the tag: for emperor m_tag stays empty, and an empty tag
// resolves to the controller of the scope's province.
CCountryTag CDiplomaticEffect::GetDiplomaticTarget(const CEventScope& scope) const {
    if (IsThis()) return scope.GetThisCountry();
    if (IsFrom()) return scope.GetFromCountry();
    if (m_emperor) return GetScriptWorld().GetEmperor();
    if (!m_tag.IsValid()) return GetScriptWorld().GetProvinceController(scope.GetProvince());
    return m_tag;
}

// The scope's country is the holder and the target is the one it may act against; both must be
// valid before anything is added.
void CCasusBelliEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetDiplomaticTarget(scope);
    if (FindValidEffectCountry(scope.GetCountry()) && FindValidEffectCountry(target))
        AddDiplomaticCasusBelli(scope.GetCountry(), target);
}

std::string CCasusBelliEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return DiplomaticLine("GAIN_CB", "WHO", DiplomaticColoured(GetDiplomaticTarget(scope)));
}

// The roles are swapped here: the target becomes the holder, and the casus belli is directed at
// the scope's country.
void CReversedCasusBelliEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetDiplomaticTarget(scope);
    if (FindValidEffectCountry(scope.GetCountry()) && FindValidEffectCountry(target))
        AddDiplomaticCasusBelli(target, scope.GetCountry());
}

std::string CReversedCasusBelliEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 42), "REV_GAIN_CB");
    // ACTIVE is the target because it is the side that gains the casus belli.
    text.AddString("ACTIVE", DiplomaticColoured(GetDiplomaticTarget(scope)));
    text.AddString("PASSIVE", DiplomaticColoured(scope.GetCountry()));
    return FormatEffectText(text);
}

// An ordinary target receives the province itself. For REB the scope's faction chooses the
// country, given the scope's province; without a faction, or with no valid choice, the empty tag
// comes back and the validity check in ExecuteEffect stops the change.
CCountryTag CSecedeProvinceEffect::Receiver(const CEventScope& scope) const {
    const CCountryTag target = GetDiplomaticTarget(scope);
    if (!IsDiplomaticTagText(target, "REB")) return target;
    const CRebelFaction* faction = scope.GetRebelFaction();
    if (!faction) return CCountryTag();
    const CCountryTag chosen = faction->ChooseIndependenceTag(FindEffectProvince(scope.GetProvince()));
    return chosen.IsValid() ? chosen : CCountryTag();
}

void CSecedeProvinceEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CProvince* province = FindEffectProvince(scope.GetProvince());
    const CCountryTag receiver = Receiver(scope);
    if (!province || !FindValidEffectCountry(receiver)) return;
    province->ChangeOwner(receiver, GetCurrentGameDate(), true);
}

std::string CSecedeProvinceEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountryTag receiver = Receiver(scope);
    // No line is shown when nobody would receive the province or when the receiver already owns
    // it.
    if (!receiver.IsValid() || GetScriptWorld().GetProvinceOwner(scope.GetProvince()) == receiver) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 43), "SECEDE_PROVINCE");
    text.AddString("WHERE", "\xA7Y" + GetScriptWorld().GetProvinceName(scope.GetProvince()) + "\xA7W");
    text.AddString("WHO", DiplomaticColoured(receiver));
    return FormatEffectText(text);
}

void CInheritEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetDiplomaticTarget(scope);
    CCountry* country = FindValidEffectCountry(scope.GetCountry());
    // The scope's country annexes the target. The comparison keeps a country from annexing itself,
    // which this or from can easily lead to.
    if (country && FindValidEffectCountry(target) && !(target == scope.GetCountry())) country->Annex(target);
}

std::string CInheritEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return DiplomaticLine("INHERIT", "WHO", DiplomaticColoured(GetDiplomaticTarget(scope)));
}

namespace {

// The target's cores the releasing country owns, in the target's order.
std::vector<int32_t> ReleasedCores(const CCountry& target, const CCountryTag& releaser, bool controlledOnly,
                                   int32_t except) {
    // With cores 10, 11 and 12, of which the releaser owns 10 and 12 but controls just 10, the
    // result is 10 and 12, or 10 alone with controlledOnly. Passing 10 as except would then leave
    // an empty list.
    std::vector<int32_t> provinces;
    for (int32_t id : target.GetCoreProvinces()) {
        const CProvince* province = FindEffectProvince(id);
        if (!province || id == except || !(province->GetOwnerTag() == releaser)) continue;
        if (controlledOnly && !(province->GetControllerTag() == releaser)) continue;
        provinces.push_back(id);
    }
    return provinces;
}

}  // namespace

void CReleaseEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetDiplomaticTarget(scope);
    const CCountry* released = FindValidEffectCountry(target);
    if (!released || !FindValidEffectCountry(scope.GetCountry()) || target == scope.GetCountry()) return;
    // Occupied provinces count here too, and the releaser's capital is not held back;
    // release_vassal is stricter on both points. An empty list means that no independence is
    // granted.
    const std::vector<int32_t> provinces = ReleasedCores(*released, scope.GetCountry(), false, 0);
    if (!provinces.empty()) GetRebelManager().GrantIndependence(target, provinces);
}

std::string CReleaseEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountryTag target = GetDiplomaticTarget(scope);
    const CCountry* released = FindValidEffectCountry(target);
    // A target that already holds provinces gets no line.
    if (released && !released->GetProvinces().empty()) return {};
    return DiplomaticLine("RELEASE", "WHO", DiplomaticColoured(target));
}

// --- relation, war, marriage, alliance ------------------------------------------------------------

void CTaggedDiplomaticEffect::ReadValue(const CToken& token) {
    // Unlike CDiplomaticEffect, this family gives emperor and controller no special meaning; both
    // go through the tag lookup like other text.
    ClearThisFrom();
    m_tag = CCountryTag();
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM)
        SetThisFrom(token);
    else
        m_tag = FindDiplomaticTag(token);
}

void CRelationEffect::ReadToken(CReader& reader, int32_t keyId) {
    // The value is fetched before the key is looked at, so an unknown key's value is consumed as
    // well.
    const CToken& value = reader.GetValueToken();
    const bool known = keyId == KW_WHO || keyId == KW_VALUE;
    // An unknown key may carry a whole block, which is skipped. For who and value a block is
    // reported, and what was stored before stays.
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        if (known)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    if (keyId == KW_WHO) CTaggedDiplomaticEffect::ReadValue(value);
    if (keyId == KW_VALUE) {
        // A copy is scanned, which leaves the reader's own token untouched. The raw number counts
        // thousandths, so value = -50 is kept as -50000; text that is not a number gives 0.
        CToken number(value);
        CFixedPoint read;
        m_value = number.ScanFixedPoint(read) ? read.GetRaw() : 0;
    }
}

void CRelationEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    CCountry* other = FindValidEffectCountry(target);
    if (!other || !FindValidEffectCountry(scope.GetCountry()) || target == scope.GetCountry()) return;
    // The stored amount is added as a change to the relation, not set as its new value, and it is
    // applied from the target's side.
    other->ChangeRelation(scope.GetCountry(), CFixedPoint::FromRaw(m_value));
}

std::string CRelationEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 44), "RELATION_CHANGE");
    text.AddString("PASSIVE", GetTargetTag(scope, m_tag).GetName());
    text.AddString("ACTIVE", scope.GetCountry().GetName());
    // Raw 1000 is one whole point: 50000 takes the G colour, -50000 the R colour, and anything
    // from 0 to 999 the Y colour.
    const char* colour = m_value >= 1000 ? "\xA7G" : m_value < 0 ? "\xA7R" : "\xA7Y";
    text.AddString("MUCH", colour + FixedPointToStringFixed(CFixedPoint::FromRaw(m_value), 0) + "\xA7W");
    return FormatEffectText(text);
}

namespace {

// The scope's country and a target that is another valid country.
bool ArePairedCountries(const CCountryTag& actor, const CCountryTag& target) {
    return FindValidEffectCountry(actor) && FindValidEffectCountry(target) && !(actor == target);
}

}  // namespace

void CWarEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    // This may be null. ArePairedCountries has to stay first in the test below, because it is what
    // rules out a null actor before IsAtWarWith is called on it.
    const CCountry* actor = FindValidEffectCountry(scope.GetCountry());
    // A second war between the pair would take over their war link.
    if (!ArePairedCountries(scope.GetCountry(), target) || actor->IsAtWarWith(target)) return;
    // Declared as a succession war is: no stability cost, and resolved here
    // at once on every machine.
    CDeclareWarAction declaration(scope.GetCountry(), target, true, GetCurrentGameDate());
    declaration.Resolve();
}

std::string CWarEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    const CCountry* actor = FindValidEffectCountry(scope.GetCountry());
    // A pair already at war gets no line, in step with the execution, which does nothing for them.
    if (actor && actor->IsAtWarWith(target)) return {};
    return DiplomaticLine("WAR_EFFECT", "WHO", target.GetName());
}

namespace {

// Looks from the actor's side alone; an invalid actor or a missing status towards the target
// counts as not married.
bool AreDiplomaticallyMarried(const CCountryTag& actor, const CCountryTag& target) {
    const CCountry* country = FindValidEffectCountry(actor);
    const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(target.GetIndex()) : nullptr;
    return status && status->HasRoyalMarriage();
}

}  // namespace

// The houses marry as an accepted proposal dated today would have them.
void CCreateMarriageEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    // A second marriage would give the pair two relations for one link.
    if (!ArePairedCountries(scope.GetCountry(), target) || AreDiplomaticallyMarried(scope.GetCountry(), target))
        return;
    CRoyalMarriageAction accepted(scope.GetCountry(), target, GetCurrentGameDate(), true);
    // The type is set before Resolve, which works on the action as it then stands; the action is a
    // local object and ends with this method.
    accepted.SetType(2);
    accepted.Resolve();
}

std::string CCreateMarriageEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return DiplomaticLine("ROYAL_MARRIAGE_EFFECT", "WHO", GetTargetTag(scope, m_tag).GetName());
}

namespace {

// As with marriage, an invalid actor or a missing status counts as not allied, so the text method
// can call this without checking the scope first.
bool AreDiplomaticAllies(const CCountryTag& actor, const CCountryTag& target) {
    const CCountry* country = FindValidEffectCountry(actor);
    const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(target.GetIndex()) : nullptr;
    return status && status->HasAlliance();
}

}  // namespace

void CCreateAllianceEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    // Existing allies are left alone, and so is a country paired with itself or with an invalid
    // one.
    if (!ArePairedCountries(scope.GetCountry(), target) || AreDiplomaticAllies(scope.GetCountry(), target)) return;
    // As an accepted offer dated today.
    CAllianceAction accepted(scope.GetCountry(), target, GetCurrentGameDate());
    accepted.SetType(2);
    accepted.Resolve();
}

std::string CCreateAllianceEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountryTag target = GetTargetTag(scope, m_tag);
    // No line is shown for allies, since the execution would change nothing.
    if (AreDiplomaticAllies(scope.GetCountry(), target)) return {};
    return DiplomaticLine("ALLIANCE_EFFECT", "WHO", target.GetName());
}

// --- release_vassal --------------------------------------------------------------------------------

void CReleaseVassalEffect::ReadValue(const CToken& token) {
    // Assigned on each read, so a tag read after random clears the mark again. For random the this
    // and from marks must go too, because GetVassalTarget tests them first.
    m_random = token.GetView() == "random";
    if (m_random) {
        ClearThisFrom();
        m_tag = CCountryTag();
        return;
    }
    CTaggedDiplomaticEffect::ReadValue(token);
}

CCountryTag CReleaseVassalEffect::GetVassalTarget(CEventScope& scope) const {
    if (IsThis() || IsFrom()) return GetTargetTag(scope, m_tag);
    if (!m_random) return m_tag;
    const CCountry* country = FindValidEffectCountry(scope.GetCountry());
    std::vector<CCountryTag> releasable;
    if (country) country->GetReleasableCountries(releasable);
    // Must come before the draw: an empty list has no index to draw. With three releasable
    // countries the draw is asked for with 3, and its result has to lie between 0 and 2.
    if (releasable.empty()) return CCountryTag();
    return releasable[static_cast<size_t>(scope.Draw(static_cast<int32_t>(releasable.size())))];
}

void CReleaseVassalEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // Asked once and kept, because for random a further call would draw again and might name
    // another country than the one released.
    const CCountryTag target = GetVassalTarget(scope);
    CCountry* overlord = FindValidEffectCountry(scope.GetCountry());
    if (!overlord) return;
    // Rebels take a path of their own: the scope's faction breaks away from the country, and none
    // of the vassal steps below follow, neither the relation nor the badboy change.
    if (IsDiplomaticTagText(target, "REB")) {
        if (CRebelFaction* faction = FindDiplomaticFaction(scope)) faction->BecomeIndependent(scope.GetCountry());
        return;
    }
    std::vector<CCountryTag> releasable;
    overlord->GetReleasableCountries(releasable);
    CCountry* vassal = FindValidEffectCountry(target);
    // The target must be releasable at this moment, so a tag written in the script is held to the
    // same list that random draws from.
    if (!vassal || std::find(releasable.begin(), releasable.end(), target) == releasable.end()) return;

    // The list is taken before independence is granted, since it depends on the overlord still
    // owning the cores. Occupied cores and the overlord's capital stay behind.
    const std::vector<int32_t> provinces = ReleasedCores(*vassal, scope.GetCountry(), true, overlord->GetCapital());
    const CReligion* faith = vassal->GetReligion();
    // Badboy falls by one point for each province released: three provinces give raw -3000. A
    // vassal whose religion can be annexed brings no reduction, while one without a religion does.
    if (!(faith && faith->CanBeAnnexed()))
        overlord->ChangeBadboy(CFixedPoint::FromRaw(-1000 * static_cast<int32_t>(provinces.size())));
    GetRebelManager().GrantIndependence(target, provinces);

    // The overlord is passed first and the vassal second. Ownership then moves to the game's
    // relations, so the local pointer must not be used after the move.
    auto relation = std::make_unique<CVassal>();
    relation->Init(scope.GetCountry(), target, GetCurrentGameDate());
    AddGameRelation(std::move(relation));
    // Raw 500000 is a change of 500 points.
    overlord->ChangeRelation(target, CFixedPoint::FromRaw(500000));

    const CGovernment* overlordGovernment = overlord->GetGovernment();
    const CGovernment* vassalGovernment = vassal->GetGovernment();
    // A religious government is replaced by the overlord's when the overlord's own is not
    // religious; if either government is missing, the vassal keeps what it has.
    if (overlordGovernment && vassalGovernment && !overlordGovernment->IsReligious() && vassalGovernment->IsReligious())
        vassal->SetGovernment(overlordGovernment, true);
    if (GetGameplayOption(GAMEPLAY_RULER) == 0) vassal->SetMonarch(nullptr, false, false);
    // Both sides are updated last, after the provinces have changed hands.
    vassal->UpdateProvinceTotals();
    overlord->UpdateProvinceTotals();
}

std::string CReleaseVassalEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    CCountryTag target = GetVassalTarget(scope);
    if (IsDiplomaticTagText(target, "REB")) {
        const CRebelFaction* faction = scope.GetRebelFaction();
        // REB is replaced by the faction's independence tag, so the line names a country and not
        // the rebels. Without a faction the tag is empty and no line is shown.
        target = faction ? faction->GetIndependenceTag() : CCountryTag();
    }
    if (!target.IsValid()) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 45), "RELEASE_VASSAL_EFFECT");
    text.AddString("TARGET", DiplomaticColoured(target));
    return FormatEffectText(text);
}

// --- registration -----------------------------------------------------------------------------

void RegisterDiplomaticEffects() {
    RegisterEffectType<CChangeTagEffect>(KW_CHANGE_TAG);
    RegisterEffectType<CCasusBelliEffect>(KW_CASUS_BELLI);
    // The add_casus_belli keyword belongs to the reversed class, so it favours the target, whereas
    // casus_belli favours the scope's country. Swapping the two would turn the scripts' meaning
    // round.
    RegisterEffectType<CReversedCasusBelliEffect>(KW_ADD_CASUS_BELLI);
    RegisterEffectType<CSecedeProvinceEffect>(KW_SECEDE_PROVINCE);
    RegisterEffectType<CInheritEffect>(KW_INHERIT);
    RegisterEffectType<CReleaseEffect>(KW_RELEASE);
    RegisterEffectType<CRelationEffect>(KW_RELATION);
    RegisterEffectType<CWarEffect>(KW_WAR);
    RegisterEffectType<CCreateMarriageEffect>(KW_CREATE_MARRIAGE);
    RegisterEffectType<CCreateAllianceEffect>(KW_CREATE_ALLIANCE);
    RegisterEffectType<CReleaseVassalEffect>(KW_RELEASE_VASSAL);
}
