/*
 * Reads, writes and evaluates the record of a battle. The result handles its own keys and hands
 * the attacker and defender blocks to the two sides, which keep their counts in an array indexed
 * by category. One key table serves both reading and writing, so a category has the same name in
 * each direction. Sums and products run in 64 bits and are clamped when they become counts again.
 */
#include "military/BattleResult.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "system/Log.h"

namespace {

// The keys of the seven categories, by category number.
constexpr int32_t kBattleCategoryKeys[CBattleSide::kCategoryCount] = {
    KW_INFANTRY, KW_CAVALRY, KW_ARTILLERY, KW_BIG_SHIP, KW_LIGHT_SHIP, KW_GALLEY, KW_TRANSPORT};
// The order a side writes its counts in.
constexpr int32_t kBattleWriteOrder[CBattleSide::kCategoryCount] = {1, 5, 4, 3, 2, 0, 6};

int32_t BattleCategoryOfKey(int32_t keyId) {
    for (int32_t category = 0; category < CBattleSide::kCategoryCount; ++category)
        if (kBattleCategoryKeys[category] == keyId) return category;
    return -1;
}

int32_t ClampBattleCount(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// History files give losses as a percentage; a save gives the count.
bool BattleLossesArePercentages() {
    // Without a game state the data is taken for a history file, so losses are read as
    // percentages.
    const CGameState* game = GetGameState();
    return !game || !game->IsLoadedFromSave();
}

void LogUnknownBattleKey(CReader& reader, int32_t line) {
    LogLine(LOG_ERROR, "battleresult", line)
        << "Unknown statement " << reader.GetKeyToken().GetString() << " in battleresult.\n";
    // A block in its place is passed over whole: its entries are not ours.
    reader.SkipBlock();
}

}  // namespace

// --- a side ------------------------------------------------------------------------

int32_t CBattleSide::GetCount(int32_t category) const {
    return category >= 0 && category < kCategoryCount ? m_counts[static_cast<size_t>(category)] : 0;
}

void CBattleSide::SetCount(int32_t category, int32_t count) {
    if (category >= 0 && category < kCategoryCount) m_counts[static_cast<size_t>(category)] = count;
}

// Losses of 3000 out of 4000 + 12000 units give 3000 * 1000 / 16000 = 187, that is 0.187. The
// product is formed in 64 bits because losses above about 2.1 million would overflow 32. A total
// below 1 returns early, which also avoids dividing by zero.
CFixedPoint CBattleSide::GetLossFraction() const {
    int64_t total = 0;
    for (int32_t count : m_counts) total += count;
    if (total < 1) return CFixedPoint();
    return CFixedPoint(ClampBattleCount(static_cast<int64_t>(m_losses) * 1000 / total));
}

void CBattleSide::Swap(CBattleSide& other) {
    std::swap(m_counts, other.m_counts);
    std::swap(m_losses, other.m_losses);
}

int32_t CBattleSide::LossesFromPercentage(int64_t total, int64_t percent) {
    // For a total of 12345 and 7 percent, one hundredth is 123450 thousandths, the product is
    // 864150 and the result is 864. The divisions cut at each step, so reordering them could
    // change the count.
    const int64_t hundredth = total * 1000 * 10 / 1000;
    const int64_t product = percent * 1000 * hundredth / 1000;
    return ClampBattleCount(product / 1000);
}

void CBattleSide::WriteMembers(CWriter& writer) const {
    // Counts of 0 or less are not written, and a freshly made side that reads the block back has 0
    // there already.
    for (int32_t category : kBattleWriteOrder)
        if (GetCount(category) > 0) writer.WriteInt(kBattleCategoryKeys[category], GetCount(category));
    writer.WriteInt(KW_LOSSES, m_losses);
}

void CBattleSide::ReadToken(CReader& reader, int32_t keyId) {
    if (const int32_t category = BattleCategoryOfKey(keyId); category >= 0) {
        int32_t count = 0;
        if (reader.ReadInt(count)) SetCount(category, count);
        return;
    }
    if (keyId != KW_LOSSES) {
        LogUnknownBattleKey(reader, 96);
        return;
    }
    int32_t losses = 0;
    if (!reader.ReadInt(losses)) return;
    if (BattleLossesArePercentages()) {
        // The percentage applies to the counts read so far, so in a history file the losses have
        // to stand after the unit counts. The converted number is stored, not the percentage.
        int64_t total = 0;
        for (int32_t count : m_counts) total += count;
        losses = LossesFromPercentage(total, losses);
    }
    m_losses = losses;
}

// --- the result ----------------------------------------------------------------------

void CBattleResult::SetLocation(CProvince* province) {
    m_location = province;
    m_hasLocation = true;
}

// Turns the outcome over together with the sides, so the same army remains the winner. Name and
// location stay, and a second call restores the first state.
void CBattleResult::SwapSides() {
    m_attackerWon = !m_attackerWon;
    m_attacker.Swap(m_defender);
}

void CBattleResult::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteKeyword(KW_RESULT, m_attackerWon ? KW_YES : KW_NO);
    writer.WriteObject(KW_ATTACKER, m_attacker);
    writer.WriteObject(KW_DEFENDER, m_defender);
}

void CBattleResult::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: {
            std::string name;
            if (reader.ReadString(name)) m_name = name;
            return;
        }
        case KW_LOCATION: {
            // A value that is no number names province 0, as an id no
            // province has does.
            int32_t id = 0;
            reader.ReadInt(id);
            m_location = GetProvince(id);
            m_hasLocation = true;
            return;
        }
        case KW_RESULT: {
            const CToken& value = reader.GetValueToken();
            // A block in place of the value is skipped whole, so that its entries are not taken
            // for keys of the battle.
            if (value.IsType(TOKEN_OPEN_BRACE)) {
                reader.SkipBlock();
                return;
            }
            // The answer may come as a keyword token or as plain text. Other values, "no" among
            // them, leave the flag as it was, which is false in a new result.
            if (value.IsType(KW_YES) || value.IsType(KW_WIN) || value.GetView() == "yes" || value.GetView() == "win")
                m_attackerWon = true;
            return;
        }
        case KW_ATTACKER:
        case KW_DEFENDER: {
            CBattleSide& side = keyId == KW_ATTACKER ? m_attacker : m_defender;
            // A side has to be a block; a plain value is reported and the side keeps what it had.
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return;
            }
            side.Read(reader);
            return;
        }
        default: LogUnknownBattleKey(reader, 141); return;
    }
}
