// The city view's scenes and models (meshgen/MeshFiles.h): plain coloured
// boxes, and the placement files' frames. Positions below are the scene's
// (x right, y up, z away from the overview's camera); the files hold them
// mirrored in depth, as the city view reads them back.
#include <array>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

namespace {

using CColour = std::array<float, 4>;

struct SBox {
    std::array<float, 3> centre;
    std::array<float, 3> half;
    int32_t material;
};

// A box's six faces, outwards.
void AddBox(std::vector<SMeshGenQuad>& quads, const SBox& box) {
    const auto& c = box.centre;
    const auto& h = box.half;
    struct SFace {
        std::array<float, 3> normal, u, v;
        float halfU, halfV;
    };
    const SFace faces[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, h[0], h[2]},   {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, h[0], h[2]},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h[2], h[1]},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, h[2], h[1]},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, h[0], h[1]},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, h[0], h[1]},
    };
    for (const SFace& face : faces) {
        const std::array<float, 3> centre = {c[0] + face.normal[0] * h[0], c[1] + face.normal[1] * h[1],
                                             c[2] + face.normal[2] * h[2]};
        quads.push_back({centre, face.normal, face.u, face.v, face.halfU, face.halfV, box.material});
    }
}

// Boxes standing on the ground, the first colour the walls, the second the roof.
std::string Boxes(const std::string& frame, const std::vector<SBox>& boxes, const std::vector<SMeshGenColour>& colours) {
    std::vector<SMeshGenQuad> quads;
    for (const SBox& box : boxes) AddBox(quads, box);
    return MakeStaticModel(frame, quads, colours);
}

// A house of walls and a wider, flatter roof, w x h x d.
std::string House(const std::string& frame, float w, float h, float d, const CColour& walls, const CColour& roof) {
    return Boxes(frame, {{{0, h / 2, 0}, {w / 2, h / 2, d / 2}, 0}, {{0, h + h / 6, 0}, {w / 2 + 3, h / 6, d / 2 + 3}, 1}},
                 {{"Walls", walls}, {"Roof", roof}});
}

// A flat square of ground, facing up, at the height.
std::string Ground(const std::string& frame, float half, float height, const CColour& colour) {
    return MakeStaticModel(frame, {{{0, height, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, half, half, 0}},
                           {{"Ground", colour}});
}

struct SPlace {
    std::string name;
    float x, y, z;
};

// The file's matrix of a scene position: a translation, its depth mirrored.
std::array<float, 16> FileMatrix(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, -z, 1};
}

// The game's buildings: each stands in the frame of its name followed by
// "_0" (its model is named by the name's first word), and its camera and
// target frames carry its whole name.
struct SBuilding {
    std::string name;
    float x, z;
};

const std::vector<SBuilding>& Buildings() {
    static const std::vector<SBuilding> buildings = {
        {"granary_hall", -220, -60}, {"harbour_quay", 330, 300}, {"grand_chancery", 20, 120},
        {"toll_house", -120, 260},   {"royal_mint", 200, -80},   {"weaving_mill", -330, 330},
    };
    return buildings;
}

std::string Positions(const std::vector<std::array<float, 2>>& houses) {
    std::vector<SMeshGenFrame> children;
    auto add = [&](const std::string& name, float x, float y, float z) {
        children.push_back({name, FileMatrix(x, y, z), {}});
    };
    add("skybox_0", 0, 0, 0);
    add("groundPlane_transform", 0, 0, 0);
    add("ground_0", 0, 0, 0);
    // The overview stands where the view starts and looks down at the
    // town's middle, so that the buildings fill the upper part of the
    // picture that the province panel leaves uncovered and picks in.
    add("camera_main", 47.4f, 180.997f, -820);
    add("target_main", 47.4f, 0, 0);
    for (const SBuilding& building : Buildings()) {
        add(building.name + "_0", building.x, 0, building.z);
        add("camera_" + building.name, building.x, 110, building.z - 260);
        add("target_" + building.name, building.x, 35, building.z);
    }
    for (size_t i = 0; i < houses.size(); ++i)
        add("generichouse_" + std::to_string(i), houses[i][0], 0, houses[i][1]);
    add("fort_0", -480, 0, 150);
    add("fort_1", 500, 0, 120);
    add("water_0", 250, 1, 650);
    add("antiwater_0", 250, 0, 650);
    add("seaside_0", 250, 0, 450);
    return MakeFrameFile({{"SCENE_ROOT", FileMatrix(0, 0, 0), children}, {"persp", FileMatrix(900, 900, -900), {}}});
}

const CColour kSky = {0.55f, 0.72f, 0.92f, 1.0f};

}  // namespace

std::vector<SMeshGenFile> MakeCityViewFiles() {
    const std::string scenes = "gfx/cityview/scenes/";
    const std::string objects = "gfx/cityview/objects/";
    const std::vector<std::array<float, 2>> latinHouses = {
        {-380, -170}, {-300, -150}, {-60, -180}, {80, -160}, {330, -170}, {420, -140},
        {-420, 480},  {-230, 500},  {-40, 470},  {150, 490}, {340, 520},  {500, 460},
    };
    const std::vector<std::array<float, 2>> northHouses = {{-330, -170}, {100, -170}, {400, 480}};
    const CColour stone = {0.62f, 0.6f, 0.56f, 1.0f};
    const CColour timber = {0.45f, 0.3f, 0.18f, 1.0f};
    return {
        {scenes + "latingfx/positions.x", Positions(latinHouses)},
        {scenes + "northgfx/positions.x", Positions(northHouses)},
        // Each culture's own look of some kinds.
        {objects + "latingfx/generichouse.x",
         House("generichouse", 34, 30, 30, {0.93f, 0.9f, 0.82f, 1}, {0.72f, 0.25f, 0.16f, 1})},
        {objects + "latingfx/grand.x",
         Boxes("grand", {{{0, 40, 0}, {55, 40, 40}, 0}, {{0, 100, 0}, {22, 20, 22}, 1}},
               {{"Walls", {0.95f, 0.94f, 0.9f, 1}}, {"Dome", {0.55f, 0.6f, 0.68f, 1}}})},
        {objects + "northgfx/generichouse.x",
         House("generichouse", 40, 26, 28, timber, {0.25f, 0.2f, 0.16f, 1})},
        {objects + "northgfx/granary.x", House("granary", 80, 50, 50, timber, {0.3f, 0.26f, 0.2f, 1})},
        // The kinds every culture shares.
        {objects + "common/skybox.x",
         Boxes("skybox", {{{0, 0, 0}, {2800, 2800, 2800}, 0}}, {{"Sky", kSky}})},
        {objects + "common/ground.x", Ground("ground", 2600, 0, {0.42f, 0.52f, 0.28f, 1})},
        {objects + "common/antiwater.x", Ground("antiwater", 300, 0.5f, {0.78f, 0.72f, 0.5f, 1})},
        {objects + "common/generichouse.x", House("generichouse", 34, 30, 30, stone, {0.4f, 0.3f, 0.25f, 1})},
        {objects + "common/fort.x",
         Boxes("fort", {{{0, 30, 0}, {60, 30, 60}, 0}, {{0, 75, 0}, {20, 15, 20}, 0}}, {{"Walls", stone}})},
        {objects + "common/granary.x", House("granary", 80, 50, 50, {0.85f, 0.75f, 0.45f, 1}, {0.6f, 0.4f, 0.2f, 1})},
        {objects + "common/harbour.x",
         Boxes("harbour", {{{0, 15, 0}, {60, 15, 30}, 0}, {{0, 2, -60}, {15, 2, 40}, 1}},
               {{"Store", {0.55f, 0.4f, 0.25f, 1}}, {"Pier", timber}})},
        {objects + "common/grand.x", House("grand", 100, 70, 70, {0.9f, 0.88f, 0.8f, 1}, {0.35f, 0.35f, 0.4f, 1})},
        {objects + "common/toll.x", House("toll", 40, 45, 40, {0.8f, 0.7f, 0.55f, 1}, {0.5f, 0.2f, 0.15f, 1})},
        {objects + "common/royal.x", House("royal", 70, 70, 70, {0.9f, 0.8f, 0.35f, 1}, {0.6f, 0.5f, 0.2f, 1})},
        // The view's two water planes (interface/map.gfx), not frames of a scene.
        {objects + "common/waterplane.x", Ground("waterplane", 300, 0, {0.16f, 0.34f, 0.52f, 0.85f})},
        {objects + "common/waterplane2.x", Ground("waterplane2", 300, 0, {0.45f, 0.62f, 0.78f, 0.35f})},
        {objects + "common/weaving.x", House("weaving", 120, 55, 80, {0.7f, 0.35f, 0.25f, 1}, {0.35f, 0.3f, 0.3f, 1})},
    };
}
