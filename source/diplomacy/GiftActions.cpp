// The three one-way actions on a relation alone: the insult, the gift of
// money and the claim on a married house's throne. Their texts, when they
// can be sent and what they do.
#include <algorithm>
#include <cstdlib>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The caller id of the gift's draw on the counted stream.
constexpr int32_t kGiftDrawCaller = 18;
// Ledger categories of the gift: the giver's expense, the receiver's income.
constexpr int32_t kGiftExpense = 16;
constexpr int32_t kGiftIncome = 8;

// The diplomatic skill modifier of the country, in thousandths.
CFixedPoint SkillModifier(const CCountry& country) {
    return country.GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL);
}

// The bounds are raw thousandths, not whole numbers: 200 and 2000 mean 0.2 and 2.0.
CFixedPoint ClampFixed(CFixedPoint value, int32_t low, int32_t high) {
    return CFixedPoint(std::clamp(value.GetRaw(), low, high));
}

// The key's text with $COUNTRY$ the recipient's name and $COST$ the price
// with one decimal.
std::string GiftText(const char* key, const CCountryTag& recipient, CFixedPoint cost) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    text.AddString("COUNTRY", recipient.GetName());
    text.AddString("COST", FixedPointToStringFixed(cost, 1));
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

// --- insult ---------------------------------------------------------------------------------------------

std::string CInsultAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    // War is looked at only when the envoy check has nothing to say. The text after it is the
    // normal tooltip, not a refusal.
    if (IsAtWarWith(GetActor(), GetRecipient())) return LocaliseActionKey("WEWAR");
    return LocaliseActionKey("INSULTDESC");
}

std::string CInsultAction::GetDescription() const { return LocaliseWithRecipient("INSULTNEWDESC"); }

void CInsultAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    actor->ChangeRelation(r, CFixedPoint(-50000));
    // The distrust is stored on the recipient's status towards the actor, the opposite direction
    // to the relation change above. Without such a status only this step is skipped.
    if (CDiplomacyStatus* theirs = FindTermStatus(r, a)) theirs->AddDistrust(1);
    recipient->AddCasusBelli(a);
    // The raw value is in thousandths, so this takes 0.01 of prestige, not 10.
    actor->ChangePrestige(CFixedPoint(-10));
    ShowDiplomaticOutcome(a, r, {"WEINSU", "INSUTOUS", "INSUOTHER"});
}

// --- gift -----------------------------------------------------------------------------------------------

CFixedPoint CSendGiftAction::GetGiftAmount() const {
    // Scales a base of 20 by city counts and the recipient's diplomacy. With 6 cities giving to
    // 12, f1 is 6 / 12 = 0.5, the ratio 12 / 6 = 2.0 and f2 1.0. A recipient ruler of 5 without
    // modifier makes the raise 1.5, so the gift is 30.
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    const CFixedPoint cA(1000 * (actor ? actor->GetNumOfCities() : 0));
    const CFixedPoint cR(1000 * (recipient ? recipient->GetNumOfCities() : 0));
    // The giver's cities over twelve, held between 0.2 and 2.0: from 24 cities on, more of them
    // change nothing.
    const CFixedPoint f1 = ClampFixed(FixedDividedBy(cA, CFixedPoint(12000)), 200, 2000);
    // With one city or none the ratio is F1 itself, then at its floor.
    const CFixedPoint ratio = ClampFixed(cA.GetRaw() > 1000 ? FixedDividedBy(cR, cA) : f1, 200, 2000);
    // While neither factor hits a bound, the giver's cities cancel out and about a twelfth of the
    // recipient's cities remains.
    const CFixedPoint f2 = FixedMultiply(f1, ratio);
    CFixedPoint skill(0);
    // The ruler's whole skill is brought to thousandths before the modifier, which already is in
    // thousandths, is added. A missing recipient leaves the skill at zero.
    if (recipient) skill = CFixedPoint(1000 * TermRulerDIP(*recipient)) + SkillModifier(*recipient);
    const CFixedPoint raise = CFixedPoint(1000) + FixedMultiply(CFixedPoint(100), skill);
    // The final bounds of 0.33 and 3.0 keep the gift between 6.6 and 60.
    const CFixedPoint k = ClampFixed(FixedMultiply(f2, raise), 330, 3000);
    return FixedMultiply(CFixedPoint(20000), k);
}

std::string CSendGiftAction::GetTitle() const { return GiftText("SENDGIFTTITLE", GetRecipient(), GetGiftAmount()); }

// The amount is worked out anew on each call and not stored, so it follows the current city
// counts. A treasury exactly equal to the gift is enough.
bool CSendGiftAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    return actor && HasDiplomat() && actor->GetTreasury() >= GetGiftAmount() && IsPossible();
}

std::string CSendGiftAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    if (IsAtWarWith(GetActor(), GetRecipient())) return LocaliseActionKey("WEWAR");
    const CCountry* actor = GetActorCountry();
    // This is the exact opposite of the treasury test in CanBeSent, so the two agree at the
    // boundary.
    if (actor && actor->GetTreasury() < GetGiftAmount()) return LocaliseActionKey("SENDGIFTNOCASH");
    return LocaliseActionKey("SENDGIFTDESC");
}

std::string CSendGiftAction::GetDescription() const {
    return GiftText("SENDGIFTNEWDESC", GetRecipient(), GetGiftAmount());
}

void CSendGiftAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    // Taken once before any change, so that the expense, the income and the message carry the same
    // sum.
    const CFixedPoint amount = GetGiftAmount();
    // The draw comes after the country checks, so a gift that stops there uses up no random
    // number.
    const int32_t roll = GetRandom(kGiftDrawCaller) % 15;
    CFixedPoint byRuler;
    FixedMultiplyFloat(byRuler, CFixedPoint(2000), static_cast<float>(TermRulerDIP(*actor)));
    // The roll gives 5 to 19 points, to which twice the giver's ruler skill and the giver's
    // modifier are added. A roll of 7 and a ruler of 4 give 12 + 8 = 20 points before the
    // modifier. The price depended on the recipient's skill instead.
    const CFixedPoint change = CFixedPoint(5000 + 1000 * roll) + byRuler + SkillModifier(*actor);
    actor->AddExpense(kGiftExpense, amount);
    recipient->AddIncome(kGiftIncome, amount);
    actor->ChangeRelation(GetRecipient(), change);
    // The direction goes into the text as a word, so the number beside it is shown without its
    // sign.
    const std::string incdec = LocaliseActionKey(change.GetRaw() >= 0 ? "INCREASED" : "DECREASED");
    const float shown = static_cast<float>(std::abs(change.GetRaw())) / 1000.0f;
    ShowDiplomaticOutcome(GetActor(), GetRecipient(), {"WEGIFT", "GIFTTOUS", "GIFTTOOTHER"}, "MESSAGE_HEAD_CHAN",
                          {{"VALUE", FixedPointToStringFixed(amount, 2)},
                           {"CHANGE", FloatToStringFixed(shown, 2)},
                           {"INCDEC", incdec}});
}

// --- throne claim ---------------------------------------------------------------------------------------

std::string CClaimThroneAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    return LocaliseActionKey(IsPossible() ? "CLAIMDESC" : "NOCLAIMMARRIAGE");
}

std::string CClaimThroneAction::GetDescription() const { return LocaliseWithRecipient("CLAIMNEWDESC"); }

void CClaimThroneAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    // Read once before the loop, as it is the same for each country. A missing capital counts as
    // outside the empire.
    const CProvince* theirCapital = recipient->GetCapitalProvince();
    const bool theirsInEmpire = theirCapital && theirCapital->IsInEmpire();
    const CCountryDatabase* table = GetCountryDatabase();
    // Every country of the table in index order, the recipient too; the
    // actor's relation with itself is used nowhere, so it is passed over.
    for (int32_t index = 1; table && index < table->GetCount(); ++index) {
        const CCountry* other = table->GetCountryByIndex(index);
        if (!other || index == a.GetIndex()) continue;
        const CCountryTag& tag = other->GetTag();
        const CProvince* capital = other->GetCapitalProvince();
        // The two losses are independent: a country that is in the empire and also married to the
        // actor costs 25 twice, 50 in all. The empire loss applies only if the claimed country's
        // own capital lies in the empire.
        if (theirsInEmpire && capital && capital->IsInEmpire()) actor->ChangeRelation(tag, CFixedPoint(-25000));
        const CDiplomacyStatus* ours = FindTermStatus(a, tag);
        if (ours && ours->HasRoyalMarriage()) actor->ChangeRelation(tag, CFixedPoint(-25000));
    }
    // Here the actor gains the casus belli against the recipient; an insult gives it the other way
    // round.
    actor->AddCasusBelli(r);
    // In thousandths: a whole point of badboy, but only 0.02 of prestige on the next line.
    actor->ChangeBadboy(CFixedPoint(1000));
    actor->ChangePrestige(CFixedPoint(20));
    if (CDiplomacyStatus* theirs = FindTermStatus(r, a)) theirs->AddDistrust(1);
    ShowDiplomaticOutcome(a, r, {"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH"});
    QueueTermMapRefresh();
}
