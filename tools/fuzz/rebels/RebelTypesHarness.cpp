/*
 * Reads fuzzed bytes as rebel types into a fresh database and tests the lookup by name, the
 * regiment split and the choice made for the provinces of a loaded world. The world lives in one
 * function-local object shared by starting, stopping, reading and seed making, so it must be
 * started before a read. A run loads the bytes, checks the result, then loads them a second time
 * and compares the names in order. The first broken promise is returned as text.
 */
#include "fuzz/rebels/RebelTypesHarness.h"

#include <memory>
#include <set>
#include <sstream>

#include "data/Reader.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"

namespace {

STinyFileFuzzWorld& RebelTypesFuzzWorld() {
    static STinyFileFuzzWorld world;
    return world;
}

std::vector<std::string> TypeNames(const CRebelTypeDatabase& types) {
    std::vector<std::string> names;
    // The second database of a run does not pass through CheckRebelTypes, so a null entry may come
    // here; it counts as an empty name.
    for (const CRebelType* type : types.GetEntries()) names.push_back(type ? type->GetName() : std::string());
    return names;
}

std::string CheckRebelTypes(const CRebelTypeDatabase& types) {
    // Types are compared by address, so a type of the same name from the world's own database does
    // not count as kept.
    std::set<const CRebelType*> kept(types.GetEntries().begin(), types.GetEntries().end());
    for (const CRebelType* type : types.GetEntries()) {
        if (!type) return "a null type was kept";
        // A name read twice names the type read last.
        if (!kept.count(types.Find(type->GetName()))) return "the name " + type->GetName() + " finds no type kept";
        for (const int32_t size : {1, 7, 1000}) {
            // The counts start at -1, so one that SplitRegiments leaves unset fails the check
            // below.
            int32_t infantry = -1, cavalry = -1, artillery = -1;
            CRebelManager::SplitRegiments(*type, size, infantry, cavalry, artillery);
            if (infantry < 0 || cavalry < 0 || artillery < 0 || infantry > size || cavalry > size || artillery > size)
                return "the type " + type->GetName() + " splits " + std::to_string(size) + " regiments into " +
                       std::to_string(infantry) + "/" + std::to_string(cavalry) + "/" + std::to_string(artillery);
            // Rounding up may raise more than asked: 3, 3 and 3 pass for a size of 7, while 2, 2
            // and 2 do not.
            if (infantry + cavalry + artillery < size)
                return "the type " + type->GetName() + " raises fewer than " + std::to_string(size) + " regiments";
        }
    }
    // Province 0 is left out, and so are provinces without an owner; a null choice is accepted.
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            const CProvince* province = map->GetMapProvince(id);
            if (!province || !province->HasOwner()) continue;
            const CRebelType* chosen = types.ChooseTypeFor(*province);
            // A province the rebels hold answers its faction's type, which is
            // the world's own; any other answer must be one of the read ones.
            if (chosen && !kept.count(chosen) && !province->GetControllerTag().IsRebels())
                return "province " + std::to_string(id) + " chose a type the file does not hold";
        }
    return {};
}

}  // namespace

bool StartRebelTypesFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    return RebelTypesFuzzWorld().Start(dataFolder, workFolder, "common/rebel_types.txt", error);
}

void StopRebelTypesFuzzWorld() { RebelTypesFuzzWorld().Stop(); }

std::string FuzzRebelTypesRead(const uint8_t* data, size_t size) {
    if (!RebelTypesFuzzWorld().world) return "the world is not started";
    CRebelTypeDatabase types;
    ReadFuzzBytes(data, size, false, [&types](CReader& reader) { types.Load(reader); });
    const std::string broken = CheckRebelTypes(types);
    if (!broken.empty()) return "input: " + broken;
    CRebelTypeDatabase again;
    ReadFuzzBytes(data, size, false, [&again](CReader& reader) { again.Load(reader); });
    if (TypeNames(again) != TypeNames(types)) return "reading the input twice kept different types";
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeRebelTypesSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const STinyFileFuzzWorld& fuzz = RebelTypesFuzzWorld();
    // With no sample text at hand, the hand-written seed stands alone.
    if (!fuzz.sample.empty()) seeds.emplace_back("sample-rebel-types.txt", fuzz.sample);
    // Puts a negative, an ordinary and a huge regiment weight side by side, then repeats the name
    // so that the lookup meets a duplicate, and ends inside two blocks that are never closed.
    seeds.emplace_back(
        "hand-keys.txt",
        "odd_rebels = {\r\n\tarea = nation\r\n\tgovernment = anti\r\n\tdefection = culture\r\n\tindependence = culture_group\r\n"
        "\tdefect_delay = -5\r\n\tinfantry = -2.5\r\n\tcavalry = 3.5\r\n\tartillery = 99999999.0\r\n\tgeneral = yes\r\n"
        "\tunknown_block = { spawn_chance = { factor = 1 } inner = { } }\r\n\tloose = 4\r\n"
        "\tspawn_chance = { factor = 1000 modifier = { factor = 0 } }\r\n"
        "\tmovement_evaluation = { factor = 1 }\r\n\tsiege_won_trigger = { }\r\n\tsiege_won_effect = { }\r\n"
        "\tcan_negotiate_trigger = { }\r\n\tcan_enforce_trigger = { }\r\n"
        "\tdemands_enforced_effect = { }\r\n\tdemands_description = \"x\"\r\n}\r\n"
        "odd_rebels = { area = all }\r\nplain = 3\r\n= { }\r\nopen = {\r\n\tarea = {\r\n");
    return seeds;
}
