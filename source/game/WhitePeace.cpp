// Wars that end by themselves: a succession war whose cause has gone goes on
// as an ordinary war, and a war that has dragged on ends in a white peace.
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryMessageAnswers.h"
#include "country/MessageHandler.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "game/WorldWalk.h"
#include "map/Province.h"
#include "military/War.h"

namespace {

// Three years without occupation, ten years whatever happens.
constexpr int64_t kWhitePeaceQuietDays = 1095;
// Both limits count from the war's action date and use years of 365 days: 3 × 365 = 1095 and 10 ×
// 365 = 3650.
constexpr int64_t kWhitePeaceLongestDays = 3650;

// A plain walk over the side's members; an empty side has nobody, so the answer is false.
bool WhitePeaceSideHas(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    for (const CCountryTag& member : side)
        if (member == tag) return true;
    return false;
}

// The player's side in the war, 1 attackers, 2 defenders, 0 none; and
// whether the player knows of the war.
struct SWhitePeaceWitness {
    int32_t playerSide = 0;
    bool known = false;
};

// Called once for each country taken out of the war. What it notes is never reset, so one leaver
// is enough to make the war known to the player.
void WhitePeaceNoteLeaver(SWhitePeaceWitness& witness, const CCountryTag& leaver, int32_t side,
                          const CCountryTag& player) {
    // The player's own country needs no discovery test: a belligerent knows of its war.
    if (leaver == player) {
        witness.playerSide = side;
        witness.known = true;
        return;
    }
    if (!player.IsValid()) return;
    const CCountry* country = GetCountry(leaver);
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    // For other countries the player knows of the war if the leaver's capital is discovered. A
    // leaver without a country or a capital adds nothing.
    if (capital && capital->IsDiscoveredBy(player)) witness.known = true;
}

// Both lists must hold at least one tag, since front() is taken from them; the caller checks this
// before calling.
void WhitePeaceMessage(const SWhitePeaceWitness& witness, const std::vector<CCountryTag>& attackers,
                       const std::vector<CCountryTag>& defenders, const CCountryTag& player) {
    const CCountry* playerCountry = GetCountry(player);
    if (!playerCountry) return;
    MessageParameterList parameters = playerCountry->UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    // A player who fought is told the names of the opposing side, so side 1 lists the defenders
    // and side 2 the attackers.
    if (witness.playerSide == 1) {
        parameters.Append({"COUNTRYSIDE", CGameState::ListCountryNames(defenders)});
        GetMessageHandler()->ShowMessage(
            CMessage(FindMessageType("WHITEPEACEWE"), parameters, defenders.front(), nullptr, player),
            BindGotoMessageCountry(defenders.front()));
    } else if (witness.playerSide == 2) {
        parameters.Append({"COUNTRYSIDE", CGameState::ListCountryNames(attackers)});
        GetMessageHandler()->ShowMessage(
            CMessage(FindMessageType("WHITEPEACEWE"), parameters, attackers.front(), nullptr, player),
            BindGotoMessageCountry(attackers.front()));
    } else {
        // An onlooker gets another message type that names both sides, with the first attacker as
        // COUNTRY and the first defender as the place to go to.
        parameters.Append({"COUNTRYSIDE", CGameState::ListCountryNames(attackers)});
        parameters.Append({"OTHER", CGameState::ListCountryNames(defenders)});
        parameters.Append({"COUNTRY", attackers.front().GetName()});
        GetMessageHandler()->ShowMessage(
            CMessage(FindMessageType("WHITEPEACEOTHER"), parameters, attackers.front(), nullptr, defenders.front()),
            BindGotoMessageCountry(defenders.front()));
    }
}

}  // namespace

// Asks one direction only: whether a member of holders controls a province owned by a member of
// owners. To learn of occupation by either side, call it twice with the lists swapped.
bool CGameState::HoldsProvincesOf(const std::vector<CCountryTag>& owners, const std::vector<CCountryTag>& holders) {
    bool holds = false;
    ForEachWorldProvince(0, [&](CProvince& province) {
        // The walk cannot be stopped early, so once a province is found the rest return at once.
        // Without the test of holds a later province would overwrite the true answer.
        if (holds || province.GetControllerTag() == province.GetOwnerTag()) return;
        holds = WhitePeaceSideHas(owners, province.GetOwnerTag()) &&
                WhitePeaceSideHas(holders, province.GetControllerTag());
    });
    return holds;
}

std::string CGameState::ListCountryNames(const std::vector<CCountryTag>& tags) {
    if (tags.empty()) return std::string();
    if (tags.size() < 2) return tags.front().GetName();
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        text += tags[i].GetName();
        // unused
        if (i + 2 == tags.size())
            text += " " + LocaliseMessageKey("AND") + " ";
        else if (i + 1 < tags.size())
            text += " ,";
    }
    return text;
}

// Checks each war in turn: first whether its succession cause still stands, then whether its time
// has run out. A war that is over has its members removed and noted, their war status refreshed
// and the peace counted, and is itself ended after the loop.
void CGameState::UpdateSuccessionWars() {
    // A war whose sides have all gone is ended below; collect first, the
    // list must not change under the walk.
    std::vector<CWar*> wars;
    for (const std::unique_ptr<CWar>& war : GetGameWars()) wars.push_back(war.get());
    std::vector<CWar*> emptied;
    for (CWar* war : wars) {
        if (war->IsSuccession()) {
            const CCountryTag heir = war->GetSuccessionTag();
            const CCountry* country = GetCountry(heir);
            // The cause is gone when the heir no longer exists, has no provinces or leads either
            // side. Only the tag is cleared; the war then goes through the time limits below like
            // the others.
            if (!country || country->GetNumOfProvinces() == 0 || war->GetDefenderLeader() == heir ||
                war->GetAttackerLeader() == heir)
                war->SetSuccessionTag(CCountryTag());
        }
        // Copies of the action date, because AddDays changes the date it is called on.
        CKT7Date quiet = war->GetActionDate();
        quiet.AddDays(kWhitePeaceQuietDays);
        CKT7Date longest = war->GetActionDate();
        longest.AddDays(kWhitePeaceLongestDays);
        const std::vector<CCountryTag>& attackers = war->GetAttackers();
        const std::vector<CCountryTag>& defenders = war->GetDefenders();
        // Spares the province walks for a war still in its quiet period. A war with an empty side
        // goes on whatever its age.
        if (m_date < quiet && !attackers.empty() && !defenders.empty()) continue;
        const bool occupied = HoldsProvincesOf(attackers, defenders) || HoldsProvincesOf(defenders, attackers);
        // Counting from the action date, an unoccupied ordinary war ends on day 1095, an occupied
        // one or a revolution on day 3650. With a side empty nothing counts as occupied, so an
        // ordinary war ends at once.
        if (!((!war->IsRevolution() && !occupied) || m_date >= longest)) continue;

        SWhitePeaceWitness witness;
        std::vector<CCountryTag> leftAttackers;
        std::vector<CCountryTag> leftDefenders;
        // The list shrinks with each removal, so it is asked again every round and the leaver's
        // tag is copied before it is taken out. The left lists keep the members for the steps
        // below.
        while (!war->GetAttackers().empty()) {
            const CCountryTag leaver = war->GetAttackers().front();
            war->RemoveAttacker(leaver, true);
            leftAttackers.push_back(leaver);
            WhitePeaceNoteLeaver(witness, leaver, 1, m_playerTag);
        }
        while (!war->GetDefenders().empty()) {
            const CCountryTag leaver = war->GetDefenders().front();
            war->RemoveDefender(leaver, true);
            leftDefenders.push_back(leaver);
            WhitePeaceNoteLeaver(witness, leaver, 2, m_playerTag);
        }
        // Done only when both sides are empty, so that no country's status is worked out while
        // this war still has members.
        for (const std::vector<CCountryTag>* side : {&leftAttackers, &leftDefenders})
            for (const CCountryTag& tag : *side)
                if (CCountry* country = GetCountry(tag)) country->UpdateWarStatus();
        // A war that had already lost a side is ended without being counted as a white peace and
        // without a message.
        if (!leftAttackers.empty() && !leftDefenders.empty()) {
            m_runCounts->AddPeace(EPeaceEnd::WhitePeace);
            if (witness.known) WhitePeaceMessage(witness, leftAttackers, leftDefenders, m_playerTag);
        }
        emptied.push_back(war);
    }
    // A war nobody fights any more would stay in the running list for good
    // (and end again each day): it is ended.
    for (CWar* war : emptied) EndGameWar(war);
}
