/*
 * Judges the province ids of a colonial bonus list against the map that lies beside it.
 * CheckMapProvinceList first lets ReadMapShape fetch the province count and the sea ids, then
 * walks the provinces blocks and returns its findings in file order. Without a usable map only the
 * form of an id and its lower bound are judged.
 */
#include "kt7data/MapLists.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/Conversions.h"
#include "kt7data/DataIo.h"

namespace {

std::string MapListLower(std::string text) {
    ToLower(text);
    return text;
}

bool MapListIsKey(const SDataNode& node, const char* key) {
    return node.hasKey && MapListLower(node.key.text) == key;
}

// A whole number of at most nine digits (no sign); -1 for anything else.
int64_t MapListId(const std::string& text) {
    // Nine digits stay below 1,000,000,000, so stoll cannot overflow and throw. "0042" gives 42;
    // "-5", "12a" and an empty text give -1.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return -1;
    return std::stoll(text);
}

// The map's size and sea provinces, read from "default.map" beside the list;
// false when there is none to read.
bool ReadMapShape(const std::filesystem::path& folder, int64_t& maxProvinces, std::vector<int64_t>& seas) {
    const std::filesystem::path file = folder / "default.map";
    // With an error_code a failed lookup answers false instead of throwing, so a missing map is an
    // ordinary case.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const SDataRead read = ReadTextFile(file.generic_string());
    if (!read.opened) return false;
    maxProvinces = -1;
    for (const SDataNode& entry : read.tree.GetEntries()) {
        if (MapListIsKey(entry, "max_provinces") && !entry.isBlock) maxProvinces = MapListId(entry.value.text);
        // Several sea_starts blocks add up, while a repeated max_provinces replaces the earlier
        // one. An item that is no plain number goes in as -1, which does no harm: ids below 1 are
        // rejected before the seas are searched.
        if (MapListIsKey(entry, "sea_starts") && entry.isBlock)
            for (const SDataNode& item : entry.children)
                if (!item.hasKey && !item.isBlock) seas.push_back(MapListId(item.value.text));
    }
    // The seas may be partly filled even when this is false, so the caller must look at the result
    // before using them.
    return maxProvinces > 0;
}

}  // namespace

bool IsMapProvinceListFileName(const std::string& name) { return MapListLower(name) == "colonial_bonus.txt"; }

std::vector<SDanglingReference> CheckMapProvinceList(const std::string& path, const CDataTree& tree) {
    int64_t maxProvinces = -1;
    std::vector<int64_t> seas;
    const bool shaped = ReadMapShape(std::filesystem::path(path).parent_path(), maxProvinces, seas);
    std::vector<SDanglingReference> bad;
    for (const SDataNode& entry : tree.GetEntries()) {
        if (!MapListIsKey(entry, "provinces")) continue;
        if (!entry.isBlock) {
            bad.push_back(SDanglingReference{path, entry.line, "province list expected", entry.value.text});
            continue;
        }
        for (const SDataNode& item : entry.children) {
            if (item.hasKey || item.isBlock) {
                bad.push_back(SDanglingReference{path, item.line, "province id expected", item.key.text});
                continue;
            }
            const int64_t id = MapListId(item.value.text);
            const char* message = nullptr;
            // With max_provinces = 100 the ids 1 to 99 pass and 100 is outside. The -1 that
            // MapListId gives for malformed text is caught here too.
            if (id < 1 || (shaped && id >= maxProvinces))
                message = "province id outside the map";
            else if (shaped && std::find(seas.begin(), seas.end(), id) != seas.end())
                message = "province id of a sea province";
            if (message) bad.push_back(SDanglingReference{path, item.line, message, item.value.text});
        }
    }
    return bad;
}
