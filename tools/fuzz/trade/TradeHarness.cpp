/*
 * Raw bytes are read into a trade management, checked against the loaded map and written in both
 * forms, and each form is then read and written once more for comparison. The one world held by
 * TradeFuzzWorld supplies that map, so StartTradeFuzzWorld has to succeed before a block is run or
 * seeds are made. Failures travel as text, an empty string meaning success, and the first one ends
 * the run. Reading a centre ties it to a province of the shared map, so one management is gone
 * before the next block is read.
 */
#include "fuzz/trade/TradeHarness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "kt7sim/Simulation.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"

namespace {

// The world of the process: the simulation's start of the tiny world.
std::unique_ptr<CEconomySimulation>& TradeFuzzWorld() {
    // Empty on the first call and handed out by reference, so that starting can move a world in
    // and stopping can reset it.
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

std::unique_ptr<CTradeManagement> ReadTradeBytes(const void* data, size_t size, bool binary, std::string& errors) {
    auto trade = std::make_unique<CTradeManagement>();
    // Read errors are handed back beside the object, not instead of it: the caller gets whatever
    // was read even when the input was malformed.
    errors = ReadFuzzBytes(data, size, binary, [&trade](CReader& reader) { trade->Read(reader); });
    return trade;
}

std::string WriteTradeBytes(const CTradeManagement& trade, bool binary) {
    CBlob output;
    {
        // The writer and its memory file end with this block, before the blob they were given is
        // copied out below.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(trade);
    }
    // The explicit length keeps zero bytes, which the binary form may hold; a copy up to a
    // terminator would cut it short.
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// What the reader promises of any block it read.
std::string CheckTradeReadPromises(const CTradeManagement& trade) {
    const CMap& map = *GetMap();
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    // One flag for each province id finds a second centre at the same place without comparing the
    // centres pairwise.
    std::vector<bool> taken(static_cast<size_t>(map.GetProvinceCount()), false);
    for (const auto& centre : trade.GetCentersOfTrade()) {
        const CProvince* location = centre->GetLocation();
        if (!location) return "a centre without a location was kept";
        const int32_t id = location->GetId();
        // The range test comes first, since only an id below the province count may be looked up
        // and used as an index into `taken`. With 10 provinces, 9 passes and 10 is refused. The
        // lookup then shows that the pointer is the map's own province and not another object with
        // the same id.
        if (id <= 0 || id >= map.GetProvinceCount() || map.GetMapProvince(id) != location)
            return "a centre at " + std::to_string(id) + " was kept";
        if (taken[static_cast<size_t>(id)]) return "two centres at " + std::to_string(id) + " were kept";
        taken[static_cast<size_t>(id)] = true;
        // The link has to run both ways: the centre names the province, and the province must name
        // this very centre.
        if (location->GetCenterOfTrade() != centre.get())
            return "the location " + std::to_string(id) + " does not trade in its own centre";
        // Both ends are allowed: with 6 places the levels 0 and 6 would pass, -1 and 7 would not.
        if (centre->GetTotalMerchants() < 0 || centre->GetTotalMerchants() > places)
            return "the centre at " + std::to_string(id) + " kept the level " + std::to_string(centre->GetTotalMerchants());
        for (int32_t index = 0; index < centre->GetRecordCount(); ++index) {
            const CCoTMerchant& record = *centre->GetMerchantRecord(index);
            if (record.GetMerchantCount() < 0 || record.GetMerchantCount() > places)
                return "a record at " + std::to_string(id) + " kept the level " +
                       std::to_string(record.GetMerchantCount());
        }
    }
    for (const CProvince* province : trade.GetStagnated())
        if (!province || province->GetId() <= 0 || province->GetId() >= map.GetProvinceCount())
            return "a stagnated location outside the map was kept";
    return {};
}

// Read in one form, each management gone before the next is read (a read
// centre takes its location from whatever centre held it).
std::string TradeRoundTrip(const std::string& written, bool binary) {
    std::string errors;
    std::string again;
    {
        const std::unique_ptr<CTradeManagement> trade = ReadTradeBytes(written.data(), written.size(), binary, errors);
        // These bytes come from the writer, so one read error is already a failure here, unlike in
        // FuzzTradeForm, where the input may be malformed.
        if (!errors.empty()) return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
        std::string broken = CheckTradeReadPromises(*trade);
        if (!broken.empty()) return "the writer's output read back: " + broken;
        again = WriteTradeBytes(*trade, binary);
    }
    if (again != written)
        return std::string(binary ? "binary" : "text") + " write, read, write differs:\n--- first ---\n" + written +
               "--- second ---\n" + again;
    return {};
}

std::string FuzzTradeForm(const uint8_t* data, size_t size, bool binary) {
    std::string errors;
    std::string text;
    std::string bytes;
    {
        const std::unique_ptr<CTradeManagement> trade = ReadTradeBytes(data, size, binary, errors);
        // The read errors are not looked at, because arbitrary input is expected to raise them;
        // whatever was kept must still hold the promises.
        std::string broken = CheckTradeReadPromises(*trade);
        if (!broken.empty()) return std::string(binary ? "binary" : "text") + " input: " + broken;
        // Both forms are taken from the same object, which ends with this block before either of
        // them is read again.
        text = WriteTradeBytes(*trade, false);
        bytes = WriteTradeBytes(*trade, true);
    }
    std::string failure = TradeRoundTrip(text, false);
    if (!failure.empty()) return failure;
    return TradeRoundTrip(bytes, true);
}

// The first owned provinces of the world, in id order, up to `count`.
std::vector<const CProvince*> TradeSeedProvinces(size_t count) {
    std::vector<const CProvince*> found;
    const CMap& map = *GetMap();
    // Counting starts at 1 because CheckTradeReadPromises accepts no centre at 0.
    for (int32_t id = 1; id < map.GetProvinceCount() && found.size() < count; ++id)
        if (const CProvince* province = map.GetMapProvince(id); province && province->HasOwner()) found.push_back(province);
    return found;
}

}  // namespace

bool StartTradeFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // The old world goes before the new one loads, so a failed start leaves none behind.
    StopTradeFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    // The blocks read are the only centres.
    world->GetTrade()->Clear();
    TradeFuzzWorld() = std::move(world);
    return true;
}

void StopTradeFuzzWorld() { TradeFuzzWorld().reset(); }

std::string FuzzTradeBlock(const uint8_t* data, size_t size) {
    // The same bytes are tried in both forms, whichever they were made for.
    std::string failure = FuzzTradeForm(data, size, false);
    if (!failure.empty()) return failure;
    return FuzzTradeForm(data, size, true);
}

std::vector<std::pair<std::string, std::string>> MakeTradeSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const std::vector<const CProvince*> owned = TradeSeedProvinces(3);
    // The texts below need three different provinces, two for centres and one stagnated, so a
    // world with fewer owned ones gives no seeds.
    if (owned.size() < 3) return seeds;
    const CMap& map = *GetMap();
    const std::string a = std::to_string(owned[0]->GetId());
    const std::string b = std::to_string(owned[1]->GetId());
    const std::string c = std::to_string(owned[2]->GetId());
    const std::string tagA = owned[0]->GetOwnerTag().GetText();
    const std::string tagB = owned[1]->GetOwnerTag().GetText();
    // Ids end one below the count, so the count itself is the smallest id beyond the map.
    const std::string outside = std::to_string(map.GetProvinceCount());

    // Every member in use, read and written by the game's own code.
    const std::string full =
        "cot = { location = " + a + " stagnation = 1.250 value = 310.000 level = 4 " + tagA +
        " = { level = 3 value = 41.200 enroute = { date = \"1450.7.2\" } enroute = { date = \"1451.1.1\" } priority = 1 } " +
        tagB + " = { level = 1 value = 2.500 } }\r\n"
        "cot = { location = " + b + " stagnation = -0.020 value = 12.345 level = 5 " + tagB +
        " = { level = 5 priority = 2 } }\r\n"
        "stagnated = " + c + "\r\n";
    std::string errors;
    std::string text;
    std::string bytes;
    {
        const std::unique_ptr<CTradeManagement> trade = ReadTradeBytes(full.data(), full.size(), false, errors);
        text = WriteTradeBytes(*trade, false);
        bytes = WriteTradeBytes(*trade, true);
    }
    seeds.emplace_back("writer-empty.txt", WriteTradeBytes(CTradeManagement(), false));
    seeds.emplace_back("writer-empty.bin", WriteTradeBytes(CTradeManagement(), true));
    seeds.emplace_back("writer-full.txt", text);
    seeds.emplace_back("writer-full.bin", bytes);

    // What a save from elsewhere may claim: centres at no place, at place 0,
    // beyond the map or twice at one place, levels out of bounds, values
    // where blocks belong and the reverse, unknown keys with blocks.
    seeds.emplace_back("hand-refused.txt",
                       "cot = { location = 0 level = 2 }\r\n"
                       "cot = { level = 2 }\r\n"
                       "cot = { location = " + outside + " }\r\n"
                       "cot = { location = -4 }\r\n"
                       "cot = { location = " + a + " }\r\n"
                       "cot = { location = " + a + " level = 3 }\r\n"
                       "stagnated = 0\r\n"
                       "stagnated = " + outside + "\r\n"
                       "stagnated = -1\r\n");
    // The levels lie above, below and at the top of the signed 32-bit range, and one date has a
    // negative year, month 13 and day 40.
    seeds.emplace_back("hand-levels.txt",
                       "cot = { location = " + b + " level = 99 " + tagA + " = { level = -3 priority = 40 } " + tagB +
                           " = { level = 2147483647 enroute = { } enroute = { date = \"-5.13.40\" } } }\r\n");
    // The second centre gives `location` twice, first as a block and then as a plain id, so a
    // usable value follows a malformed one.
    seeds.emplace_back("hand-shapes.txt",
                       "cot = 7\r\n"
                       "stagnated = { " + c + " }\r\n"
                       "mystery = { a = { b = 1 } c = 2 }\r\n"
                       "cot = { location = { 3 } mystery = { x = { y = 1 } } " + tagA + " = 4 XYZ = { level = 1 } "
                       "location = " + c + " " + tagB + " = { enroute = 5 value = { 1 } level = 1 } }\r\n"
                       "stagnated = " + a + "\r\n");
    return seeds;
}
