// The demand of annexation: an overlord asks a long-standing, friendly vassal
// of its own religion group to give itself up. Its texts, when it can be
// sent, how a computer-run vassal weighs it and what the answer does.
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "script/EventScope.h"
#include "script/OnAction.h"
#include "text/TextFormat.h"

namespace {

// The relation value an overlord needs with its vassal before it may ask.
constexpr int32_t kAnnexRelation = 190000;
// The seed of the on-action's scope, drawn from the counted stream.
constexpr int32_t kAnnexScopeCaller = 47;

// A is R's overlord and stands at 190.000 or more with it.
bool IsFriendlyOverlord(const CDiplomacyStatus* status) {
    return status && status->IsOverlordOf() && status->GetValue().GetRaw() >= kAnnexRelation;
}

// The country's capital carries the empire's membership.
bool HasCapitalInEmpire(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsInEmpire();
}

// Whole months since year 0 (the month counted from 0).
int32_t TotalMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

}  // namespace

CKT7Date CDemandAnnexationAction::GetAnnexationDate() const {
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    const CRelation* dependency = status ? status->GetDependency() : nullptr;
    if (!dependency) return CKT7Date();
    CKT7Date date = dependency->GetStartDate();
    date.AddYears(10);
    return date;
}

bool CDemandAnnexationAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient || !HasDiplomat()) return false;
    if (recipient->IsSubject() && !(recipient->GetOverlord() == GetActor())) return false;
    if (recipient->IsAtWar() || !TermSameReligionGroup(*actor, *recipient)) return false;
    if (!IsFriendlyOverlord(GetStatus(GetActor(), GetRecipient()))) return false;
    return GetAnnexationDate() < GetCurrentGameDate();
}

std::string CDemandAnnexationAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (actor && recipient && !TermSameReligionGroup(*actor, *recipient))
        return LocaliseActionKey("NOT_SAME_REL_GROUP");
    // A vassal at war is not named while the rest holds: the button stays
    // disabled all the same.
    if (IsFriendlyOverlord(GetStatus(GetActor(), GetRecipient()))) {
        const CKT7Date date = GetAnnexationDate();
        if (date < GetCurrentGameDate()) return LocaliseActionKey("ANNEXDESC");
        TextSubstitutionList timer = GetText(KT7_TEXT_LOCATION, "VASSAL_TIMER");
        timer.AddString("DATE", date.ToDisplayString());
        return LocaliseActionKey("ANNEXINVALID") + "\n" + FormatText(timer, GetSettings().GetTextVariantKey());
    }
    if (recipient && recipient->IsAtWar()) return LocaliseActionKey("THEYATWAR");
    return LocaliseActionKey("ANNEXINVALID");
}

std::string CDemandAnnexationAction::GetDescription() const { return LocaliseWithRecipient("ANNEXNEWDESC"); }

int32_t CDemandAnnexationAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return 0;
    const CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    const CDiplomacyStatus* ours = GetStatus(GetActor(), GetRecipient());
    if (theirs && theirs->HasWar()) return 0;
    if (!ours || ours->GetValue().GetRaw() < kAnnexRelation) return 0;

    // The worse the vassal's stability, the readier it is.
    const int32_t stability = recipient->GetStability().GetRaw();
    int32_t s = stability < 0 ? 10 : 5;
    if (stability < -1000) s += 5;
    if (stability < -2000) s += 10;
    s -= TermWhole(actor->GetBadboy());
    const bool sameCultureGroup = TermSameCultureGroup(*actor, *recipient);
    // Two years of vassalage a point, from the twentieth year on.
    if (const CRelation* dependency = theirs ? theirs->GetDependency() : nullptr) {
        int32_t years = (TotalMonths(GetCurrentGameDate()) - TotalMonths(dependency->GetStartDate())) / 24 - 10;
        if (!sameCultureGroup && years > 10) years = 10;
        s += years;
    }
    if (!sameCultureGroup) s += 10;
    const int32_t actorProvinces = static_cast<int32_t>(actor->GetProvinces().size());
    const int32_t recipientProvinces = static_cast<int32_t>(recipient->GetProvinces().size());
    if (recipientProvinces > actorProvinces) s -= 25 * (recipientProvinces - actorProvinces);
    s += 3 * TermRulerDIP(*actor);
    s += TermSkill(*actor, 3.0f);
    return s;
}

void CDemandAnnexationAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (actor && recipient && GetType() == 2) {
        const CCountryTag a = GetActor();
        const CCountryTag r = GetRecipient();
        actor->ChangePrestige(CFixedPoint(50));
        ShowDiplomaticOutcome(a, r, {"ANNEXACCEPT", "WEANNEXACCEPT", "ANNEXACCEPTOTHER"});
        // The empire's members resent a member swallowed; the other vassals
        // fear for themselves, and their vassalage starts again.
        const bool recipientInEmpire = HasCapitalInEmpire(*recipient);
        const CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            CCountry* other = countries.GetCountryByIndex(index);
            if (!other || index == a.GetIndex() || index == r.GetIndex()) continue;
            if (recipientInEmpire && HasCapitalInEmpire(*other)) actor->ChangeRelation(other->GetTag(), CFixedPoint(-25000));
            CDiplomacyStatus* status = actor->GetDiplomacyStatus(index);
            if (status && status->IsOverlordOf()) {
                actor->ChangeRelation(other->GetTag(), CFixedPoint(-100000));
                status->GetDependency()->SetStartDate(GetCurrentGameDate());
            }
        }
        // The hook sees the vassal still a country of its own.
        CEventScope scope(GetRandom(kAnnexScopeCaller));
        scope.SetCountry(a);
        scope.SetFromCountry(r);
        const SOnActionEntry* picked = GetOnActionDatabase().Fire("on_diplomatic_annex", scope);
        GetCountryDayLog().OnActionPicked(*actor, "on_diplomatic_annex", picked ? picked->eventId : -1);
        actor->Annex(r);
        GetCountryDayLog().AnnexedByDemand(*actor, r);
    } else if (actor && recipient && GetType() == 1) {
        ShowDiplomaticOutcome(GetActor(), GetRecipient(), {"ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER"});
        if (!IsComputerControlled(GetActor().GetIndex()))
            actor->ChangeRelation(GetRecipient(), CFixedPoint(-50000));
    }
    QueueTermMapRefresh();
}
