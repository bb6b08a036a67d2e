/*
 * Lets a country pay for a chance to take control of a cardinal, and tells the local player when
 * the outcome concerns them. The order holds the cardinal's id, and both the check and the
 * execution look it up again among the seated cardinals. Execution rolls first, then reports and
 * charges while the old controller still stands, and only then hands the cardinal over. The
 * message depends on who plays on this machine; the roll, payment and prestige do not.
 */
#include "commands/PapacyCommands.h"

#include <memory>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/Ledger.h"
#include "country/MessageHandler.h"
#include "country/Papacy.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

constexpr int32_t kBribeRandomCaller = 25;

// The local player's country (null when this machine plays none).
const CCountry* BribeLocalCountry() {
    // Index 0 or below counts as no player, and the database is asked for only once it is known to
    // exist.
    const int32_t player = GetPlayerCountryIndex();
    return player > 0 && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
}

std::string BribeCountryName(const CCountryTag& tag) {
    if (const CCountry* country = GetCountry(tag)) return country->GetName();
    return tag.GetName();
}

// The first row that fits the outcome and the local player: the type and
// whose name OTHER and BRIBER carry; null for no message.
struct SBribeMessageRow {
    const char* type = nullptr;
    bool namesBriber = false;
};

// The order of the tests decides: the controller's own message comes before the briber's. A third
// country hears only of a success, and only if it has discovered the briber's capital; a failed
// bribe stays between the two sides.
SBribeMessageRow ChooseBribeMessage(bool success, const CCountry& briber, const CCountryTag& controller) {
    const CCountry* local = BribeLocalCountry();
    if (!local) return {};
    const int32_t player = local->GetTag().GetIndex();
    if (success) {
        if (controller.GetIndex() == player) return {"CARDINALBRIBE", true};
        if (briber.GetTag().GetIndex() == player) return {"WECARDINALBRIBE", false};
        const CProvince* capital = briber.GetCapitalProvince();
        if (capital && capital->IsDiscoveredBy(local->GetTag())) return {"OHTERCARDINALBRIBE", false};
        return {};
    }
    if (controller.GetIndex() == player) return {"FCARDINABRIBE", true};
    if (briber.GetTag().GetIndex() == player) return {"WEFCARDINABRIBE", false};
    return {};
}

void SendBribeMessage(bool success, const CCountry& briber, const CCardinal& cardinal, const CCountryTag& controller) {
    const SBribeMessageRow row = ChooseBribeMessage(success, briber, controller);
    if (!row.type) return;
    // Not null here: a row with a type is chosen only when there is a local country.
    const CCountry* local = BribeLocalCountry();
    MessageParameterList parameters = local->UpdateTextParameters();
    parameters.Append({"ACTOR", briber.GetName()});
    parameters.Append({"CARDINAL", cardinal.GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_BISH")});
    // The controller of the cardinal reads the briber's name; the briber and onlookers read the
    // old controller's. OTHER and BRIBER carry the same text either way.
    const std::string other = row.namesBriber ? briber.GetName() : BribeCountryName(controller);
    parameters.Append({"OTHER", other});
    parameters.Append({"BRIBER", other});
    ShowMessage(CMessage(FindMessageType(row.type), parameters, briber.GetTag(), nullptr, controller));
}

}  // namespace

CBribeCardinalCommand::CBribeCardinalCommand() : CCountryCommand(KW_BRIBE_CARDINAL, CCountryTag()) {}

CBribeCardinalCommand::CBribeCardinalCommand(const CCountryTag& briber, const CId& cardinal)
    : CCountryCommand(KW_BRIBE_CARDINAL, briber), m_cardinal(cardinal) {}

CBribeCardinalCommand::CBribeCardinalCommand(const CCountryTag& briber, const CCardinal& cardinal)
    : CBribeCardinalCommand(briber, cardinal.GetId()) {}

void CBribeCardinalCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteId(KW_CARDINAL, m_cardinal);
}

void CBribeCardinalCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CARDINAL) {
        reader.ReadId(m_cardinal);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CBribeCardinalCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CBribeCardinalCommand>(*this);
}

// The id's type is tested before the lookup and the object's class after it, so an id naming some
// other object gives null. Being registered is not enough either, as the college's list has the
// last word.
CCardinal* CBribeCardinalCommand::FindCardinal() const {
    if (m_cardinal.GetType() != CCardinal::kIdType) return nullptr;
    auto* found = dynamic_cast<CCardinal*>(FindObjectById(m_cardinal));
    if (!found) return nullptr;
    // Only a seated cardinal: one the college still lists.
    for (const auto& cardinal : GetPapacy().GetCardinals())
        if (cardinal.get() == found) return found;
    return nullptr;
}

bool CBribeCardinalCommand::IsValidInGame() const {
    const CCountryTag& briber = GetTag();
    if (!briber.IsValid() || briber.IsSpecial()) return false;
    const CCountry* country = GetCountry(briber);
    if (!country || !country->GetReligion() || !country->GetReligion()->HasPapacy()) return false;
    const CCardinal* cardinal = FindCardinal();
    return cardinal && cardinal->CanBeBribedBy(briber) && cardinal->IsBribeReady();
}

// Built from the tag and the id alone, so it also works when the country or the cardinal cannot be
// found.
std::string CBribeCardinalCommand::GetInvalidReason() const {
    return GetTag().GetText() + " may not bribe cardinal " + std::to_string(m_cardinal.GetNumber()) + " of type " +
           std::to_string(m_cardinal.GetType()) + " now";
}

void CBribeCardinalCommand::Execute() {
    CCardinal* cardinal = FindCardinal();
    CCountry* briber = GetCountry(GetTag());
    if (!cardinal || !briber) return;
    // Taken before the handover, since the message and the day log below both need the previous
    // controller.
    const CCountryTag controller = cardinal->GetController();
    const int32_t chance = cardinal->GetBribeChance(GetTag());
    // The mask clears the sign bit, so the remainder lies between 0 and 99. A chance of 30 wins on
    // 0 to 29; a chance of 0 never wins and one of 100 always does.
    const bool success = (GetRandom(kBribeRandomCaller) & 0x7FFFFFFF) % 100 < chance;
    cardinal->SetLastBribe(GetCurrentGameDate());
    SendBribeMessage(success, *briber, *cardinal, controller);
    // Must stay ahead of SetController, so that the cost is asked for while the cardinal still has
    // its old controller.
    briber->AddExpense(EXPENSE_BRIBES, cardinal->GetBribeCost(GetTag()));
    const CDefines& defines = *GetDefines();
    if (success) {
        cardinal->SetController(GetTag());
        briber->ChangePrestige(defines.GetDiplomacyValue(2));
    } else {
        briber->ChangePrestige(defines.GetDiplomacyValue(1));
    }
    GetCountryDayLog().CardinalBribed(GetTag(), *cardinal, controller, success);
    // Runs after the cardinal has changed hands, so the count sees the new controller; a lost
    // bribe moves no vote and skips it.
    if (success) GetPapacy().UpdateController();
    if (CGameState* game = GetGameState())
        if (CKT7Idler* screen = game->GetCurrentScreen()) screen->RefreshLedger();
}
