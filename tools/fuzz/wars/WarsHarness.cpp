/*
 * Each input is read as several kinds of saved object and also as a war's history file, in text
 * and in binary. For the objects, the table kWarsFuzzKinds says how to make, check and release
 * each kind, while ReadWarsKind and WarsRoundTrip do the common work of reading, writing and
 * comparing. FuzzWarFile instead applies dated entries through a combined history installed for
 * the occasion. The country table, the game state and the combined history are shared by the
 * process, so each step puts back what it changed, and the links left in country statuses are
 * checked once an object is gone.
 */
#include "fuzz/wars/WarsHarness.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "game/GraphStatistics.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "rules/KT7Date.h"

namespace {

// The stored pointer doubles as the sign that a world is started; running and making seeds both
// test it.
std::unique_ptr<CEconomySimulation>& WarsFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

std::string WriteWarsBytes(const CPersistent& object, bool binary) {
    CBlob output;
    {
        // The writer and its file end with this block, before the blob is copied out with its full
        // length, zero bytes included.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// Two countries of the table that are no rebels, natives or pirates.
std::pair<std::string, std::string> WarsFuzzTags() {
    std::vector<std::string> tags;
    CCountryDatabase* countries = GetCountryDatabase();
    // The list stays at two or fewer, and the loop below it fills up with \"---\", so both parts
    // of the pair exist even in a table with too few ordinary countries.
    for (int32_t index = 1; index < countries->GetCount() && tags.size() < 2; ++index)
        if (const CCountry* country = countries->GetCountryByIndex(index))
            if (country->GetTag().IsValid() && !country->GetTag().IsSpecial()) tags.push_back(country->GetTag().GetText());
    while (tags.size() < 2) tags.emplace_back("---");
    return {tags[0], tags[1]};
}

// No pair status of any country points at a war or marks comrades.
std::string CheckNoWarLinks() {
    // Run after an object has been destroyed: a status that still pointed at its war would then
    // hold a dangling pointer. The loop starts at 0, so entries that WarsFuzzTags passes over are
    // checked too.
    CCountryDatabase* countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries->GetCount(); ++index)
        if (const CCountry* country = countries->GetCountryByIndex(index))
            for (const auto& status : country->GetDiplomacyStatuses())
                if (status && (status->GetWar() || status->IsComradeInArms()))
                    return "a status still links a deleted war: " + country->GetTag().GetText();
    return {};
}

std::string CheckWarSides(const CWar& war) {
    // A tag must be valid and also lie inside the country table, as its index is used to find the
    // country.
    for (const auto* side : {&war.GetAttackers(), &war.GetDefenders()})
        for (const CCountryTag& tag : *side)
            if (!tag.IsValid() || tag.GetIndex() >= GetCountryDatabase()->GetCount())
                return "a side holds a tag naming no country";
    // One direction is enough: a country on both sides is found among the attackers.
    for (const CCountryTag& tag : war.GetAttackers())
        if (war.IsDefender(tag)) return "a country is on both sides";
    // Whatever was read, the leaders' scores stay within -100..100, each the
    // other's negation, and the tooltip and a name can be made.
    if (war.HasBothSides()) {
        // Leaders are asked for only when both sides have someone, since an input may leave a side
        // empty.
        const CCountryTag attacker = war.GetAttackerLeader();
        const CCountryTag defender = war.GetDefenderLeader();
        const int32_t score = war.GetWarScore(attacker, defender);
        if (score < -100 || score > 100) return "a war score outside -100..100";
        // If the attacker's leader stands at 25, the defender's must stand at exactly -25.
        if (war.GetWarScore(defender, attacker) != -score) return "the leaders' war scores are not each other's negation";
        // The texts are thrown away; making them is the test, once from each side.
        war.GetWarScoreTooltip(attacker, defender);
        war.GetWarScoreTooltip(defender, attacker);
    }
    return {};
}

std::string CheckWarRelations(const CDiplomacy& diplomacy) {
    for (const auto& relation : diplomacy.GetRelations()) {
        const CCountryTag& first = relation->GetFirst();
        const CCountryTag& second = relation->GetSecond();
        // An open market is the one relation a country may have with itself; for the others equal
        // indices are a failure.
        const bool itself = first.GetIndex() == second.GetIndex() && relation->GetType() != KW_OPEN_MARKET;
        if (!first.IsValid() || !second.IsValid() || itself) return "a relation without two different countries was kept";
    }
    return {};
}

// Each object of a kind: made, checked after reading, let go.
struct SWarsFuzzKind {
    const char* name;
    std::unique_ptr<CPersistent> (*make)();
    std::string (*check)(const CPersistent&);
    void (*release)(CPersistent&);
};

std::string NoWarsCheck(const CPersistent&) { return {}; }
void NoWarsRelease(CPersistent&) {}

// A record's value stays within its range whatever was read.
std::string CheckWarsRecord(const CPersistent& object) {
    // The raw number is compared with the limit, so no rounding can hide a value just outside it.
    // Both limits themselves are allowed.
    const int32_t value = static_cast<const CDiplomacyStatus&>(object).GetValue().GetRaw();
    if (value < -CDiplomacyStatus::kValueLimit || value > CDiplomacyStatus::kValueLimit)
        return "a record's value outside -200.000 .. 200.000 was kept";
    return {};
}

// Relations are the only kind with work to do on release: the list is cleared before the object is
// destroyed.
const SWarsFuzzKind kWarsFuzzKinds[] = {
    {"war", [] { return std::unique_ptr<CPersistent>(std::make_unique<CWar>()); },
     [](const CPersistent& object) { return CheckWarSides(static_cast<const CWar&>(object)); }, NoWarsRelease},
    {"battle", [] { return std::unique_ptr<CPersistent>(std::make_unique<CBattleResult>()); }, NoWarsCheck,
     NoWarsRelease},
    {"relations", [] { return std::unique_ptr<CPersistent>(std::make_unique<CDiplomacy>()); },
     [](const CPersistent& object) { return CheckWarRelations(static_cast<const CDiplomacy&>(object)); },
     [](CPersistent& object) { static_cast<CDiplomacy&>(object).Clear(); }},
    {"statistics", [] { return std::unique_ptr<CPersistent>(std::make_unique<CGraphStatistics>()); }, NoWarsCheck,
     NoWarsRelease},
    {"record", [] { return std::unique_ptr<CPersistent>(std::make_unique<CDiplomacyStatus>(CCountryTag())); },
     CheckWarsRecord, NoWarsRelease},
};

// Read, checked and let go; the written bytes come back through `written`.
std::string ReadWarsKind(const SWarsFuzzKind& kind, const void* data, size_t size, bool binary, std::string& errors,
                         std::string* text, std::string* bytes) {
    // The order matters: the object is checked and written while it is whole, then released and
    // destroyed, and only then are the countries searched for links to it. Writing goes on after a
    // failed check, and the caller drops the result.
    std::unique_ptr<CPersistent> object = kind.make();
    // Read errors go to the caller, who decides: raw input may have them, the writer's own output
    // may not.
    errors = ReadFuzzBytes(data, size, binary, [&object](CReader& reader) { object->Read(reader); });
    std::string broken = kind.check(*object);
    if (text) *text = WriteWarsBytes(*object, false);
    if (bytes) *bytes = WriteWarsBytes(*object, true);
    kind.release(*object);
    object.reset();
    // An earlier failure is kept, since it is closer to the cause than a leftover link.
    if (broken.empty()) broken = CheckNoWarLinks();
    return broken;
}

std::string WarsRoundTrip(const SWarsFuzzKind& kind, const std::string& written, bool binary) {
    std::string errors;
    std::string again;
    // Only the form under test is written again; the other pointer is null and skipped.
    std::string broken = ReadWarsKind(kind, written.data(), written.size(), binary, errors, binary ? nullptr : &again,
                                      binary ? &again : nullptr);
    if (!broken.empty()) return "the writer's output read: " + broken;
    // The input was made by the writer, so it must be read without a single complaint, and then
    // give the same bytes.
    if (!errors.empty()) return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
    if (again != written)
        return std::string(binary ? "binary" : "text") + " write, read, write differs:\n--- first ---\n" + written +
               "--- second ---\n" + again;
    return {};
}

// The input as a war's history file: applied forwards and back through the
// combined history, trimmed to a date, the war deleted.
std::string FuzzWarFile(const uint8_t* data, size_t size, bool binary) {
    // Kept here because the current game is taken away during the read and has to be put back.
    CGameState* game = GetGameState();
    // The history database's combined history goes back after the input.
    const std::shared_ptr<CWarHistory> installed = ShareCombinedWarHistory();
    // A fresh, empty history makes the later test possible: anything left in it must come from
    // this input's war.
    const auto owner = std::make_shared<CWarHistory>(nullptr);
    CWarHistory& combined = *owner;
    SetCombinedWarHistory(owner);
    std::string broken;
    {
        auto war = std::make_unique<CWar>();
        // Read as history files are, outside a game loaded from a save.
        SetGameState(nullptr);
        ReadFuzzBytes(data, size, binary, [&war](CReader& reader) { war->GetHistory().Read(reader); });
        // The game returns before the entries are applied and the sides are checked; only the read
        // runs without it.
        SetGameState(game);
        // The forward way has two steps, up to 2.1.1 and from there to 1500.1.1, while the way
        // back is a single step to the start. The sides are checked at both ends.
        const CKT7Date start("-1.1.1");
        const CKT7Date undated("2.1.1");
        const CKT7Date middle("1500.1.1");
        combined.ApplyBetween(start, undated);
        combined.ApplyBetween(undated, middle);
        // From here on failures are noted and not returned, so the code below still restores the
        // shared combined history.
        broken = CheckWarSides(*war);
        // The later date comes first, which takes the entries back instead of applying them.
        combined.ApplyBetween(middle, start);
        if (broken.empty()) broken = CheckWarSides(*war);
        // An entry at exactly 1500.1.1 may stay. Of the war-file seed, the one of 1450.3.1 may
        // stay, while those of 1500.5.1 and 1520.1.1 must be gone from both the war's own history
        // and the combined one.
        war->TrimHistoryToDate(middle);
        for (const auto& entry : combined.GetChildren())
            if (broken.empty() && entry->GetDate() > middle) broken = "the combined history keeps a trimmed entry";
        for (const auto& entry : war->GetHistory().GetChildren())
            if (broken.empty() && entry->GetDate() > middle) broken = "a trimmed history keeps a later entry";
        for (const CBattleResult* battle : war->GetBattles())
            if (broken.empty() && !battle) broken = "the battle list holds no result";
    }
    // The war ended with the block above and must have taken its entries out of the combined
    // history.
    if (broken.empty() && !combined.IsEmpty()) broken = "a deleted war's entries stay in the combined history";
    // Cleared and replaced whatever the outcome, so a failing input does not affect the next.
    combined.Clear();
    SetCombinedWarHistory(installed);
    if (broken.empty()) broken = CheckNoWarLinks();
    return broken.empty() ? broken : std::string(binary ? "binary" : "text") + " war file: " + broken;
}

}  // namespace

bool StartWarsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // The former world goes first, so the new one does not load beside it.
    StopWarsFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    // Save blocks give losses as counts: the game is one loaded from a save.
    CGameState* game = EnterLoadedFuzzGame(error);
    if (!game) return false;
    // Stored last, so FuzzWarBlocks takes the world as started only once the loaded game is there
    // too.
    WarsFuzzWorld() = std::move(world);
    return true;
}

void StopWarsFuzzWorld() {
    // Without a started world the game is left as it is. Otherwise the game is reset while the
    // world still exists, and the world goes after it.
    if (WarsFuzzWorld())
        if (CGameState* game = GetGameState()) {
            game->Reset();
            game->ResetObjectCounters();
        }
    WarsFuzzWorld().reset();
}

std::string FuzzWarBlocks(const uint8_t* data, size_t size) {
    if (!WarsFuzzWorld()) return "the world is not started";
    // The two loops try the input as each kind in each form, with a new object every time, so one
    // reading cannot colour the next.
    for (const bool binary : {false, true}) {
        for (const SWarsFuzzKind& kind : kWarsFuzzKinds) {
            std::string errors;
            std::string text;
            std::string bytes;
            std::string broken = ReadWarsKind(kind, data, size, binary, errors, &text, &bytes);
            // Whatever form the input had, both written forms make the round trip: a binary input
            // is also tried as text and the reverse.
            if (broken.empty()) broken = WarsRoundTrip(kind, text, false);
            if (broken.empty()) broken = WarsRoundTrip(kind, bytes, true);
            if (!broken.empty()) return std::string(kind.name) + (binary ? " (binary input): " : " (text input): ") + broken;
        }
        std::string broken = FuzzWarFile(data, size, binary);
        if (!broken.empty()) return broken;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeWarsSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    // The tags come from the country table and the dates from the game, so there is nothing to
    // make seeds from before the start.
    if (!WarsFuzzWorld()) return seeds;
    const auto [first, second] = WarsFuzzTags();
    // Shared by the war block and the war file below, so both carry a battle with land and sea
    // units on its two sides.
    const std::string battle = "battle = { name = \"Grey Moor\" location = 1 result = win attacker = { infantry = 12000 "
                               "cavalry = 4000 artillery = 3 losses = 25 } defender = { galley = 7 big_ship = 2 "
                               "light_ship = 1 transport = 5 losses = 10 } }";
    const std::string warText = "name = \"The Grey War\"\r\nhistory = {\r\n name = \"Grey\"\r\n add_attacker = \"" +
                                first + "\"\r\n add_defender = \"" + second + "\"\r\n 1450.3.1 = { " + battle +
                                " }\r\n 1452.1.1 = { rem_defender = \"" + second + "\" }\r\n}\r\nattacker = \"" + first +
                                "\"\r\ndefender = \"" + second + "\"\r\nsuccession = \"" + second +
                                "\"\r\nrevolutionary_war = yes\r\naction = { year = 1451 month = 2 day = 3 }\r\n";
    {
        // The war lives only in this block and is gone before the next objects are made.
        CWar war;
        ReadFuzzBytes(warText.data(), warText.size(), false, [&war](CReader& reader) { war.Read(reader); });
        seeds.emplace_back("writer-war.txt", WriteWarsBytes(war, false));
        seeds.emplace_back("writer-war.bin", WriteWarsBytes(war, true));
    }
    const std::string relationsText = "alliance = { first = \"" + first + "\" second = \"" + second +
                                      "\" start_date = \"1440.1.1\" }\r\nsubsidies = { first = \"" + second +
                                      "\" second = \"" + first + "\" amount = 2.5 duration = 12 }\r\n";
    {
        CDiplomacy diplomacy;
        ReadFuzzBytes(relationsText.data(), relationsText.size(), false,
                      [&diplomacy](CReader& reader) { diplomacy.Read(reader); });
        seeds.emplace_back("writer-relations.txt", WriteWarsBytes(diplomacy, false));
        // Clearing comes before the object ends, as the release step of the relations kind does
        // it.
        diplomacy.Clear();
    }
    {
        CGraphStatistics statistics;
        // One country gets two points and the other a negative value, so the seed covers a series
        // and a sign.
        statistics.AddPoint(first, 12, 1500);
        statistics.AddPoint(first, 13, 1501);
        statistics.AddPoint(second, -3, 1500);
        seeds.emplace_back("writer-statistics.txt", WriteWarsBytes(statistics, false));
        seeds.emplace_back("writer-statistics.bin", WriteWarsBytes(statistics, true));
    }
    // The dates lie on both sides of 1500.1.1, the date FuzzWarFile trims to, so there is
    // something to keep and something to remove.
    seeds.emplace_back("war-file.txt", "name = \"Grey\"\r\nadd_attacker = " + first + "\r\nadd_defender = " + second +
                                           "\r\n1450.3.1 = { " + battle + " }\r\n1500.5.1 = { rem_defender = " +
                                           second + " }\r\n1520.1.1 = { rem_attacker = " + first + " }\r\n");
    // Several entries contradict the rules on purpose: the same country attacks and defends, an
    // alliance joins a country with itself, and plain values stand where blocks belong. It also
    // holds unknown tags, a truce, an entry in year 0 and a year that is no number.
    seeds.emplace_back("hand-shapes.txt",
                       "add_attacker = XXX\r\nadd_defender = { " + first + " }\r\nattacker = \"---\"\r\ndefender = QQQ\r\n"
                       "attacker = \"" + first + "\"\r\ndefender = \"" + first + "\"\r\nhistory = 5\r\n"
                       "truce = { add_attacker = \"" + second + "\" }\r\n1450.1.1 = { battle = 3 battle = { location = "
                       "99999 result = { yes } attacker = { losses = { 1 } pikes = 2 } } }\r\n"
                       "0.1.1 = { name = \"Zero\" }\r\nalliance = { first = \"" + first + "\" second = \"" + first +
                       "\" }\r\n" + first + " = { 1 2 3 }\r\naction = { year = x }\r\n");
    // Every relation kind the list knows, and a country's record towards
    // another with every key.
    // (The casus belli starts today: one run out would not be kept.)
    const std::string pair = "first = \"" + first + "\" second = \"" + second + "\" start_date = \"" +
                             GetCurrentGameDate().ToString() + "\"";
    std::string kindsText;
    // These kinds need nothing beyond the pair and the start date, so one loop writes them all;
    // subsidies follow on their own because they also carry an amount and a duration.
    for (const char* kind : {"alliance", "royal_marriage", "trade_agreement", "guarantee", "warning", "union", "vassal",
                             "casus_belli", "open_market"})
        kindsText += std::string(kind) + " = { " + pair + " }\r\n";
    kindsText += "subsidies = { " + pair + " amount = 2.5 duration = 12 }\r\n";
    {
        CDiplomacy diplomacy;
        ReadFuzzBytes(kindsText.data(), kindsText.size(), false,
                      [&diplomacy](CReader& reader) { diplomacy.Read(reader); });
        seeds.emplace_back("writer-relation-kinds.txt", WriteWarsBytes(diplomacy, false));
        seeds.emplace_back("writer-relation-kinds.bin", WriteWarsBytes(diplomacy, true));
        diplomacy.Clear();
    }
    {
        // The record is filled through its setters and not read from text, so this seed depends on
        // the writer alone.
        CDiplomacyStatus record{CCountryTag()};
        record.SetValue(CFixedPoint(-37500));
        record.SetTrust(7);
        record.SetDistrust(3);
        record.SetTradeRefusal(true);
        record.SetMilitaryAccess(true);
        record.SetLastSendDiplomat(CKT7Date("1449.3.2"));
        record.SetLastWar(CKT7Date("1440.5.6"));
        seeds.emplace_back("writer-record.txt", WriteWarsBytes(record, false));
        seeds.emplace_back("writer-record.bin", WriteWarsBytes(record, true));
    }
    {
        // A war named as a declaration names it, with its leaders' battles.
        CWar war;
        war.AddAttacker(GetCountryDatabase()->FindTag(first));
        war.AddDefender(GetCountryDatabase()->FindTag(second));
        // The name is made after both sides are filled, so their countries are there to be used.
        war.GenerateName(false, false, false);
        auto result = std::make_unique<CBattleResult>();
        result->SetName("Grey Moor");
        // The attacker wins with 1000 losses against 3000, from 8000 men on each side, so the
        // result and the losses agree.
        result->SetAttackerWon(true);
        result->GetAttacker().SetCount(0, 8000);
        result->GetAttacker().SetLosses(1000);
        result->GetDefender().SetCount(0, 8000);
        result->GetDefender().SetLosses(3000);
        // The war takes over the result here; `result` is empty afterwards and must not be used
        // again.
        war.AddBattleResult(std::move(result), true);
        seeds.emplace_back("writer-named-war.txt", WriteWarsBytes(war, false));
        seeds.emplace_back("writer-named-war.bin", WriteWarsBytes(war, true));
    }
    return seeds;
}
