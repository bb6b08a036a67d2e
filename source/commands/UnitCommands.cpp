/*
 * Carries out four orders aimed at a single unit: halting it, storming a siege, toggling a patrol
 * and disbanding it. The shared base keeps a reference instead of a pointer, so the unit is looked
 * up afresh for the acting country, for the validity check and again when the order runs. A unit
 * that has gone in the meantime makes Execute do nothing. Reading and writing handle the unit key
 * here and leave the remaining keys to CCommand. Disbanding is the one order that also tells the
 * local player, and it deletes the unit as its last step.
 */
#include "commands/UnitCommands.h"

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// Validity is tested before the index, so a unit with no valid owner does not match whatever index
// its tag holds.
bool IsLocalPlayersUnit(const CUnit& unit) {
    return unit.GetOwner().IsValid() && unit.GetOwner().GetIndex() == GetPlayerCountryIndex();
}

// The owner's player hears of the unit leaving the service.
void AnnounceDisband(const CUnit& unit) {
    MessageParameterList parameters;
    // Without a known owner the message still goes out, carrying only the unit's name and the
    // messenger.
    if (const CCountry* owner = FindOrderCountry(unit.GetOwner())) {
        const MessageParameterList country = owner->UpdateTextParameters();
        for (const SMessageParameter& parameter : country.GetParameters()) parameters.Append(parameter);
    }
    parameters.Append({"UNIT", unit.GetName()});
    const char* messenger = unit.IsNavy() ? "MESSAGE_HEAD_MARS" : "MESSAGE_HEAD_ADM";
    parameters.Append({"MESSENGER", FormatText(GetText(MakeSourceLocation("unitcommands", 1), messenger),
                                               GetSettings().GetTextVariantKey())});
    ShowMessage(CMessage(FindMessageType("DISBAND"), parameters, unit.GetOwner(), unit.GetLocation(), CCountryTag()));
    const int32_t sound = FindSound("disband_unit", true);
    // Several units disbanded in quick succession share one sound, because it is not started again
    // while it still plays.
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

}  // namespace

// --- the shared part -----------------------------------------------------------------------

CCountryTag CUnitOrderCommand::GetActingCountry() const {
    // The owner is read from the unit at the time of the call and is not stored with the order.
    const CUnit* unit = m_unit.Resolve();
    return unit ? unit->GetOwner() : CCountryTag();
}

void CUnitOrderCommand::WriteMembers(CWriter& writer) const {
    // The unit first, then the command's own keys.
    m_unit.Write(writer, KW_UNIT);
    CCommand::WriteMembers(writer);
}

void CUnitOrderCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_UNIT) {
        m_unit.Read(reader);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

bool CUnitOrderCommand::IsValidInGame() const { return m_unit.Resolve() != nullptr; }

// --- cancel_movement -----------------------------------------------------------------------

CCancelMovementCommand::CCancelMovementCommand() : CUnitOrderCommand(KW_CANCEL_MOVEMENT, CUnitReference()) {}

CCancelMovementCommand::CCancelMovementCommand(const CUnit& unit)
    : CUnitOrderCommand(KW_CANCEL_MOVEMENT, CUnitReference(unit)) {}

void CCancelMovementCommand::Execute() {
    if (CUnit* unit = m_unit.Resolve()) unit->StopMoving();
}

std::unique_ptr<CCommand> CCancelMovementCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCancelMovementCommand>(*this);
}

// --- assault -------------------------------------------------------------------------------

CAssaultCommand::CAssaultCommand() : CUnitOrderCommand(KW_ASSAULT, CUnitReference()) {}

CAssaultCommand::CAssaultCommand(const CUnit& unit) : CUnitOrderCommand(KW_ASSAULT, CUnitReference(unit)) {}

bool CAssaultCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    // A missing unit and a unit without a siege both end up as a null siege, so the single test
    // below refuses both.
    const std::shared_ptr<CSiegeCombat> siege = unit ? unit->GetSiege() : nullptr;
    return siege && !siege->IsAssault();
}

void CAssaultCommand::Execute() {
    // Checked again: an earlier command of the same tick may have started it.
    CUnit* unit = m_unit.Resolve();
    const std::shared_ptr<CSiegeCombat> siege = unit ? unit->GetSiege() : nullptr;
    if (siege && !siege->IsAssault()) siege->SetAssault(true);
}

std::unique_ptr<CCommand> CAssaultCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CAssaultCommand>(*this);
}

// --- patrol --------------------------------------------------------------------------------

CPatrolCommand::CPatrolCommand() : CUnitOrderCommand(KW_PATROL, CUnitReference()) {}

CPatrolCommand::CPatrolCommand(const CUnit& unit) : CUnitOrderCommand(KW_PATROL, CUnitReference(unit)) {}

bool CPatrolCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    return unit && unit->IsNavy();
}

void CPatrolCommand::Execute() {
    // Flips whatever state the unit has when the order runs, so two such orders in a row cancel
    // out: off, on, off.
    if (CUnit* unit = m_unit.Resolve()) unit->SetPatrolling(!unit->IsPatrolling());
}

std::unique_ptr<CCommand> CPatrolCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CPatrolCommand>(*this);
}

// --- disband_unit --------------------------------------------------------------------------

CDisbandCommand::CDisbandCommand() : CUnitOrderCommand(KW_DISBAND_UNIT, CUnitReference()) {}

CDisbandCommand::CDisbandCommand(const CUnit& unit) : CUnitOrderCommand(KW_DISBAND_UNIT, CUnitReference(unit)) {}

bool CDisbandCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    if (!unit) return false;
    const CCountry* owner = FindOrderCountry(unit->GetOwner());
    // The owner's own rule decides when the country is found; a unit without one only has to be
    // out of battle.
    return owner ? owner->CanDisbandUnit(*unit) : !unit->IsInBattle();
}

void CDisbandCommand::Execute() {
    CUnit* unit = m_unit.Resolve();
    if (!unit) return;
    // Announced first, because the message reads the unit's name, owner and location, which are
    // gone after the deletion.
    if (IsLocalPlayersUnit(*unit)) AnnounceDisband(*unit);
    // A fleet that goes down at sea takes its admiral with it.
    const CProvince* location = unit->GetLocation();
    // The test looks at the province: a unit on land, or with no location, skips this block and
    // keeps its leader until DeleteUnit.
    if (location && !location->IsLand() && unit->HasLeader()) {
        const CLeader* leader = unit->GetLeader();
        if (CCountry* owner = FindOrderCountry(unit->GetOwner())) owner->RemoveLeader(leader);
        unit->SetLeader(nullptr);
    }
    DeleteUnit(*unit);
}

std::unique_ptr<CCommand> CDisbandCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDisbandCommand>(*this);
}
