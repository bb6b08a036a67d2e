/*
 * Lets a unit attack natives, burn or seize a colony, or scorch the earth in the province where it
 * stands. Each command keeps only a reference to its unit, and both the check and the execution
 * resolve unit, owner country and province afresh through FindColonyOrderPlace. Whether an order
 * is allowed is asked of the country in IsValidInGame; Execute repeats only the null checks it
 * needs. Burning and seizing work out badboy and send their message while the old owner is still
 * in place, then change the province and queue a map refresh.
 */
#include "commands/ColonyCommands.h"

#include <algorithm>
#include <cstdint>

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/MapScreen.h"
#include "map/NativeUprising.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

// A seized colony costs at most this much badboy.
constexpr int32_t kSeizeBadboyCap = 1000;

// The country of the unit's owner and the province it stands in, both
// needed by every order here; null when either is gone.
struct SColonyOrderPlace {
    CUnit* unit = nullptr;
    CCountry* actor = nullptr;
    CProvince* province = nullptr;
};

// Fills the place step by step and stops at a unit that no longer resolves, leaving all three
// pointers null. A set actor or province therefore means the unit is set too, which lets the
// callers dereference it after testing the other two.
SColonyOrderPlace FindColonyOrderPlace(const CUnitReference& reference) {
    SColonyOrderPlace place;
    place.unit = reference.Resolve();
    if (!place.unit) return place;
    place.actor = FindOrderCountry(place.unit->GetOwner());
    place.province = place.unit->GetLocation();
    return place;
}

// Which of the three texts the local player reads about an order against
// the colony's owner: the actor's own, the victim's, or an onlooker's who
// knows the province; null when the player is none of them.
const char* ColonyCommandMessageType(const CCountryTag& actor, const CCountryTag& owner, const CProvince& province,
                              const char* us, const char* them, const char* other) {
    // The tests run in order of closeness, so a player who is both actor and owner reads the
    // actor's text. A null text for onlookers, as scorching passes, keeps the order from them even
    // when they know the province.
    const int32_t player = GetPlayerCountryIndex();
    if (player < 0) return nullptr;
    if (actor.GetIndex() == player) return us;
    if (owner.IsValid() && owner.GetIndex() == player) return them;
    if (other && province.IsDiscoveredBy(player)) return other;
    return nullptr;
}

// The player's country's own parameters, then the actor, the colony's owner
// (when a recipient is wanted), the messenger and the province.
void TellColonyOrder(const char* type, const CCountry& actor, const CCountry* owner, CProvince& province,
                     bool withRecipient) {
    MessageParameterList parameters;
    // The player's parameters are copied into a local list first, so the entries appended below
    // belong to this message alone.
    if (const CCountry* player = GetCountryDatabase()->GetCountryByIndex(GetPlayerCountryIndex()))
        parameters = player->UpdateTextParameters();
    parameters.Append({"ACTOR", actor.GetName()});
    // A wanted recipient without an owner country still gets its entry, with an empty name, so the
    // placeholder has a value.
    if (withRecipient) parameters.Append({"RECIPIENT", owner ? owner->GetName() : std::string()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"PROVINCE", province.GetName()});
    // The second tag stays default when no recipient is wanted or the province has no owner
    // country.
    const CCountryTag second = withRecipient && owner ? owner->GetTag() : CCountryTag();
    ShowMessage(CMessage(FindMessageType(type), parameters, actor.GetTag(), &province, second));
}

// The owner colours change on the map of a machine that shows one.
void QueueColonyMapRefresh() {
    const CGameState* game = GetGameState();
    if (CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr)
        screen->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
}

}  // namespace

// Returns the badboy for taking or destroying the colony, as a raw value in thousandths: the
// level's share times a religion factor. Level 3 gives 300, which is 0.300 at a factor of 1000 and
// 300 * 200 / 1000 = 60, or 0.060, at a factor of 200. It reads the province's present owner and
// level, so it must be called before either changes.
CFixedPoint GetColonyBadboy(const CProvince& province, const CCountry& actor) {
    // Level × 1000 × 1000 / 10.000 is the level in tenths, in thousandths.
    const int64_t tenths = static_cast<int64_t>(province.GetColonyLevel()) * 1000 * 1000 / 10000;
    const CCountry* owner = province.GetOwnerCountry();
    const CReligion* theirs = owner ? owner->GetReligion() : nullptr;
    const CReligion* ours = actor.GetReligion();
    int64_t factor = 1000;
    // With both religions known, the owner's religion gives the factor towards the actor's. With
    // only one known, that one being open to annexation is enough for the factor of 200; with
    // neither known the full 1000 stays.
    if (theirs && ours) factor = theirs->GetAnnexFactor(*ours).GetRaw();
    else if ((theirs && theirs->CanBeAnnexed()) || (ours && ours->CanBeAnnexed())) factor = 200;
    const int64_t badboy = tenths * factor / 1000;
    // The product is worked out in 64 bits and limited at the top before narrowing, so a huge
    // value cannot wrap round to a negative badboy.
    return CFixedPoint(static_cast<int32_t>(std::min<int64_t>(badboy, INT32_MAX)));
}

// --- attack_natives ------------------------------------------------------------------------

CAttackNativesCommand::CAttackNativesCommand() : CUnitOrderCommand(KW_ATTACK_NATIVES, CUnitReference()) {}

CAttackNativesCommand::CAttackNativesCommand(const CUnit& unit)
    : CUnitOrderCommand(KW_ATTACK_NATIVES, CUnitReference(unit)) {}

bool CAttackNativesCommand::IsValidInGame() const {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    return place.actor && place.province && place.actor->CanAttackNatives(*place.unit);
}

void CAttackNativesCommand::Execute() {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    // Only the province matters from here on, so a missing owner country does not stop the
    // uprising as it would stop the check.
    if (!place.province) return;
    RaiseNativeUprising(*place.province, false, 1);
}

std::unique_ptr<CCommand> CAttackNativesCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CAttackNativesCommand>(*this);
}

// --- burn_colony ---------------------------------------------------------------------------

CBurnColonyCommand::CBurnColonyCommand() : CUnitOrderCommand(KW_BURN_COLONY, CUnitReference()) {}

CBurnColonyCommand::CBurnColonyCommand(const CUnit& unit) : CUnitOrderCommand(KW_BURN_COLONY, CUnitReference(unit)) {}

bool CBurnColonyCommand::IsValidInGame() const {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    return place.actor && place.province && place.actor->CanBurnColony(*place.unit);
}

// The burner pays the full amount, without the limit that seizing has: level 12 at a factor of
// 1000 costs 1.200 here. The province ends with city size zero and neither owner nor controller.
void CBurnColonyCommand::Execute() {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    if (!place.actor || !place.province) return;
    CCountry& burner = *place.actor;
    CProvince& province = *place.province;
    const CCountry* owner = province.GetOwnerCountry();
    const CCountryTag ownerTag = province.GetOwnerTag();

    // Every burner pays, run by a human or not.
    burner.ChangeBadboy(GetColonyBadboy(province, burner));
    if (const char* type = ColonyCommandMessageType(burner.GetTag(), ownerTag, province, "COLONYBURNEDUS", "COLONYBURNED",
                                             "COLONYBURNEDOTHER"))
        TellColonyOrder(type, burner, owner, province, true);

    // From here on the former owner can no longer be read from the province, so the badboy and the
    // message have to come first. One date serves both the owner and the controller change.
    const CKT7Date today = GetCurrentGameDate();
    province.SetCitySize(CFixedPoint(0), true, true);
    province.SetOwner(CCountryTag(), today, true, false);
    province.SetController(CCountryTag(), today, true);
    QueueColonyMapRefresh();
}

std::unique_ptr<CCommand> CBurnColonyCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CBurnColonyCommand>(*this);
}

// --- seize_colony --------------------------------------------------------------------------

CSeizeColonyCommand::CSeizeColonyCommand() : CUnitOrderCommand(KW_SEIZE_COLONY, CUnitReference()) {}

CSeizeColonyCommand::CSeizeColonyCommand(const CUnit& unit)
    : CUnitOrderCommand(KW_SEIZE_COLONY, CUnitReference(unit)) {}

bool CSeizeColonyCommand::IsValidInGame() const {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    return place.actor && place.province && place.actor->CanSeizeColony(*place.unit);
}

// One capped amount is used on both sides: what a human seizer gains in badboy, a human owner
// loses. At level 12 and a factor of 1000 the raw 1200 is cut to 1000, so the seizer goes up by
// 1.000 and the owner down by 1.000. The city size is left alone, unlike in burning.
void CSeizeColonyCommand::Execute() {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    if (!place.actor || !place.province) return;
    CCountry& seizer = *place.actor;
    CProvince& province = *place.province;
    CCountry* owner = province.GetOwnerCountry();
    const CCountryTag ownerTag = province.GetOwnerTag();

    // The computer's countries keep their badboy as it is.
    const CFixedPoint badboy(std::min(GetColonyBadboy(province, seizer).GetRaw(), kSeizeBadboyCap));
    // The two sides are tested separately, so a human owner gets the relief even when the computer
    // does the seizing.
    if (!IsComputerControlled(seizer.GetTag().GetIndex())) seizer.ChangeBadboy(badboy);
    if (owner && !IsComputerControlled(ownerTag.GetIndex())) owner->ChangeBadboy(CFixedPoint(-badboy.GetRaw()));
    if (const char* type = ColonyCommandMessageType(seizer.GetTag(), ownerTag, province, "COLONYTAKENUS", "COLONYTAKEN",
                                             "COLONYTAKENOTHER"))
        TellColonyOrder(type, seizer, owner, province, true);

    // Owner and controller both pass to the seizer under the same date, after the message has
    // named the old owner.
    const CKT7Date today = GetCurrentGameDate();
    province.SetOwner(seizer.GetTag(), today, true, false);
    province.SetController(seizer.GetTag(), today, true);
    QueueColonyMapRefresh();
}

std::unique_ptr<CCommand> CSeizeColonyCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSeizeColonyCommand>(*this);
}

// --- scorch_earth --------------------------------------------------------------------------

CScorchEarthCommand::CScorchEarthCommand() : CUnitOrderCommand(KW_SCORCH_EARTH, CUnitReference()) {}

CScorchEarthCommand::CScorchEarthCommand(const CUnit& unit)
    : CUnitOrderCommand(KW_SCORCH_EARTH, CUnitReference(unit)) {}

bool CScorchEarthCommand::IsValidInGame() const {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    return place.actor && place.province && place.actor->CanScorchEarth(*place.unit);
}

// Scorching costs no badboy and leaves owner and controller as they are, so it queues no refresh
// of the owner colours.
void CScorchEarthCommand::Execute() {
    const SColonyOrderPlace place = FindColonyOrderPlace(m_unit);
    if (!place.actor || !place.province) return;
    CProvince& province = *place.province;
    province.SetScorchedEarth();
    // The modifiers are updated after the province is marked as scorched; the other way round they
    // would be worked out from its earlier state.
    province.UpdateModifiers();
    // The message carries no recipient, so the owner is passed as null, though an owner who is the
    // local player still reads the victim's text.
    if (const char* type = ColonyCommandMessageType(place.actor->GetTag(), province.GetOwnerTag(), province,
                                             "SCORCHEDEARTHUS", "SCORCHEDEARTH", nullptr))
        TellColonyOrder(type, *place.actor, nullptr, province, false);
}

std::unique_ptr<CCommand> CScorchEarthCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CScorchEarthCommand>(*this);
}
