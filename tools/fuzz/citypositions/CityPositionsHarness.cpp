/*
 * Reads the input twice, directly with ReadTextXFile and through CCityScenePositions, and requires
 * the same verdict from both before looking at the frames. After a failed read the frame list is
 * known to be empty, so the loop does nothing and the input passes.
 */
#include "fuzz/citypositions/CityPositionsHarness.h"

#include <set>
#include <string_view>
#include <vector>

#include "mapview/CityScenePositions.h"

std::string FuzzCityPositions(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<SXDataObject> objects;
    std::string error;
    const bool read = ReadTextXFile(text, objects, error);
    if (!read && (!objects.empty() || error.empty())) return "a failed read kept objects or gave no reason";
    CCityScenePositions positions;
    if (positions.Read(text) != read) return "the walk and the reader disagree";
    if (!read && (!positions.GetFrameNames().empty() || positions.GetMatrixCount() != 0))
        return "a failed file left frames";
    std::set<std::string> seen;
    for (const std::string& name : positions.GetFrameNames()) {
        CCityScenePositions::CMatrix matrix{};
        if (!positions.GetMatrix(name, matrix)) return "a listed frame has no matrix";
        if (!seen.insert(name).second) return "a frame is listed twice";
        if (!CCityScenePositions::IsObjectFrameName(name)) return "a frame without an object is listed";
    }
    // Fewer names than matrices are accepted; more cannot be right, as the names are distinct and
    // each has one.
    if (positions.GetFrameNames().size() > positions.GetMatrixCount()) return "more frames than matrices";
    return {};
}
