/*
 * Carries out a mixed set of country orders: releasing a vassal, starting a succession war,
 * discovering a province, moving a capital, renaming provinces and voting for an emperor. The
 * orders share one pattern: tags and ids are written and read as keywords, IsValidInGame tests
 * them against the present game, and Execute looks the objects up again before changing anything.
 * Where an order is announced, the message comes after the state changes and depends on the local
 * player, so nothing in that part may alter the game. Fixed-point amounts are given raw, in
 * thousandths.
 */
#include "commands/StandingCommands.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Religion.h"

namespace {

// The local player's country, when it has discovered the province (or the
// province is known to all while discovery is off, as the caller wants).
bool StandingPlayerKnows(const CProvince* province) {
    // A negative index means there is no local country; that and a null province both count as not
    // knowing it.
    const int32_t player = GetPlayerCountryIndex();
    return player >= 0 && province && province->IsDiscoveredBy(player);
}

// The starting parameters come from the local player's country, not from the country that acts;
// without such a country the list starts empty and callers append their own entries to it.
MessageParameterList StandingPlayerParameters() {
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* country = player > 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    return country ? country->UpdateTextParameters() : MessageParameterList();
}

void SendStandingMessage(const char* type, const MessageParameterList& parameters, const CCountryTag& country,
                         CProvince* province) {
    ShowMessage(CMessage(FindMessageType(type), parameters, country, province, CCountryTag()));
}

// A missing religion shares a group with nothing, not even with another missing one.
bool SameReligionGroup(const CReligion* a, const CReligion* b) {
    return a && b && a->GetGroup() == b->GetGroup();
}

}  // namespace

// --- createvassal ------------------------------------------------------------------------------

CCreateVassalCommand::CCreateVassalCommand(const CCountryTag& vassal, const CCountryTag& overlord)
    : CGameCommand(KW_CREATEVASSAL), m_vassal(vassal), m_overlord(overlord) {}

void CCreateVassalCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // The keys run from the vassal to the overlord; ReadToken relies on the same assignment, so
    // swapping one side alone would reverse the roles.
    writer.WriteString(KW_FROM, m_vassal.GetText());
    writer.WriteString(KW_TO, m_overlord.GetText());
}

void CCreateVassalCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FROM: m_vassal = ReadCommandTag(reader); return;
        case KW_TO: m_overlord = ReadCommandTag(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CCreateVassalCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCreateVassalCommand>(*this);
}

bool CCreateVassalCommand::IsValidInGame() const {
    const CCountry* vassal = FindOrderCountry(m_vassal);
    const CCountry* overlord = FindOrderCountry(m_overlord);
    // The vassal must be a known country that owns no land at present, since this order is what
    // gives it provinces.
    if (!vassal || !overlord || m_vassal == m_overlord || !vassal->GetProvinces().empty()) return false;
    // The dialog may have been opened long before: O must still be at peace
    // and V among the countries it may release.
    if (overlord->IsAtWar() || !overlord->CanReleaseVassals()) return false;
    // The same list that decides what may be released is built afresh, so a country that has
    // dropped out of it since is refused.
    std::vector<CCountryTag> releasable;
    overlord->GetReleasableCountries(releasable);
    return std::find(releasable.begin(), releasable.end(), m_vassal) != releasable.end();
}

void CCreateVassalCommand::Execute() {
    CCountry* vassal = FindOrderCountry(m_vassal);
    CCountry* overlord = FindOrderCountry(m_overlord);
    if (!vassal || !overlord) return;
    // The fallback faith is the vassal's own if it shares the overlord's religion group, else the
    // overlord's. Released provinces may then replace it in core order, each overriding the one
    // before, until a capital is reached. With cores 10, 11 and 12, all in the overlord's group,
    // and the capital at 11, province 11 decides and 12 is ignored; if 11 is not released, 12
    // decides.
    const CReligion* faith = vassal->GetReligion();
    if (!SameReligionGroup(vassal->GetReligion(), overlord->GetReligion())) faith = overlord->GetReligion();
    std::vector<int32_t> released;
    bool takeFaith = true;
    const int32_t capital = vassal->GetCapital();
    const int32_t historicalCapital = vassal->GetHistoricalCapital();
    for (const int32_t id : vassal->GetCoreProvinces()) {
        const CProvince* province = FindOrderProvince(id);
        // The overlord never gives away its own capital, even where the vassal has a core on it.
        if (!province || id == overlord->GetCapital()) continue;
        // Ownership alone is not enough: a province under someone else's control stays with the
        // overlord.
        if (province->GetOwnerTag() != m_overlord || province->GetControllerTag() != m_overlord) continue;
        // Ids are only gathered here and handed over together after the loop, so the owner tests
        // all see the state before the release.
        released.push_back(id);
        if (takeFaith && SameReligionGroup(province->GetReligion(), overlord->GetReligion()))
            faith = province->GetReligion();
        // The capital's faith stands; later provinces no longer sway it.
        if (id == capital || id == historicalCapital) takeFaith = false;
    }
    // Releasing land lowers the overlord's badboy by one point a province, so three provinces give
    // -3000 raw. A vassal whose religion can be annexed earns nothing, while one without a
    // religion does. This must be asked before the vassal's religion is changed below.
    if (!(vassal->GetReligion() && vassal->GetReligion()->CanBeAnnexed()))
        overlord->ChangeBadboy(CFixedPoint::FromRaw(-1000 * static_cast<int32_t>(released.size())));
    GetRebelManager().GrantIndependence(m_vassal, released);

    // The relation is filled in before it is handed over; after the move this pointer is empty and
    // the game's relations own the object.
    auto relation = std::make_unique<CVassal>();
    relation->Init(m_overlord, m_vassal, GetCurrentGameDate());
    AddGameRelation(std::move(relation));
    // 500000 raw is 500 points.
    overlord->ChangeRelation(m_vassal, CFixedPoint::FromRaw(500000));

    const CGovernment* overlordGovernment = overlord->GetGovernment();
    const CGovernment* vassalGovernment = vassal->GetGovernment();
    // The overlord's form of government is passed on only if it differs, suits a new country and
    // neither side is papal. A vassal without a government takes it under the same conditions.
    if (overlordGovernment && overlordGovernment != vassalGovernment && overlordGovernment->IsValidForNewCountry() &&
        !overlordGovernment->IsPapal() && !(vassalGovernment && vassalGovernment->IsPapal()))
        vassal->SetGovernment(overlordGovernment, false);
    if (faith && faith != vassal->GetReligion()) vassal->SetReligion(faith, false, false);
    // Provinces moved from one country to the other, so both sets of totals are out of date.
    vassal->UpdateProvinceTotals();
    overlord->UpdateProvinceTotals();
}

// --- create_succession_war ------------------------------------------------------------------------

CCreateSuccessionWarCommand::CCreateSuccessionWarCommand(const CCountryTag& target, const CCountryTag& first,
                                                         const CCountryTag& second)
    : CGameCommand(KW_CREATE_SUCCESSION_WAR), m_target(target), m_first(first), m_second(second) {}

void CCreateSuccessionWarCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_TARGET, m_target.GetText());
    writer.WriteString(KW_FIRST, m_first.GetText());
    writer.WriteString(KW_SECOND, m_second.GetText());
}

void CCreateSuccessionWarCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TARGET: m_target = ReadCommandTag(reader); return;
        case KW_FIRST: m_first = ReadCommandTag(reader); return;
        case KW_SECOND: m_second = ReadCommandTag(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CCreateSuccessionWarCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCreateSuccessionWarCommand>(*this);
}

bool CCreateSuccessionWarCommand::IsValidInGame() const {
    const CCountry* first = FindOrderCountry(m_first);
    const CCountry* second = FindOrderCountry(m_second);
    if (!FindOrderCountry(m_target) || !first || !second || m_first == m_second) return false;
    // The country fought over must be a third party, as it is added to the first claimant's side
    // below and could not also be a claimant. Unlike the claimants, it is not required to own
    // land.
    if (m_target == m_first || m_target == m_second) return false;
    // Claimants already at war with each other are refused, as a fresh declaration is what creates
    // the war that Execute looks for.
    return !first->GetProvinces().empty() && !second->GetProvinces().empty() && !first->IsAtWarWith(m_second);
}

void CCreateSuccessionWarCommand::Execute() {
    CCountry* target = FindOrderCountry(m_target);
    CCountry* first = FindOrderCountry(m_first);
    if (!target || !first) return;
    // The second claimant declares on the first, without a stability cost;
    // the declaration calls both claimants' allies.
    CDeclareWarAction declaration(m_second, m_first, true, GetCurrentGameDate());
    declaration.Resolve();
    // The declaration hands back no war, so it is found through the first claimant's diplomatic
    // status towards the second. If none came of it, the order ends here without a tag, an extra
    // defender or a message.
    const CDiplomacyStatus* link = first->GetDiplomacyStatus(m_second.GetIndex());
    CWar* war = link ? link->GetWar() : nullptr;
    if (!war) return;
    war->SetSuccessionTag(m_target);
    // The target joins the first claimant as a defender. The name is generated only after this,
    // with the succession tag and the target in place.
    war->AddDefender(m_target, true, false);
    war->GenerateName(true, false, false);

    // The target now stands in the war against the second claimant, so an alliance between the two
    // cannot remain.
    if (const CDiplomacyStatus* status = target->GetDiplomacyStatus(m_second.GetIndex()))
        if (CRelation* alliance = status->GetAlliance()) RemoveGameRelation(alliance);

    const int32_t player = GetPlayerCountryIndex();
    if (player < 0) return;
    const CProvince* capital = target->GetCapitalProvince();
    // With discovery on, the war is announced only to a player who knows the target's capital; a
    // target without a capital counts as unknown.
    if (IsDiscoveryOn() && !StandingPlayerKnows(capital)) return;
    MessageParameterList parameters = StandingPlayerParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"FIRST", m_first.GetName()});
    parameters.Append({"SECOND", m_second.GetName()});
    parameters.Append({"TARGET", m_target.GetAdjective()});
    parameters.Append({"NATION", m_target.GetName()});
    // A player who is the target or either claimant gets the message worded for those involved.
    const bool concerned =
        m_target.GetIndex() == player || m_first.GetIndex() == player || m_second.GetIndex() == player;
    SendStandingMessage(concerned ? "SUCCESSIONWARUS" : "SUCCESSIONWAR", parameters, m_target, nullptr);
}

// --- discovercommand ------------------------------------------------------------------------------

CDiscoverCommand::CDiscoverCommand(const CCountryTag& country, int32_t province)
    : CGameCommand(KW_DISCOVERCOMMAND), m_country(country), m_province(province) {}

void CDiscoverCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_COUNTRY, m_country.GetText());
    writer.WriteInt(KW_PROVINCE, m_province);
}

void CDiscoverCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COUNTRY: m_country = ReadCommandTag(reader); return;
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CDiscoverCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDiscoverCommand>(*this);
}

bool CDiscoverCommand::IsValidInGame() const {
    const CProvince* province = FindOrderProvince(m_province);
    // A province the country already knows is refused, so of two identical orders the second does
    // nothing.
    return province && FindOrderCountry(m_country) && !province->IsDiscoveredBy(m_country);
}

void CDiscoverCommand::Execute() {
    // Only the province is looked up again; that the country exists rests on IsValidInGame having
    // been passed.
    if (CProvince* province = FindOrderProvince(m_province))
        province->Discover(m_country, GetCurrentGameDate(), true, false);
}

// --- move_capital ---------------------------------------------------------------------------------

CMoveCapitalCommand::CMoveCapitalCommand(const CCountryTag& country, int32_t location)
    : CGameCommand(KW_MOVE_CAPITAL), m_country(country), m_location(location) {}

void CMoveCapitalCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_COUNTRY, m_country.GetText());
    writer.WriteInt(KW_LOCATION, m_location);
}

void CMoveCapitalCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COUNTRY: m_country = ReadCommandTag(reader); return;
        case KW_LOCATION: reader.ReadInt(m_location); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CMoveCapitalCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CMoveCapitalCommand>(*this);
}

bool CMoveCapitalCommand::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(m_country);
    const CProvince* province = FindOrderProvince(m_location);
    // Moving to the present capital is refused, as it would cost money and stability for nothing.
    if (!country || !province || m_location == country->GetCapital()) return false;
    // Only to a province the country owns (a core alone could lie abroad).
    if (!province->HasCore(m_country) || province->GetOwnerTag() != m_country || country->IsAtWar()) return false;
    // The computer is excused from the stability test, just as Execute spares it the expense.
    if (IsComputerControlled(m_country.GetIndex())) return true;
    // The limit lies just above one point: exactly 1.000, raw 1000, is refused, while 1.001 is
    // enough.
    return country->GetStability().GetRaw() >= 1001;
}

void CMoveCapitalCommand::Execute() {
    CCountry* country = FindOrderCountry(m_country);
    CProvince* province = FindOrderProvince(m_location);
    if (!country || !province) return;
    country->SetCapitalId(m_location);
    // Only a human pays the money, but the stability loss on the next line falls on the computer
    // too.
    if (!IsComputerControlled(m_country.GetIndex())) country->AddExpense(13, GetDefines()->GetEconomyValue(29));
    country->ChangeStability(-GetDefines()->GetEconomyValue(28));
    // The totals and modifiers are rebuilt last, so they take in the new capital and the lowered
    // stability.
    country->UpdateProvinceTotals();
    country->RebuildModifiers();

    const int32_t player = GetPlayerCountryIndex();
    // Stays null when the local player neither owns the capital nor knows the new province, and
    // then no message is shown. The player's own move is tested first, so it always gets its own
    // wording.
    const char* type = nullptr;
    if (player >= 0 && m_country.GetIndex() == player) type = "CAPITALMOVED";
    else if (StandingPlayerKnows(province)) type = "CAPITALMOVEDOTHER";
    if (!type) return;
    MessageParameterList parameters = StandingPlayerParameters();
    parameters.Append({"COUNTRY", m_country.GetName()});
    parameters.Append({"PROVINCE", province->GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    SendStandingMessage(type, parameters, m_country, province);
}

// --- the renames ----------------------------------------------------------------------------------

bool IsTypableProvinceName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE9 would compare as -23, fall below 0x20 and be
        // refused; the cast keeps it at 233, so accented letters pass.
        const auto byte = static_cast<unsigned char>(c);
        // Refuses control characters, the delete character, the double quote, which could end the
        // quoted text the name is written in, and the byte 0xA7. A space is 0x20 and passes.
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == 0xA7) return false;
    }
    return true;
}

// The derived renames pass in their own keyword as the command type and share the name, the
// location, the text form and the basic tests.
CProvinceRenameCommand::CProvinceRenameCommand(int32_t type, std::string name, int32_t location)
    : CGameCommand(type), m_name(std::move(name)), m_location(location) {}

// The acting country is not stored or written but is whoever owns the province at the time of
// asking, so the right to rename moves with the province. An unknown province gives an empty tag.
CCountryTag CProvinceRenameCommand::GetActingCountry() const {
    const CProvince* province = FindOrderProvince(m_location);
    return province ? province->GetOwnerTag() : CCountryTag();
}

void CProvinceRenameCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_LOCATION, m_location);
}

void CProvinceRenameCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_LOCATION: reader.ReadInt(m_location); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

bool CProvinceRenameCommand::IsValidInGame() const {
    // Unowned land gives no valid acting country and so cannot be renamed.
    return FindOrderProvince(m_location) && GetActingCountry().IsValid() && IsTypableProvinceName(m_name);
}

CChangeProvinceNameCommand::CChangeProvinceNameCommand(std::string name, int32_t location)
    : CProvinceRenameCommand(KW_CHANGE_PROVINCE_NAME, std::move(name), location) {}

std::unique_ptr<CCommand> CChangeProvinceNameCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeProvinceNameCommand>(*this);
}

bool CChangeProvinceNameCommand::IsValidInGame() const {
    // The shared tests come first, so the search through the map runs only for a usable name.
    if (!CProvinceRenameCommand::IsValidInGame()) return false;
    // Works on its own copy of the text. The cast matters because toupper is undefined for
    // negative values other than EOF.
    const auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(GetName());
    const CMap* map = GetMap();
    // Names must be unique on the map regardless of case: "paris" is refused while a "Paris"
    // exists. The province being renamed is not left out, so a change of case alone is refused as
    // well. Ids start at 1, and ids without a province are passed over.
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
        if (const CProvince* province = GetProvince(id))
            if (upper(province->GetName()) == wanted) return false;
    return true;
}

void CChangeProvinceNameCommand::Execute() {
    if (CProvince* province = FindOrderProvince(GetLocation())) province->Rename(GetName());
}

CChangeProvinceCapitalNameCommand::CChangeProvinceCapitalNameCommand(std::string name, int32_t location)
    : CProvinceRenameCommand(KW_CHANGE_PROVINCE_CAPITAL_NAME, std::move(name), location) {}

std::unique_ptr<CCommand> CChangeProvinceCapitalNameCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeProvinceCapitalNameCommand>(*this);
}

void CChangeProvinceCapitalNameCommand::Execute() {
    if (CProvince* province = FindOrderProvince(GetLocation())) province->SetCapitalName(GetName(), true);
}

// --- cast_electoral_vote_command ------------------------------------------------------------------

CCastElectoralVoteCommand::CCastElectoralVoteCommand(const CCountryTag& elector, const CCountryTag& candidate)
    : CGameCommand(KW_CAST_ELECTORAL_VOTE_COMMAND), m_elector(elector), m_candidate(candidate) {}

void CCastElectoralVoteCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_ELECTOR, m_elector.GetText());
    // The candidate travels under the target key; ReadToken mirrors this.
    writer.WriteString(KW_TARGET, m_candidate.GetText());
}

void CCastElectoralVoteCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ELECTOR: m_elector = ReadCommandTag(reader); return;
        case KW_TARGET: m_candidate = ReadCommandTag(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CCastElectoralVoteCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCastElectoralVoteCommand>(*this);
}

bool CCastElectoralVoteCommand::IsValidInGame() const {
    const CCountry* elector = FindOrderCountry(m_elector);
    if (!elector || !FindOrderCountry(m_candidate) || !GetEmpire().IsElector(m_elector)) return false;
    // Nothing bars electors from naming themselves, provided they may be emperor; Execute then
    // leaves out the change of relations.
    return GetEmpire().CanBeEmperor(m_candidate) && elector->CanVoteAgain();
}

void CCastElectoralVoteCommand::Execute() {
    CCountry* elector = FindOrderCountry(m_elector);
    if (!elector) return;
    // A vote improves relations by 25 points, but not for a vote for oneself, as a country has no
    // relations with itself.
    if (m_candidate != m_elector) elector->ChangeRelation(m_candidate, CFixedPoint::FromRaw(25000));
    // Voting again for the same candidate still costs the old preference.
    const CCountryTag previous = elector->GetPreferredEmperor();
    // An empty tag, "XXX" and the elector itself all mean there is no other country to disappoint.
    // For a repeated vote the changes are 25000 and -40000, a net loss of 15 points.
    if (previous.IsValid() && previous.GetText() != "XXX" && previous != m_elector)
        elector->ChangeRelation(previous, CFixedPoint::FromRaw(-40000));
    // Stored last, because the previous preference had to be read before it is overwritten.
    elector->SetPreferredEmperor(m_candidate);
}
