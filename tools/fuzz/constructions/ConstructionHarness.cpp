/*
 * Feeds raw bytes to one owned province as construction rows, checks what the province kept, and
 * compares what it writes before and after a reread. A small persistent object stands in for the
 * province block in both directions: reading hands the construction keys to the province and skips
 * other keys, writing puts the province's list out again. The province is shared between inputs,
 * so its list is emptied before a read. The province, map and databases come from global getters,
 * so a world must be started before inputs are run or seeds are made.
 */
#include "fuzz/constructions/ConstructionHarness.h"

#include <filesystem>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "gui/TooltipData.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "kt7sim/Simulation.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/UnitType.h"

namespace {

// Owns the running world for the process; null before a start and after a stop. The reference lets
// the start move a world in and the stop reset it.
std::unique_ptr<CEconomySimulation>& ConstructionFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

// The province the blocks are read into: the first owned one.
CProvince* ConstructionFuzzProvince() {
    // Id 0 is passed over and the scan ends below the province count. The province is looked up
    // again on each call, so no pointer outlives a world that was stopped. Null means no map or no
    // owned province.
    const CMap* map = GetMap();
    if (!map) return nullptr;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id); province && province->HasOwner()) return province;
    return nullptr;
}

// A key missing from this list would be skipped by the row reader, and its blocks would never
// reach the province.
bool IsConstructionKey(int32_t keyId) {
    return keyId == KW_COLONY_CONSTRUCTION || keyId == KW_BUILDING_CONSTRUCTION || keyId == KW_MILITARY_CONSTRUCTION ||
           keyId == KW_MISSIONARY_CONSTRUCTION;
}

// The construction rows of a province block, read through the province.
class CConstructionRows : public CPersistent {
public:
    // Keeps a reference only, so the province must outlive this object.
    explicit CConstructionRows(CProvince& province) : m_province(province) {}
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (IsConstructionKey(keyId))
            m_province.ReadConstruction(reader, keyId);
        else
            reader.SkipBlock();
    }
    // The key written is the construction's own type, so a row comes back on the next read only if
    // IsConstructionKey accepts that type.
    void WriteMembers(CWriter& writer) const override {
        for (const CConstruction* construction : m_province.GetConstructions())
            writer.WriteObject(construction->GetType(), *construction);
    }

private:
    CProvince& m_province;
};

// Clearing first keeps rows of an earlier read out of the next written form; otherwise a round
// trip would compare the old and new rows together. `errors` is replaced, not added to.
void ReadConstructionBytes(CProvince& province, const void* data, size_t size, bool binary, std::string& errors) {
    province.DestroyConstructions();
    errors = ReadFuzzBytes(data, size, binary, [&province](CReader& reader) {
        CConstructionRows rows(province);
        rows.Read(reader);
    });
}

std::string WriteConstructionBytes(CProvince& province, bool binary) {
    CBlob output;
    {
        // The inner block ends the writer and its file before the blob is read, so nothing they
        // may still hold is missing from the result.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(CConstructionRows(province));
    }
    // The length is passed along because the binary form may hold zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// Stops at the first broken promise and returns its text; an empty string means that the list
// holds up. A construction that is none of the three cast kinds gets only the province and country
// checks.
std::string CheckConstructionPromises(const CProvince& province) {
    const CMap& map = *GetMap();
    for (const CConstruction* construction : province.GetConstructions()) {
        if (construction->GetProvince() != &province) return "a construction was kept for another province";
        if (const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction)) {
            if (!military->GetBuiltType() || !military->GetBuiltType()->IsValid())
                return "a military construction without a unit type was kept";
            if (military->GetUnitId().IsNull() || military->GetRegimentId().IsNull())
                return "a military construction with a null id was kept";
            // The mercenary province is optional, so null passes. A set one needs an id from 1 to
            // count - 1: with 5 provinces, 1 to 4 pass while 0 and 5 fail.
            const CProvince* mercenary = military->GetMercenaryProvince();
            if (mercenary && (mercenary->GetId() <= 0 || mercenary->GetId() >= map.GetProvinceCount()))
                return "a mercenary province outside the map was kept";
        } else if (const auto* building = dynamic_cast<const CBuildingConstruction*>(construction)) {
            if (!building->GetBuiltType() || !building->GetBuiltType()->IsValid())
                return "a building construction without a building was kept";
        } else if (const auto* colony = dynamic_cast<const CColonyConstruction*>(construction)) {
            // For a colony the built type is the province it comes from. Unlike the mercenary
            // province it is required, so null fails here.
            const CProvince* origin = colony->GetBuiltType();
            if (!origin || origin->GetId() <= 0 || origin->GetId() >= map.GetProvinceCount())
                return "a colony without an origin on the map was kept";
        }
        // Index 0 passes; only an index below it breaks the promise.
        if (construction->GetCountry().GetIndex() < 0) return "a construction of a negative country index was kept";
    }
    return {};
}

// Ten days of every kept construction, without completions (they would
// raise units and change the world for the next input), and its tooltip.
void RunConstructionDays(CProvince& province) {
    // A copy of the game date is moved on, so the world's own date stays put. The constructions
    // see the days from one to ten after it.
    CKT7Date day = GetCurrentGameDate();
    for (int32_t i = 0; i < 10; ++i) {
        day.AddDays(1);
        for (CConstruction* construction : province.GetConstructions()) {
            construction->DailyUpdate(day);
            construction->PostponeOneDay();
        }
    }
    // Asked after the ten days, so the tooltip is built from the state they leave behind. The text
    // itself is dropped; only building it matters.
    for (const CConstruction* construction : province.GetConstructions()) construction->GetTooltip(&province);
}

// Replaces the province's constructions with those read from `written`. Reader errors count as
// failures here because the bytes came from the writer, whereas FuzzConstructionForm leaves the
// errors of raw input unchecked.
std::string ConstructionRoundTrip(CProvince& province, const std::string& written, bool binary) {
    std::string errors;
    ReadConstructionBytes(province, written.data(), written.size(), binary, errors);
    if (!errors.empty())
        return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
    std::string broken = CheckConstructionPromises(province);
    if (!broken.empty()) return "the writer's output read back: " + broken;
    const std::string again = WriteConstructionBytes(province, binary);
    // The comparison is byte for byte, so a change in the order of rows or the spelling of a value
    // is reported as well as a lost row.
    if (again != written)
        return std::string(binary ? "binary" : "text") + " write, read, write differs:\n--- first ---\n" + written +
               "--- second ---\n" + again;
    return {};
}

std::string FuzzConstructionForm(const uint8_t* data, size_t size, bool binary) {
    CProvince* province = ConstructionFuzzProvince();
    if (!province) return "the world has no owned province";
    std::string errors;
    ReadConstructionBytes(*province, data, size, binary, errors);
    std::string broken = CheckConstructionPromises(*province);
    if (!broken.empty()) return std::string(binary ? "binary" : "text") + " input: " + broken;
    // Both forms are written whichever form the input had, so text input also exercises the binary
    // writer. They are taken before the ten days run, since those work on the same constructions
    // and could change what is written.
    const std::string text = WriteConstructionBytes(*province, false);
    const std::string bytes = WriteConstructionBytes(*province, true);
    RunConstructionDays(*province);
    std::string failure = ConstructionRoundTrip(*province, text, false);
    // The first round trip has already replaced the constructions, which does no harm because
    // `bytes` was taken earlier. A failure in text skips the binary trip and is the one returned.
    if (failure.empty()) failure = ConstructionRoundTrip(*province, bytes, true);
    province->DestroyConstructions();
    return failure;
}

}  // namespace

bool StartConstructionFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // An earlier world is ended before the new one starts, so after a failed start no world is
    // held.
    StopConstructionFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    ConstructionFuzzWorld() = std::move(world);
    return true;
}

void StopConstructionFuzzWorld() {
    // The province is looked up only while a world is held, and its constructions are destroyed
    // before that world goes. A stop without a start does nothing.
    if (CProvince* province = ConstructionFuzzWorld() ? ConstructionFuzzProvince() : nullptr)
        province->DestroyConstructions();
    ConstructionFuzzWorld().reset();
}

std::string FuzzConstructionBlock(const uint8_t* data, size_t size) {
    // The same bytes go through both readers, text first; the binary run is left out when the text
    // run fails.
    std::string failure = FuzzConstructionForm(data, size, false);
    if (!failure.empty()) return failure;
    return FuzzConstructionForm(data, size, true);
}

std::vector<std::pair<std::string, std::string>> MakeConstructionSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    CProvince* province = ConstructionFuzzProvince();
    const CMap* map = GetMap();
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    const auto& types = GetSubUnitDefinitionDatabase().GetEntries();
    // At least two buildings are needed because the seed below names building 1. If anything is
    // missing, the seed list comes back empty.
    if (!province || !map || !buildings || buildings->GetCount() < 2 || types.empty()) return seeds;
    const std::string tag = province->GetOwnerTag().GetText();
    const std::string here = std::to_string(province->GetId());
    // Valid ids end at count - 1, so the count itself is the nearest id off the map.
    const std::string outside = std::to_string(map->GetProvinceCount());
    const std::string type = types.front()->GetName();
    const std::string dates =
        "start_date = { year = 1450 month = 0 day = 1 } date = { year = 1450 month = 5 day = 1 } ";
    // Two military rows, with and without a mercenary province, cover both branches of that
    // optional field. The ids 7 to 10 differ, so no unit or regiment shares one.
    const std::string full = "military_construction = { " + dates + "country = \"" + tag + "\" type = \"" + type +
                             "\" unit = { id = 7 type = 43 } regiment = { id = 8 type = 43 } mercenary = " + here +
                             " }\r\n"
                             "military_construction = { " +
                             dates + "country = \"" + tag + "\" type = \"" + type +
                             "\" unit = { id = 9 type = 43 } regiment = { id = 10 type = 43 } }\r\n"
                             "building_construction = { " +
                             dates + "country = \"" + tag +
                             "\" building = 1 }\r\n"
                             "colony_construction = { " +
                             dates + "country = \"" + tag + "\" from = " + here +
                             " }\r\n"
                             "missionary_construction = { " +
                             dates + "country = \"" + tag + "\" }\r\n";
    std::string errors;
    // The hand-written text is only a way to fill the province: the seeds hold what the writer
    // makes of it, in both forms.
    ReadConstructionBytes(*province, full.data(), full.size(), false, errors);
    seeds.emplace_back("writer-full.txt", WriteConstructionBytes(*province, false));
    seeds.emplace_back("writer-full.bin", WriteConstructionBytes(*province, true));
    province->DestroyConstructions();
    // These rows go in as raw text, since a row dropped by the reader would be lost on the way
    // through the writer. They vary one cause at a time: an unknown unit type, missing ids, a
    // mercenary province off the map, odd building numbers, an unknown tag and a negative origin.
    seeds.emplace_back("hand-refused.txt",
                       "military_construction = { " + dates +
                           "type = \"nothing\" unit = { id = 1 type = 43 } "
                           "regiment = { id = 2 type = 43 } }\r\n"
                           "military_construction = { " +
                           dates + "type = \"" + type +
                           "\" }\r\n"
                           "military_construction = { " +
                           dates + "type = \"" + type +
                           "\" unit = { id = 1 type = 43 } regiment = { id = 2 type = 43 } mercenary = " + outside +
                           " }\r\n"
                           "building_construction = { " +
                           dates +
                           "building = 9999 }\r\n"
                           "building_construction = { " +
                           dates +
                           "building = -1 }\r\n"
                           "colony_construction = { " +
                           dates +
                           "country = \"QQQ\" from = 3 }\r\n"
                           "colony_construction = { " +
                           dates + "from = -7 }\r\n");
    // Here the shape of the values is wrong rather than their content: a number where a block
    // belongs, blocks where numbers belong, nested unknown keys and dates with only a year.
    seeds.emplace_back("hand-shapes.txt",
                       "missionary_construction = 4\r\n"
                       "building_construction = { date = 5 start_date = { year = { 1 } } building = { 1 } }\r\n"
                       "colony_construction = { mystery = { a = { b = 1 } } " +
                           dates +
                           "from = { 2 } }\r\n"
                           "missionary_construction = { " +
                           dates +
                           "country = { } extra = 3 }\r\n"
                           "missionary_construction = { start_date = { year = 1450 } date = { year = 1450 } }\r\n");
    return seeds;
}
