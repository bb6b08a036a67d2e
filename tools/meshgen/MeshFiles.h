#pragma once
// The model files meshgen writes, as text in the .x format, made from
// arithmetic alone so that two runs on any machine give the same bytes
// (numbers in fixed notation, lines ending in CR LF):
//
// - gfx/models/crate.x: a unit cube about the origin, its top and bottom one
//   material and its four sides another, both naming crate_color.tga;
// - gfx/models/banner.x: a 2 x 1 quad in the xy plane facing -z, one
//   material naming text.tga;
// - gfx/models/swing.x: a strip 2 high standing on the origin, skinned to two
//   bones (the lower half to Bone0, the upper to Bone1, the middle row
//   shared), with the sets "idle" (still) and "swing" (Bone0 leans 60 degrees
//   about z at the half of its one second and comes back);
// - gfx/models/swing_extra.x: the same frames and one more set, "nod" (Bone1
//   leans 45 degrees about x at the half of its second).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SMeshGenFile {
    std::string path;  // below the data folder, with '/'
    std::string bytes;
};

// Every model file meshgen writes, in a fixed order.
std::vector<SMeshGenFile> MakeMeshFiles();

// The unit animations (".qmra" text, UnitAnimFiles.cpp), written after the
// models below gfx/anims/: for each of the sets "latingfx_2" and
// "northgfx_3" (a graphical culture and a sprite level) a soldier's
// "_idle", "_walk" and "_fire" (8 frames each; the fire has the locators
// "qmr_small_arms_fire_1" to "_6" at the muzzle and its effect start frame
// 3; all have "flag"), the ship "caravel" with "_idle" and "_walk" only, and
// the stand-in "dezoduvi_1_vuva" that any missing animation shows.
std::vector<SMeshGenFile> MakeUnitAnimFiles();

// The construction figures' still models below gfx/anims/ (one frame each,
// "_idle" only): "build", "build_colony", "build_army", "build_navy" and a
// missionary for each religion group of the sample world
// ("solarite_missionary", "wyldic_missionary").
std::vector<SMeshGenFile> MakeFigureAnimFiles();

// The marsh's map object, "reed.qmra" (UnitAnimFiles.cpp): one still frame of
// seven thin blades with seed heads, 0.6 across and under a unit tall,
// standing on the origin and drawn with the map objects' picture. Every
// generated world carries it (tools/worldgen).
std::string MakeReedModel();

// The pieces of plain models: a quad about its centre (u the viewer's right
// and v up as the face is seen from outside, half sides along them) of one
// of the model's colours.
struct SMeshGenQuad {
    std::array<float, 3> centre, normal, u, v;
    float halfU, halfV;
    int32_t material;
};

struct SMeshGenColour {
    std::string name;
    std::array<float, 4> rgba;
};

// A static model: one frame of the name holding one mesh of the quads, a
// material for each colour (no texture).
std::string MakeStaticModel(const std::string& frame, const std::vector<SMeshGenQuad>& quads,
                            const std::vector<SMeshGenColour>& colours);

// A file of frames only: each with its name, its matrix (row by row) and its
// children, in order.
struct SMeshGenFrame {
    std::string name;
    std::array<float, 16> matrix;
    std::vector<SMeshGenFrame> children;
};
std::string MakeFrameFile(const std::vector<SMeshGenFrame>& frames);

// The city view's scenes and models (CityViewFiles.cpp), below
// gfx/cityview/: for the graphical cultures latingfx and northgfx
// scenes/<culture>/positions.x (the sky, the ground, the cameras of the
// overview and of each building with their targets, generic houses (three
// for northgfx), two forts, the water's frame, the land in its place, a
// seaside frame and the modelling program's perspective camera, which get no
// object, and the sample world's buildings), each culture's own models in
// objects/<culture>/ and the shared ones in objects/common/.
std::vector<SMeshGenFile> MakeCityViewFiles();
