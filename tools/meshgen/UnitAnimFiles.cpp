// The sample world's unit animations (meshgen/MeshFiles.h, MakeUnitAnimFiles):
// morph animations in the data-file language, every frame a whole mesh of
// boxes. Only exactly rounded arithmetic (+, -, x, /, square roots) makes
// the numbers, so every machine writes the same bytes.
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

namespace {

using SVec = std::array<float, 3>;

// Four decimals, whatever the locale; never "-0.0000".
std::string Num(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    std::string out(text, result.ptr);
    if (out == "-0.0000") out = "0.0000";
    return out;
}

// A part's placement in one frame: a turn about the x axis through a pivot
// (given by its sine; the cosine follows), then a shift.
struct SPlace {
    float sine = 0.0f;
    SVec pivot{0, 0, 0};
    SVec shift{0, 0, 0};
};

SVec Place(const SVec& p, const SPlace& place) {
    const float c = __builtin_sqrtf(1.0f - place.sine * place.sine);
    const float y = p[1] - place.pivot[1], z = p[2] - place.pivot[2];
    return {p[0] + place.shift[0], place.pivot[1] + c * y - place.sine * z + place.shift[1],
            place.pivot[2] + place.sine * y + c * z + place.shift[2]};
}

SVec Turn(const SVec& n, float sine) {
    const float c = __builtin_sqrtf(1.0f - sine * sine);
    return {n[0], c * n[1] - sine * n[2], sine * n[1] + c * n[2]};
}

// A box between two corners, drawn with one rectangle of the texture (in
// the picture's own coordinates, top left 0, 0).
struct SBox {
    SVec low;
    SVec high;
    std::array<float, 4> area;  // u0, v0, u1, v1
};

struct SMesh {
    std::vector<float> vertices;  // nine values a vertex
    std::vector<int> indices;
};

void AddBox(SMesh& mesh, const SBox& box, const SPlace& place) {
    // Each face: its normal and its four corners, counter-clockwise seen from outside.
    struct SFace {
        SVec normal;
        std::array<std::array<int, 3>, 4> corners;  // 0 low, 1 high per axis
    };
    static const SFace faces[6] = {
        {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
        {{0, 0, 1}, {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}}},
        {{-1, 0, 0}, {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}}},
        {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}},
        {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}},
        {{0, -1, 0}, {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}},
    };
    const float us[4] = {box.area[0], box.area[0], box.area[2], box.area[2]};
    const float vs[4] = {box.area[3], box.area[1], box.area[1], box.area[3]};
    for (const SFace& face : faces) {
        const int first = int(mesh.vertices.size() / 9);
        const SVec normal = Turn(face.normal, place.sine);
        for (int i = 0; i < 4; ++i) {
            SVec corner;
            for (int axis = 0; axis < 3; ++axis)
                corner[size_t(axis)] = face.corners[size_t(i)][size_t(axis)] ? box.high[size_t(axis)] : box.low[size_t(axis)];
            const SVec p = Place(corner, place);
            // The file's v runs from the picture's bottom; drawing turns it round.
            const float vertex[9] = {p[0], p[1], p[2], 1.0f, normal[0], normal[1], normal[2], us[i], 1.0f - vs[i]};
            mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 9);
        }
        for (int index : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(first + index);
    }
}

struct SLocator {
    std::string name;
    SVec at;
};

struct SFrame {
    SMesh mesh;
    std::vector<SLocator> locators;
};

// Lines ending in CR LF.
void Line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

std::string AnimationText(const std::string& comment, float speed, int effectStart, const std::string& texture,
                          const std::vector<SFrame>& frames) {
    std::string out;
    Line(out, "# " + comment);
    Line(out, "version = 1.0000");
    Line(out, "versionName = \"ostrevaine\"");
    Line(out, "speed = " + Num(speed));
    if (effectStart > 0) Line(out, "EffectStartFrame = " + std::to_string(effectStart));
    Line(out, "textureFile = \"" + texture + "\"");
    Line(out, "frames = " + std::to_string(frames.size()));
    for (const SFrame& frame : frames) {
        Line(out, "frame = {");
        Line(out, "    noOfTriangles = " + std::to_string(frame.mesh.indices.size() / 3));
        Line(out, "    noOfVertices = " + std::to_string(frame.mesh.vertices.size() / 9));
        Line(out, "    stance = 0");
        Line(out, "    indices = {");
        for (size_t i = 0; i < frame.mesh.indices.size(); i += 6) {
            std::string row = "       ";
            for (size_t j = i; j < i + 6 && j < frame.mesh.indices.size(); ++j)
                row += " " + std::to_string(frame.mesh.indices[j]);
            Line(out, row);
        }
        Line(out, "    }");
        Line(out, "    vertices = {");
        for (size_t i = 0; i < frame.mesh.vertices.size(); i += 9) {
            std::string row = "       ";
            for (size_t j = i; j < i + 9; ++j) row += " " + Num(frame.mesh.vertices[j]);
            Line(out, row);
        }
        Line(out, "    }");
        for (const SLocator& locator : frame.locators) {
            Line(out, "    locatorname = \"" + locator.name + "\"");
            Line(out, "    locatormatrix = { 1.0000 0.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 0.0000 "
                      "1.0000 0.0000 " +
                          Num(locator.at[0]) + " " + Num(locator.at[1]) + " " + Num(locator.at[2]) + " 1.0000 }");
        }
        Line(out, "}");
    }
    return out;
}

constexpr int kFrames = 8;
// One swing forwards and back over the eight frames (sines).
constexpr float kSwing[kFrames] = {0.0f, 0.25f, 0.375f, 0.25f, 0.0f, -0.25f, -0.375f, -0.25f};
// A rise and fall over the eight frames.
constexpr float kBob[kFrames] = {0.0f, 0.03125f, 0.0625f, 0.03125f, 0.0f, 0.03125f, 0.0625f, 0.03125f};
// The gun's kick on firing: back at frame 3, then easing forwards.
constexpr float kKick[kFrames] = {0.0f, 0.0f, 0.0f, -0.25f, -0.1875f, -0.125f, -0.0625f, 0.0f};

// The picture's four quarters: uniform (top left), trousers (top right),
// face (bottom left), gun (bottom right).
constexpr std::array<float, 4> kUniform{0.0f, 0.0f, 0.5f, 0.5f};
constexpr std::array<float, 4> kTrousers{0.5f, 0.0f, 1.0f, 0.5f};
constexpr std::array<float, 4> kFace{0.0f, 0.5f, 0.5f, 1.0f};
constexpr std::array<float, 4> kGun{0.5f, 0.5f, 1.0f, 1.0f};

enum class EMotion { Idle, Walk, Fire };

// A soldier two units tall, facing +z, the gun held along the middle line
// (x = 0) so that drawing's mirror leaves the muzzle where its locators are.
// `tall` gives the northern set its high helmet.
std::vector<SFrame> SoldierFrames(EMotion motion, bool tall) {
    std::vector<SFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        SFrame frame;
        const float bob = motion == EMotion::Idle ? kBob[f] * 0.5f : motion == EMotion::Walk ? kBob[f] : 0.0f;
        const float swing = motion == EMotion::Walk ? kSwing[f] : 0.0f;
        const float kick = motion == EMotion::Fire ? kKick[f] : 0.0f;
        const SPlace body{0.0f, {0, 0, 0}, {0, bob, 0}};
        AddBox(frame.mesh, {{-0.35f, 0.95f, -0.2f}, {0.35f, 1.75f, 0.2f}, kUniform}, body);
        AddBox(frame.mesh, {{-0.2f, 1.75f, -0.2f}, {0.2f, tall ? 2.35f : 2.1f, 0.2f}, kFace}, body);
        AddBox(frame.mesh, {{-0.3f, 0.0f, -0.12f}, {-0.05f, 0.95f, 0.12f}, kTrousers},
               {swing, {0, 0.95f, 0}, {0, bob, 0}});
        AddBox(frame.mesh, {{0.05f, 0.0f, -0.12f}, {0.3f, 0.95f, 0.12f}, kTrousers},
               {-swing, {0, 0.95f, 0}, {0, bob, 0}});
        AddBox(frame.mesh, {{-0.06f, 1.3f, 0.2f}, {0.06f, 1.42f, 1.3f}, kGun}, {0.0f, {0, 0, 0}, {0, bob, kick}});
        if (motion == EMotion::Fire)
            for (int i = 1; i <= 6; ++i)
                frame.locators.push_back({"qmr_small_arms_fire_" + std::to_string(i),
                                          {0.0f, 1.36f + bob, 1.3f + kick + 0.0625f * float(i - 1)}});
        frame.locators.push_back({"flag", {0.0f, 2.6f + bob, 0.0f}});
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A ship four units long along z: hull, mast and sail, rising and falling
// on the swell (faster under way).
std::vector<SFrame> ShipFrames(bool underWay) {
    std::vector<SFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        SFrame frame;
        const float bob = kBob[f] * (underWay ? 2.0f : 1.0f);
        const SPlace place{kSwing[f] * (underWay ? 0.125f : 0.0625f), {0, 0, 0}, {0, bob, 0}};
        AddBox(frame.mesh, {{-0.6f, 0.0f, -2.0f}, {0.6f, 0.6f, 2.0f}, kGun}, place);
        AddBox(frame.mesh, {{-0.08f, 0.6f, -0.08f}, {0.08f, 3.4f, 0.08f}, kTrousers}, place);
        AddBox(frame.mesh, {{-1.0f, 1.4f, 0.1f}, {1.0f, 3.0f, 0.16f}, kUniform}, place);
        frame.locators.push_back({"flag", {0.0f, 3.6f + bob, 0.0f}});
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The stand-in for any missing animation: a plain post with a cap, its
// locators where a soldier's are.
std::vector<SFrame> FallbackFrames() {
    std::vector<SFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        SFrame frame;
        const SPlace place{0.0f, {0, 0, 0}, {0, kBob[f] * 0.5f, 0}};
        AddBox(frame.mesh, {{-0.3f, 0.0f, -0.3f}, {0.3f, 1.8f, 0.3f}, kUniform}, place);
        AddBox(frame.mesh, {{-0.2f, 1.8f, -0.2f}, {0.2f, 2.2f, 0.2f}, kFace}, place);
        for (int i = 1; i <= 6; ++i)
            frame.locators.push_back(
                {"qmr_small_arms_fire_" + std::to_string(i), {0.0f, 1.36f, 0.4f + 0.0625f * float(i - 1)}});
        frame.locators.push_back({"flag", {0.0f, 2.6f, 0.0f}});
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A warship at anchor, its guns run out: the ship's frames with the gun
// locators "qmr_small_arms_fire_1" to "_6" along its two sides, the odd ones
// to port and the even ones to starboard, front to back.
std::vector<SFrame> WarshipFireFrames() {
    std::vector<SFrame> frames = ShipFrames(false);
    for (int f = 0; f < kFrames; ++f)
        for (int i = 1; i <= 6; ++i) {
            const float side = i % 2 ? -0.7f : 0.7f;
            const float along = 1.2f - 0.8f * float((i - 1) / 2);
            frames[size_t(f)].locators.insert(frames[size_t(f)].locators.begin() + (i - 1),
                                              {"qmr_small_arms_fire_" + std::to_string(i), {side, 0.5f + kBob[f], along}});
        }
    return frames;
}

// A siege camp: a cannon on its carriage before a tent; firing, the barrel
// kicks back and the locator "qmr_cannon_locator_1" marks the muzzle.
std::vector<SFrame> SiegeFrames(EMotion motion) {
    std::vector<SFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        SFrame frame;
        const float kick = motion == EMotion::Fire ? kKick[f] : 0.0f;
        const float roll = motion == EMotion::Walk ? kBob[f] : 0.0f;
        AddBox(frame.mesh, {{-1.6f, 0.0f, -2.0f}, {-0.2f, 1.4f, -0.8f}, kUniform}, {});
        AddBox(frame.mesh, {{-1.4f, 1.4f, -1.8f}, {-0.4f, 1.8f, -1.0f}, kUniform}, {});
        AddBox(frame.mesh, {{0.1f, 0.0f, -0.5f}, {0.9f, 0.4f, 0.5f}, kTrousers}, {0.0f, {0, 0, 0}, {0, roll, 0}});
        AddBox(frame.mesh, {{0.35f, 0.4f, -0.6f + kick}, {0.65f, 0.7f, 1.2f + kick}, kGun},
               {0.0f, {0, 0, 0}, {0, roll, 0}});
        if (motion == EMotion::Fire)
            frame.locators.push_back({"qmr_cannon_locator_1", {0.5f, 0.55f, 1.25f + kick}});
        frame.locators.push_back({"flag", {-0.9f, 2.2f, -1.4f}});
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A settler on the way: a figure in a smock with a bundle on its back,
// stepping as a soldier marches.
std::vector<SFrame> ColonistFrames(EMotion motion) {
    std::vector<SFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        SFrame frame;
        const float bob = motion == EMotion::Walk ? kBob[f] : kBob[f] * 0.5f;
        const float swing = motion == EMotion::Walk ? kSwing[f] : 0.0f;
        const SPlace body{0.0f, {0, 0, 0}, {0, bob, 0}};
        AddBox(frame.mesh, {{-0.35f, 0.85f, -0.2f}, {0.35f, 1.7f, 0.2f}, kTrousers}, body);
        AddBox(frame.mesh, {{-0.2f, 1.7f, -0.2f}, {0.2f, 2.05f, 0.2f}, kFace}, body);
        AddBox(frame.mesh, {{-0.3f, 1.0f, -0.6f}, {0.3f, 1.6f, -0.2f}, kGun}, body);
        AddBox(frame.mesh, {{-0.3f, 0.0f, -0.12f}, {-0.05f, 0.85f, 0.12f}, kUniform}, {swing, {0, 0.85f, 0}, {0, bob, 0}});
        AddBox(frame.mesh, {{0.05f, 0.0f, -0.12f}, {0.3f, 0.85f, 0.12f}, kUniform}, {-swing, {0, 0.85f, 0}, {0, bob, 0}});
        frame.locators.push_back({"flag", {0.0f, 2.4f + bob, 0.0f}});
        frames.push_back(std::move(frame));
    }
    return frames;
}

// --- The provinces' map objects: one still frame each, below gfx/models/ ---

std::vector<SFrame> StillModel(const std::vector<SBox>& boxes) {
    SFrame frame;
    for (const SBox& box : boxes) AddBox(frame.mesh, box, {});
    return {frame};
}

// A house of the given width and depth with its roof, its front at z.
void AddHouse(std::vector<SBox>& boxes, float x, float z, float width, float height) {
    boxes.push_back({{x - width, 0.0f, z - width}, {x + width, height, z + width}, kTrousers});
    boxes.push_back({{x - width * 0.8f, height, z - width * 0.8f}, {x + width * 0.8f, height + width, z + width * 0.8f},
                     kGun});
}

// A town: more houses the larger it is, behind a wall the higher the
// stronger its fort; `tall` houses for the northern and hill cultures.
std::vector<SBox> CityBoxes(int size, int fort, bool tall) {
    std::vector<SBox> boxes;
    const float h = tall ? 1.0f : 0.7f;
    static constexpr float kSpots[9][2] = {{0.0f, 0.0f},   {-0.9f, 0.5f}, {0.9f, -0.4f},
                                           {-0.6f, -0.9f}, {0.7f, 0.9f},  {0.0f, -1.2f},
                                           {-1.2f, -0.3f}, {1.2f, 0.3f},  {0.1f, 1.2f}};
    const int houses = size == 1 ? 3 : size == 2 ? 6 : 9;
    for (int i = 0; i < houses; ++i) AddHouse(boxes, kSpots[i][0], kSpots[i][1], 0.3f, h + 0.1f * float(i % 3));
    const float wall = 0.2f + 0.3f * float(fort);
    const float r = 1.8f;
    boxes.push_back({{-r, 0.0f, -r}, {r, wall, -r + 0.15f}, kFace});
    boxes.push_back({{-r, 0.0f, r - 0.15f}, {r, wall, r}, kFace});
    boxes.push_back({{-r, 0.0f, -r}, {-r + 0.15f, wall, r}, kFace});
    boxes.push_back({{r - 0.15f, 0.0f, -r}, {r, wall, r}, kFace});
    return boxes;
}

// A jetty into the water with a crane for the shipyard and a ship moored
// alongside while one lies in port.
std::vector<SBox> HarbourBoxes(bool shipyard, bool ships) {
    std::vector<SBox> boxes = {{{-0.3f, 0.0f, -1.5f}, {0.3f, 0.2f, 1.5f}, kTrousers},
                               {{-1.2f, 0.0f, 1.2f}, {1.2f, 0.2f, 1.6f}, kTrousers},
                               {{-0.25f, -0.6f, -1.4f}, {-0.15f, 0.0f, -1.3f}, kGun},
                               {{0.15f, -0.6f, -1.4f}, {0.25f, 0.0f, -1.3f}, kGun}};
    if (shipyard) {
        boxes.push_back({{0.9f, 0.2f, 1.3f}, {1.05f, 2.2f, 1.45f}, kGun});
        boxes.push_back({{0.2f, 2.0f, 1.3f}, {1.05f, 2.15f, 1.45f}, kGun});
    }
    if (ships) {
        boxes.push_back({{0.5f, 0.0f, -1.2f}, {1.1f, 0.5f, 0.8f}, kGun});
        boxes.push_back({{0.75f, 0.5f, -0.3f}, {0.85f, 2.2f, -0.2f}, kTrousers});
        boxes.push_back({{0.45f, 1.0f, -0.25f}, {1.15f, 2.0f, -0.2f}, kUniform});
    }
    return boxes;
}

}  // namespace

std::vector<SMeshGenFile> MakeUnitAnimFiles() {
    std::vector<SMeshGenFile> files;
    struct SSet {
        const char* name;
        bool tall;
    };
    // The sets the sample world's countries and natives field: the two first
    // with pictures of their own, the others drawn with the first's
    // (southern cultures) or the second's (northern and upland ones).
    const SSet sets[] = {{"latingfx_2", false},  {"northgfx_3", true},  {"latingfx_1", false}, {"steppegfx_1", false},
                         {"coastgfx_1", false},  {"coastgfx_2", false}, {"northgfx_1", true},  {"northgfx_2", true},
                         {"hillgfx_1", true},    {"hillgfx_2", true},   {"plainsgfx_1", true}};
    for (const SSet& set : sets) {
        const std::string base = set.name;
        const std::string texture = set.tall ? "gfx/anims/northgfx_3.tga" : "gfx/anims/latingfx_2.tga";
        files.push_back({"gfx/anims/" + base + "_idle.qmra",
                         AnimationText(base + " standing", 4.0f, 0, texture, SoldierFrames(EMotion::Idle, set.tall))});
        files.push_back({"gfx/anims/" + base + "_walk.qmra",
                         AnimationText(base + " marching", 8.0f, 0, texture, SoldierFrames(EMotion::Walk, set.tall))});
        files.push_back({"gfx/anims/" + base + "_fire.qmra",
                         AnimationText(base + " firing", 8.0f, 3, texture, SoldierFrames(EMotion::Fire, set.tall))});
    }
    // The ship has no firing animation of its own: the fallback stands in.
    files.push_back({"gfx/anims/caravel_idle.qmra",
                     AnimationText("caravel at anchor", 2.0f, 0, "gfx/anims/caravel.tga", ShipFrames(false))});
    files.push_back({"gfx/anims/caravel_walk.qmra",
                     AnimationText("caravel under way", 4.0f, 0, "gfx/anims/caravel.tga", ShipFrames(true))});
    files.push_back({"gfx/anims/dezoduvi_1_vuva.qmra",
                     AnimationText("the stand-in model", 4.0f, 3, "gfx/anims/dezoduvi_1_vuva.tga", FallbackFrames())});
    // The other hulls, like the caravel without guns of their own; the
    // carrack, the warship, runs out its guns when it fires.
    const std::string hull = "gfx/anims/caravel.tga";
    for (const char* ship : {"cog", "cog_transport", "coastal_galley", "carrack"}) {
        const std::string base = ship;
        files.push_back({"gfx/anims/" + base + "_idle.qmra", AnimationText(base + " at anchor", 2.0f, 0, hull, ShipFrames(false))});
        files.push_back({"gfx/anims/" + base + "_walk.qmra", AnimationText(base + " under way", 4.0f, 0, hull, ShipFrames(true))});
    }
    files.push_back({"gfx/anims/carrack_fire.qmra", AnimationText("carrack firing", 8.0f, 3, hull, WarshipFireFrames())});
    const std::string camp = "gfx/anims/latingfx_2.tga";
    files.push_back({"gfx/anims/seige_idle.qmra", AnimationText("siege camp", 4.0f, 0, camp, SiegeFrames(EMotion::Idle))});
    files.push_back({"gfx/anims/seige_walk.qmra", AnimationText("siege camp moving", 4.0f, 0, camp, SiegeFrames(EMotion::Walk))});
    files.push_back({"gfx/anims/seige_fire.qmra", AnimationText("siege camp firing", 8.0f, 3, camp, SiegeFrames(EMotion::Fire))});
    files.push_back({"gfx/anims/colonist_idle.qmra", AnimationText("colonist resting", 4.0f, 0, camp, ColonistFrames(EMotion::Idle))});
    files.push_back({"gfx/anims/colonist_walk.qmra", AnimationText("colonist walking", 8.0f, 0, camp, ColonistFrames(EMotion::Walk))});

    // The provinces' map objects, drawn with the first soldiers' picture.
    auto still = [&](const std::string& name, const std::string& comment, const std::vector<SBox>& boxes) {
        files.push_back({"gfx/models/" + name + ".qmra", AnimationText(comment, 1.0f, 0, camp, StillModel(boxes))});
    };
    for (int size = 1; size <= 3; ++size)
        for (int fort = 1; fort <= 3; ++fort)
            still("latingfx_city_" + std::to_string(size) + "_" + std::to_string(fort),
                  "a town of size " + std::to_string(size) + " and fort " + std::to_string(fort),
                  CityBoxes(size, fort, false));
    for (const char* culture : {"northgfx", "steppegfx", "plainsgfx", "hillgfx", "coastgfx"}) {
        const bool tall = std::string(culture) == "northgfx" || std::string(culture) == "hillgfx";
        still(std::string(culture) + "_city_1_1", std::string(culture) + " town", CityBoxes(1, 1, tall));
    }
    for (const char* culture : {"latingfx", "northgfx", "steppegfx", "plainsgfx", "hillgfx", "coastgfx"}) {
        std::vector<SBox> colony;
        AddHouse(colony, 0.0f, 0.0f, 0.35f, 0.6f);
        AddHouse(colony, 0.8f, 0.4f, 0.25f, 0.5f);
        colony.push_back({{-0.9f, 0.0f, -0.9f}, {-0.8f, 1.6f, -0.8f}, kGun});
        still(std::string(culture) + "_colony_1", std::string(culture) + " colony", colony);
    }
    still("capital", "the capital's keep",
          {{{-0.4f, 0.0f, -0.4f}, {0.4f, 3.0f, 0.4f}, kFace},
           {{-0.5f, 3.0f, -0.5f}, {0.5f, 3.3f, 0.5f}, kGun},
           {{-0.05f, 3.3f, -0.05f}, {0.05f, 4.3f, 0.05f}, kGun},
           {{0.05f, 3.8f, -0.02f}, {0.65f, 4.25f, 0.02f}, kUniform}});
    still("cot", "a market: stalls under awnings",
          {{{-1.0f, 0.0f, -0.4f}, {-0.2f, 0.6f, 0.4f}, kTrousers},
           {{-1.1f, 0.6f, -0.5f}, {-0.1f, 0.7f, 0.5f}, kUniform},
           {{0.2f, 0.0f, -0.4f}, {1.0f, 0.6f, 0.4f}, kTrousers},
           {{0.1f, 0.6f, -0.5f}, {1.1f, 0.7f, 0.5f}, kUniform},
           {{-0.15f, 0.0f, 0.6f}, {0.15f, 0.3f, 0.9f}, kGun}});
    still("harbour", "a jetty", HarbourBoxes(false, false));
    still("harbour_ships", "a jetty with a ship alongside", HarbourBoxes(false, true));
    still("harbour_shipyard", "a jetty with a shipwright's crane", HarbourBoxes(true, false));
    still("harbour_shipyard_ships", "a shipyard's jetty with a ship alongside", HarbourBoxes(true, true));
    still("harbour_blockade", "a blockading ship",
          {{{-0.4f, 0.0f, -1.2f}, {0.4f, 0.5f, 1.2f}, kGun},
           {{-0.05f, 0.5f, -0.05f}, {0.05f, 2.0f, 0.05f}, kTrousers},
           {{-0.6f, 0.9f, 0.0f}, {0.6f, 1.8f, 0.05f}, kFace}});
    still("manufactory_weaving_mill", "a weaving mill with its chimney",
          {{{-0.9f, 0.0f, -0.6f}, {0.9f, 1.0f, 0.6f}, kTrousers},
           {{-1.0f, 1.0f, -0.7f}, {1.0f, 1.2f, 0.7f}, kGun},
           {{0.5f, 1.2f, -0.2f}, {0.8f, 2.2f, 0.1f}, kFace}});
    still("barley_sacks", "sacks of barley",
          {{{-0.6f, 0.0f, -0.3f}, {-0.1f, 0.5f, 0.3f}, kTrousers}, {{0.1f, 0.0f, -0.3f}, {0.6f, 0.5f, 0.3f}, kTrousers},
           {{-0.25f, 0.5f, -0.25f}, {0.25f, 0.9f, 0.25f}, kTrousers}});
    still("river_salt", "a heap of salt", {{{-0.6f, 0.0f, -0.6f}, {0.6f, 0.3f, 0.6f}, kFace}, {{-0.3f, 0.3f, -0.3f}, {0.3f, 0.6f, 0.3f}, kFace}});
    still("pale_wool", "bales of wool", {{{-0.7f, 0.0f, -0.4f}, {0.7f, 0.6f, 0.4f}, kFace}, {{-0.4f, 0.6f, -0.3f}, {0.4f, 1.0f, 0.3f}, kFace}});
    still("amber_resin", "a cask of amber resin", {{{-0.35f, 0.0f, -0.35f}, {0.35f, 0.9f, 0.35f}, kGun}});
    still("gold", "a chest of gold", {{{-0.5f, 0.0f, -0.3f}, {0.5f, 0.5f, 0.3f}, kGun}, {{-0.4f, 0.5f, -0.25f}, {0.4f, 0.6f, 0.25f}, kUniform}});
    return files;
}

std::string MakeReedModel() {
    // Seven blades on a disc of 0.3 around the middle, each leaning its own
    // way (all turns are about the x axis: a blade leans forwards or back).
    struct SBlade {
        float x, z, height, lean;
    };
    static constexpr SBlade kBlades[] = {{0.0f, 0.0f, 0.8f, 0.0f},       {-0.15f, 0.1f, 0.65f, 0.125f},
                                         {0.15f, 0.05f, 0.7f, -0.125f},  {-0.05f, -0.2f, 0.55f, -0.25f},
                                         {0.1f, -0.15f, 0.6f, 0.1875f},  {-0.25f, -0.05f, 0.5f, 0.25f},
                                         {0.25f, -0.05f, 0.45f, -0.1875f}};
    SFrame frame;
    for (const SBlade& blade : kBlades) {
        // The stem takes the picture's left half, the seed head its right.
        const SPlace place{blade.lean, {blade.x, 0.0f, blade.z}, {0, 0, 0}};
        AddBox(frame.mesh, {{blade.x - 0.02f, 0.0f, blade.z - 0.02f}, {blade.x + 0.02f, blade.height, blade.z + 0.02f},
                            {0.0f, 0.0f, 0.5f, 1.0f}},
               place);
        AddBox(frame.mesh,
               {{blade.x - 0.035f, blade.height, blade.z - 0.035f},
                {blade.x + 0.035f, blade.height + 0.125f, blade.z + 0.035f},
                {0.5f, 0.0f, 1.0f, 1.0f}},
               place);
    }
    return AnimationText("a tuft of reed", 1.0f, 0, "map_objects.tga", {frame});
}

// --- Construction figures ---------------------------------------------------------------------
// Still figures (one frame, "_idle" only; the other animations fall back to
// the stand-in) drawn with the first soldiers' picture.

namespace {

std::vector<SFrame> StillFrame(const std::vector<SBox>& boxes) {
    SFrame frame;
    for (const SBox& box : boxes) AddBox(frame.mesh, box, {});
    return {frame};
}

// A robed figure holding up a staff.
std::vector<SBox> MissionaryBoxes(const std::array<float, 4>& robe) {
    return {{{-0.4f, 0.0f, -0.3f}, {0.4f, 1.6f, 0.3f}, robe},
            {{-0.2f, 1.6f, -0.2f}, {0.2f, 2.0f, 0.2f}, kFace},
            {{0.5f, 0.0f, -0.05f}, {0.6f, 2.4f, 0.05f}, kGun},
            {{0.35f, 2.1f, -0.05f}, {0.75f, 2.2f, 0.05f}, kGun}};
}

}  // namespace

std::vector<SMeshGenFile> MakeFigureAnimFiles() {
    const std::string texture = "gfx/anims/latingfx_2.tga";
    struct SFigure {
        const char* name;
        const char* comment;
        std::vector<SBox> boxes;
    };
    const SFigure figures[] = {
        // Scaffolding: four posts, two planks and a block of stone.
        {"build",
         "a building going up",
         {{{-1.0f, 0.0f, -1.0f}, {-0.85f, 2.0f, -0.85f}, kGun},
          {{0.85f, 0.0f, -1.0f}, {1.0f, 2.0f, -0.85f}, kGun},
          {{-1.0f, 0.0f, 0.85f}, {-0.85f, 2.0f, 1.0f}, kGun},
          {{0.85f, 0.0f, 0.85f}, {1.0f, 2.0f, 1.0f}, kGun},
          {{-1.1f, 1.0f, -1.1f}, {1.1f, 1.1f, 1.1f}, kTrousers},
          {{-1.1f, 2.0f, -1.1f}, {1.1f, 2.1f, 1.1f}, kTrousers},
          {{-0.6f, 0.0f, -0.6f}, {0.6f, 0.8f, 0.6f}, kFace}}},
        // A hut of logs under a pointed roof.
        {"build_colony",
         "a settlement being founded",
         {{{-0.8f, 0.0f, -0.7f}, {0.8f, 1.0f, 0.7f}, kTrousers},
          {{-0.9f, 1.0f, -0.8f}, {0.9f, 1.3f, 0.8f}, kGun},
          {{-0.5f, 1.3f, -0.5f}, {0.5f, 1.7f, 0.5f}, kGun},
          {{-0.2f, 0.0f, 0.7f}, {0.2f, 0.7f, 0.75f}, kFace}}},
        // A drill ground: a tent and a rack of pikes.
        {"build_army",
         "regiments being raised",
         {{{-1.0f, 0.0f, -0.8f}, {0.2f, 1.2f, 0.8f}, kUniform},
          {{-0.8f, 1.2f, -0.6f}, {0.0f, 1.6f, 0.6f}, kUniform},
          {{0.6f, 0.0f, -0.6f}, {0.7f, 2.2f, -0.5f}, kGun},
          {{0.6f, 0.0f, -0.1f}, {0.7f, 2.2f, 0.0f}, kGun},
          {{0.6f, 0.0f, 0.4f}, {0.7f, 2.2f, 0.5f}, kGun},
          {{0.55f, 1.4f, -0.7f}, {0.75f, 1.5f, 0.6f}, kTrousers}}},
        // A hull on the stocks with its ribs still open.
        {"build_navy",
         "a ship on the stocks",
         {{{-0.5f, 0.4f, -2.0f}, {0.5f, 0.9f, 2.0f}, kGun},
          {{-0.6f, 0.0f, -1.6f}, {-0.4f, 0.4f, -1.4f}, kTrousers},
          {{0.4f, 0.0f, -1.6f}, {0.6f, 0.4f, -1.4f}, kTrousers},
          {{-0.6f, 0.0f, 1.4f}, {-0.4f, 0.4f, 1.6f}, kTrousers},
          {{0.4f, 0.0f, 1.4f}, {0.6f, 0.4f, 1.6f}, kTrousers},
          {{-0.55f, 0.9f, -1.0f}, {-0.45f, 1.6f, -0.9f}, kGun},
          {{0.45f, 0.9f, -1.0f}, {0.55f, 1.6f, -0.9f}, kGun},
          {{-0.55f, 0.9f, 0.9f}, {-0.45f, 1.6f, 1.0f}, kGun},
          {{0.45f, 0.9f, 0.9f}, {0.55f, 1.6f, 1.0f}, kGun}}},
        // One missionary a religion group, robed in the group's colour.
        {"solarite_missionary", "a missionary of the solarite faiths", MissionaryBoxes(kTrousers)},
        {"wyldic_missionary", "a missionary of the wyldic faiths", MissionaryBoxes(kUniform)},
    };
    std::vector<SMeshGenFile> files;
    for (const SFigure& figure : figures)
        files.push_back({"gfx/anims/" + std::string(figure.name) + "_idle.qmra",
                         AnimationText(figure.comment, 1.0f, 0, texture, StillFrame(figure.boxes))});
    return files;
}
