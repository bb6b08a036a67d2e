// The rows that tie users to launched games, and the ladder rows of their
// players: entered at the launch, counted when a result is reported. These
// tables are the same whatever game the server serves.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/Conversions.h"
#include "metaserver/LadderCalculator.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerExecutions.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// Both functions below read this row by position: 1 started, 2 finnished, 3 won, 4 lost, 5 draw. A
// change to the table's column order must be followed there. The column name user is quoted
// because it is a reserved word in SQL.
const char* const kSelectLadderRow = "SELECT * FROM marlowick_ladder WHERE \"user\" = ?;";

}  // namespace

// Replaces the game's member rows with its present players and, for a ladder game, creates or
// raises each one's ladder row. Trouble with the member rows is only logged, while a failed ladder
// query returns false, and CLaunch then sends no launch answer. Rows written before such a failure
// stay.
bool EnterPlayersInGame(const CMetaGameInfo& game, int32_t id) {
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return false;
    const char* const removeMembers = "DELETE FROM users_in_marlowickgames WHERE game = ?;";
    try {
        // The old rows go first, so launching the same game again does not keep players who have
        // left it. If this fails, the new rows are still entered.
        application->GetDatabase().Query(removeMembers, id);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to remove users from game.";
        KT7_LOG(LOG_METASERVER) << removeMembers;
    }
    // A copy: nothing below may change the record's list, but the loop must
    // not depend on that.
    const std::vector<std::string> players = game.GetPlayers();
    for (const std::string& name : players) {
        const CMetaServerUser* user = application->FindUser(name);
        // The user id comes from the logged-in user, so a player who is not logged in gets neither
        // a member row nor a ladder count. The others are still entered.
        if (!user) {
            KT7_LOG(LOG_METASERVER) << "Player " << name << " of game " << id << " is not logged in: not entered";
            continue;
        }
        const uint32_t uid = user->GetId();
        try {
            application->GetDatabase().Query("INSERT INTO users_in_marlowickgames values (?,?);", uid, id);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to store user in game. User allready in.";
        }
        if (!game.IsLadder()) continue;
        CQueryResult row;
        try {
            row = application->GetDatabase().Query(kSelectLadderRow, uid);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to access ladder_table";
            KT7_LOG(LOG_METASERVER) << "Query: " << kSelectLadderRow;
            return false;
        }
        // A first ladder game creates the row with this start already counted: started 1, the four
        // other counts 0 and a score of 1000. Hence the continue, which keeps the update below
        // from counting it again.
        if (row.IsEmpty()) {
            try {
                application->GetDatabase().Query("INSERT INTO marlowick_ladder VALUES (?,1,0,0,0,0,1000);", uid);
            } catch (const CDatabaseException&) {
                KT7_LOG(LOG_METASERVER) << "Failed to access ladder_table";
                return false;
            }
            continue;
        }
        // The sum is made in 64 bits because adding 1 to 2147483647 would overflow an int32_t.
        // Here it gives 2147483648, which is cut back to 2147483647.
        const int64_t started = std::min<int64_t>(int64_t{StringToInt(row.GetValue(0, 1))} + 1, INT32_MAX);
        try {
            application->GetDatabase().Query("UPDATE marlowick_ladder SET started = ? WHERE \"user\" = ?;", started, uid);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to enter user " << name << " in game " << id;
            return false;
        }
    }
    return true;
}

// Works from the member rows that EnterPlayersInGame stored, not from the users now logged in, so
// a player who has since left is still counted. A failed query ends the work: members already
// updated keep their new counts and no calculator is added.
void RecordGameResult(int32_t id, const std::string& winner, const std::vector<std::string>& drawers) {
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return;
    // In the order of the users' ids, so that every store lists the losers
    // and drawers alike.
    const char* const selectMembers =
        "SELECT id,username FROM users, users_in_marlowickgames WHERE users_in_marlowickgames.\"user\" = users.id AND "
        "users_in_marlowickgames.game = ? ORDER BY users.id;";
    CQueryResult members;
    try {
        members = application->GetDatabase().Query(selectMembers, id);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed find users.";
        KT7_LOG(LOG_METASERVER) << "Query: " << selectMembers;
        return;
    }
    CMetaServerDatabase& database = application->GetDatabase();
    // Stays kNoWinner when the winner's name matches no member, as in a game that was only drawn.
    uint32_t winnerId = CLadderCalculator::kNoWinner;
    std::vector<uint32_t> losers;
    std::vector<uint32_t> drawn;
    for (size_t i = 0; i < members.GetRowCount(); ++i) {
        const uint32_t uid = static_cast<uint32_t>(StringToInt(members.GetValue(i, 0)));
        const std::string& name = members.GetValue(i, 1);
        CQueryResult row;
        try {
            row = database.Query(kSelectLadderRow, uid);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to access ladder_table";
            return;
        }
        // Counted in 64 bits: a count at the top of the range stays there.
        const int64_t finished = int64_t{StringToInt(row.GetValue(0, 2))} + 1;
        int64_t won = StringToInt(row.GetValue(0, 3));
        int64_t lost = StringToInt(row.GetValue(0, 4));
        int64_t draw = StringToInt(row.GetValue(0, 5));
        // Each member counts as a loser until named otherwise. With members a, b and c, winner a
        // and drawer b, a gets a win, b a draw and c, whom the report does not name, a loss.
        bool loser = true;
        if (name == winner) {
            ++won;
            loser = false;
            winnerId = uid;
        }
        for (const std::string& drawer : drawers) {
            if (drawer != name) continue;
            ++draw;
            loser = false;
            drawn.push_back(uid);
        }
        if (loser) {
            ++lost;
            losers.push_back(uid);
        }
        // Draw comes before lost here, unlike in the table, so the arguments below must keep this
        // statement's order.
        const char* const update =
            "UPDATE marlowick_ladder SET finnished = ?, won = ?, draw = ?, lost = ? WHERE \"user\" = ?;";
        try {
            database.Query(update, std::min<int64_t>(finished, INT32_MAX), std::min<int64_t>(won, INT32_MAX),
                           std::min<int64_t>(draw, INT32_MAX), std::min<int64_t>(lost, INT32_MAX), uid);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to enter user " << name << " in game " << id;
            KT7_LOG(LOG_METASERVER) << "Query: " << update;
            return;
        }
    }
    // The loop writes only counts and leaves the score column alone. The ids gathered there go to
    // the calculator, which is handed over to the application, and this point is reached only when
    // all members were updated.
    application->AddLadderCalculator(std::make_unique<CLadderCalculator>(winnerId, losers, drawn));
}
