// The ledger's pages of relations and wars: the player's friends (27) and
// foes (28), and every war of the world (29).
#include <string>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "country/Relation.h"
#include "gui/TableLedgerData.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "military/War.h"

using namespace ledger_rows;

namespace {

// The two friendly sprites also appear in the columns whose ties have no lesser form, where
// kFriendly simply means that the tie holds.
constexpr const char* kFriendly = "ledger_friendly_relations";
constexpr const char* kFriendlyLesser = "ledger_friendly_relations_lesser";
constexpr const char* kHostileMarker = "ledger_hostile_marker";

// The sprite of a tie with two forms: the player's country as the greater
// (or an equal) party first, then as the lesser.
const char* TieSprite(bool greater, bool lesser) { return greater ? kFriendly : lesser ? kFriendlyLesser : ""; }

}  // namespace

// Works in the order the other two pages also follow: title, new model, rows, then
// FinishTablePage, which sorts the model and builds the widget from it, so the rows must be in
// before that call. HasFriendlyTie alone does not list a country; at least one sprite must show as
// well.
void CStatisticsLedger::BuildFriendlyRelationsPage() {
    SetPageTitle("LEDGER_FRIENDLY_RELATION");
    CTableLedgerData& model = NewTableModel({"LEDGER_COUNTRY", "LEDGER_ALLIANCE", "LEDGER_RM", "LEDGER_VASSAL",
                                             "LEDGER_UNION", "LEDGER_TRADE_AGREEMENT", "LEDGER_GUARANTEE",
                                             "LEDGER_ACCESS"},
                                            "friendly_relations");
    // With no player country each callback returns at once, and the page is still finished with
    // its headings and no rows.
    const CCountry* player = PlayerCountry();
    ForEachLandedCountry([&](const CCountry& country) {
        if (!player) return;
        const CDiplomacyStatus* status = player->GetDiplomacyStatus(country.GetTag().GetIndex());
        if (!status || !status->HasFriendlyTie()) return;
        const std::string name = country.GetName();
        if (name.empty()) return;
        // Military access each way: the player's through the row's country
        // is the full form, the row's country's through the player's the
        // lesser.
        const CDiplomacyStatus* back = country.GetDiplomacyStatus(player->GetTag().GetIndex());
        // A missing status on the other side counts as no access, so the row is not lost for it.
        const bool accessBack = back && back->GetMilitaryAccess();
        // Seven sprites in the order of the seven headings after the country; a change here needs
        // the same change there and in the ranges below. Where both directions hold, as with
        // mutual access, TieSprite gives the greater form alone.
        const char* sprites[] = {
            status->HasAlliance() ? kFriendly : "",
            status->HasRoyalMarriage() ? kFriendly : "",
            TieSprite(status->IsOverlordOf(), status->IsVassalOf()),
            TieSprite(status->LeadsUnionWith(), status->IsInUnionUnder()),
            status->HasTradeAgreement() ? kFriendly : "",
            TieSprite(status->IsGuaranteeing(), status->IsGuaranteedBy()),
            TieSprite(status->GetMilitaryAccess(), accessBack),
        };
        CTableLedgerRow row{CountryCell(country, name)};
        bool shows = false;
        for (const char* sprite : sprites) {
            shows = shows || *sprite != '\0';
            row.push_back(IconCell(sprite));
        }
        if (shows) model.AddRow(CountryKey(country), std::move(row), true);
    });
    const SColumnRanges ranges = {{0, 150},   {150, 225}, {225, 275}, {275, 345},
                                                             {345, 415}, {415, 535}, {535, 620}, {620, 705}};
    FinishTablePage("LEDGER_COUNTRY", HeaderBoxes(ranges), CellBoxes(ranges));
}

// Reads two statuses for each country, the player's and the other's, since casus belli and trade
// refusal are shown separately for each side. A row needs a hostile tie on either side or, failing
// that, a truce; it has six cells in both cases.
void CStatisticsLedger::BuildHostileRelationsPage() {
    SetPageTitle("LEDGER_HOSTILE_RELATION");
    // The flag marks an icon column, whose name NewTableModel passes on as it is instead of
    // looking up its text. In each left and right pair the left column is the player's side.
    CTableLedgerData& model = NewTableModel(std::vector<std::pair<std::string, bool>>{{"LEDGER_COUNTRY", false},
                                                                                      {"ledger_CB_left", true},
                                                                                      {"ledger_CB_right", true},
                                                                                      {"ledger_Embargo_left", true},
                                                                                      {"ledger_Embargo_right", true},
                                                                                      {"ledger_truce", true}},
                                            "Hostile_relation");
    const CCountry* player = PlayerCountry();
    ForEachLandedCountry([&](const CCountry& country) {
        if (!player) return;
        const std::string name = country.GetName();
        if (name.empty()) return;
        const CDiplomacyStatus* ours = player->GetDiplomacyStatus(country.GetTag().GetIndex());
        const CDiplomacyStatus* theirs = country.GetDiplomacyStatus(player->GetTag().GetIndex());
        // Both sides are needed here, as both are read below; a country lacking one is left out.
        if (!ours || !theirs) return;
        const auto marker = [](bool holds) { return IconCell(holds ? kHostileMarker : ""); };
        CTableLedgerRow row{CountryCell(country, name)};
        if (ours->HasHostileTie() || theirs->HasHostileTie()) {
            row.push_back(marker(ours->HasCasusBelli()));
            row.push_back(marker(theirs->HasCasusBelli()));
            row.push_back(marker(ours->GetTradeRefusal()));
            row.push_back(marker(theirs->GetTradeRefusal()));
        } else if (theirs->HasTruce()) {
            // A truce alone: four blank cells fill the casus belli and embargo columns so that the
            // truce marker still lands in the sixth.
            for (int32_t i = 0; i < 4; ++i) row.push_back(marker(false));
        } else {
            return;
        }
        // The truce is read from the row's country's side.
        row.push_back(marker(theirs->HasTruce()));
        model.AddRow(CountryKey(country), std::move(row), true);
    });
    const SColumnRanges ranges = {{0, 150},   {150, 250}, {250, 325},
                                                             {325, 400}, {400, 475}, {475, 500}};
    FinishTablePage("LEDGER_COUNTRY", HeaderBoxes(ranges), CellBoxes(ranges));
}

void CStatisticsLedger::BuildCurrentWarsPage() {
    SetPageTitle("LEDGER_CURRENT_WARS");
    CTableLedgerData& model =
        NewTableModel({"LEDGER_WAR", "LEDGER_ATTACKER", "LEDGER_DEFENDER", "LEDGER_SCORE"}, "Current_wars");
    // Each war is met once for every pair of countries fighting each other
    // in it; it is listed once, under its place in the game's list (wars
    // carry no id and two may share a name).
    const auto& wars = GetGameWars();
    // One flag for each place in the game's list, kept outside both loops so that a war listed for
    // one pair stays listed for later pairs.
    std::vector<bool> listed(wars.size(), false);
    // Finds the war by address and gives wars.size() when it is not in the list, which the caller
    // tests before using the result as an index.
    const auto placeOf = [&wars](const CWar* war) {
        for (size_t i = 0; i < wars.size(); ++i)
            if (wars[i].get() == war) return i;
        return wars.size();
    };
    // Walks ordered pairs: three landed countries give nine, and a war between the first two is
    // met as (1, 2) and again as (2, 1). A war is found only through two landed countries whose
    // status carries it.
    ForEachLandedCountry([&](const CCountry& outer) {
        ForEachLandedCountry([&](const CCountry& inner) {
            const CDiplomacyStatus* status = outer.GetDiplomacyStatus(inner.GetTag().GetIndex());
            const CWar* war = status ? status->GetWar() : nullptr;
            // Neither side may be empty, because front() is called on both for the score.
            if (!war || war->GetAttackers().empty() || war->GetDefenders().empty()) return;
            const size_t place = placeOf(war);
            if (place >= wars.size() || listed[place]) return;
            listed[place] = true;
            std::vector<int32_t> attackers, defenders;
            for (const CCountryTag& tag : war->GetAttackers()) attackers.push_back(tag.GetIndex());
            for (const CCountryTag& tag : war->GetDefenders()) defenders.push_back(tag.GetIndex());
            // The score is asked for the first attacker against the first defender, however many
            // countries fight on each side.
            const int32_t score = war->GetWarScore(war->GetAttackers().front(), war->GetDefenders().front());
            CTableLedgerRow row{TextCell(war->GetName()), CTableLedgerItem::CountryList(std::move(attackers)),
                                CTableLedgerItem::CountryList(std::move(defenders)),
                                CTableLedgerItem::Integer(score, {}, true)};
            // The place makes the key: the war at index 4 gets "4", which no other row has since
            // each place is listed once.
            model.AddRow(std::to_string(place), std::move(row), true);
        });
    });
    const SColumnRanges ranges = {{0, 200}, {200, 400}, {400, 600}, {600, 640}};
    // The default names no header in any language: the first column.
    FinishTablePage("War", HeaderBoxes(ranges), CellBoxes(ranges), false);
}
