/*
 * One input is written to a file in a folder of its own, loaded through a model type and taken
 * through the life of that type's buffers. CUnitAnimFuzzScope supplies the system and the folder,
 * CUnitAnimFuzzGraphics the recording device whose buffers and draw calls can be read back. The
 * first build is checked against the animation and kept as a snapshot, and every later build,
 * whether after a release, a device reset or a load from the binary copy, is compared with that
 * snapshot. An empty string means that nothing broke.
 */
#include "fuzz/unitanims/UnitAnimTextHarness.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/AnimatedType.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "system/Clock.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

namespace fs = std::filesystem;

// The disc's answers the type asks for (whether the copy is there, making it
// writable); nothing else of a system.
class CUnitAnimFuzzSystem final : public CNullSystem {
public:
    bool FileExists(const std::string& path) override {
        std::error_code error;
        // The overload with an error code answers false for a path that cannot be examined, where
        // the other one would throw.
        return fs::is_regular_file(path, error);
    }
    bool MakeWritable(const std::string&) override { return true; }
};

// The system for one run, and the folder of the run's files (one a process,
// emptied after every run).
class CUnitAnimFuzzScope {
public:
    CUnitAnimFuzzScope() {
        SetSystem(std::make_unique<CUnitAnimFuzzSystem>());
        std::error_code error;
        // The process id in the name keeps processes that run side by side out of each other's
        // files.
        m_folder = fs::temp_directory_path(error) / ("kt7fuzz-unitanim-" + std::to_string(::getpid()));
        // Files left by an earlier process with the same id would otherwise be found by this run,
        // a binary copy among them.
        fs::remove_all(m_folder, error);
        fs::create_directories(m_folder, error);
    }
    ~CUnitAnimFuzzScope() {
        std::error_code error;
        fs::remove_all(m_folder, error);
        ShutdownSystem();
    }
    // A copy would delete the folder and shut the system down a second time, so copying is ruled
    // out.
    CUnitAnimFuzzScope(const CUnitAnimFuzzScope&) = delete;
    CUnitAnimFuzzScope& operator=(const CUnitAnimFuzzScope&) = delete;
    const fs::path& Folder() const { return m_folder; }

private:
    fs::path m_folder;
};

class CUnitAnimFuzzGraphics : public CGraphics {
public:
    static constexpr int32_t kScreen = 64;
    CUnitAnimFuzzGraphics()
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(kScreen, kScreen), kScreen, kScreen,
                    std::make_unique<CNullClock>()) {}
    // The cast holds because the constructor above hands exactly this kind of device to the base
    // class.
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }
};

bool ReadUnitAnimFuzzText(CGraphics& graphics, const std::string& text) {
    // The blob is declared before the reader, so it outlives the memory file that reads from it.
    CBlob bytes;
    bytes.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    return true;
}

// A type of the name for the file, read and loaded like the game's.
CAnimatedType* MakeUnitAnimFuzzType(CGraphics& graphics, const std::string& name, const fs::path& file) {
    // The type is declared in text, as game data would do it, and then looked up by its name. A
    // caller that wants a second, fresh type for the same file has to give another name.
    ReadUnitAnimFuzzText(graphics, "objectTypes = { animatedType = { name = \"" + name + "\" xFile = \"" +
                                       file.string() + "\" } }");
    // The cast gives null when the name is not found or belongs to another kind of type, and the
    // caller reports that.
    auto* type = dynamic_cast<CAnimatedType*>(graphics.Find3dObjectType(name));
    if (type) type->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
    return type;
}

// What a type's buffers hold, to compare two builds.
struct SUnitAnimFuzzBuild {
    // Without buffers the other fields stay at their defaults, so two types that both built
    // nothing compare equal.
    bool built = false;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t frames = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    SVector4 low;
    SVector4 high;

    bool operator==(const SUnitAnimFuzzBuild& other) const {
        // The bounds are compared as bytes, like the vertices: a NaN then equals the same NaN,
        // which == on floats would deny, and 0 differs from -0.
        return built == other.built && vertices == other.vertices && indices == other.indices &&
               frames == other.frames && vertexCount == other.vertexCount && triangleCount == other.triangleCount &&
               std::memcmp(&low, &other.low, sizeof(low)) == 0 && std::memcmp(&high, &other.high, sizeof(high)) == 0;
    }
};

SUnitAnimFuzzBuild TakeUnitAnimFuzzBuild(const CAnimatedType& type) {
    SUnitAnimFuzzBuild build;
    build.built = type.HasBuffers();
    if (!build.built) return build;
    // The casts depend on the recording device, which made these buffers and keeps their contents
    // readable.
    build.vertices = static_cast<const CRecordedVertexBuffer*>(type.GetVertexBuffer())->GetData();
    build.indices = static_cast<const CRecordedIndexBuffer*>(type.GetIndexBuffer())->GetData();
    build.frames = type.GetFrameCount();
    build.vertexCount = type.GetVertexCount();
    build.triangleCount = type.GetTriangleCount();
    build.low = type.GetBoundingBoxMin();
    build.high = type.GetBoundingBoxMax();
    return build;
}

// The buffers against the animation they were made from.
std::string CheckUnitAnimFuzzBuffers(const CAnimatedType& type) {
    const CVertexAnimation& animation = type.GetAnimation();
    // Whether buffers should exist is worked out here from the animation alone, so that the type's
    // own decision can be tested in both directions: buffers that are missing and buffers that
    // should not be there.
    bool drawable = !animation.frames.empty();
    int32_t vertexCount = 0;
    if (drawable) {
        const CVertexAnimationFrame& first = *animation.frames.front();
        vertexCount = first.GetVertexCount();
        // All of this must hold for an indexed draw: some vertices, some indices, and three
        // indices for each triangle. With 6 indices, 2 triangles pass and 3 do not.
        drawable = vertexCount > 0 && !first.indices.empty() && first.triangleCount >= 0 &&
                   size_t(first.triangleCount) * 3 <= first.indices.size();
        for (const auto& frame : animation.frames) drawable = drawable && frame->GetVertexCount() == vertexCount;
        for (const uint16_t index : first.indices) drawable = drawable && index < vertexCount;
    }
    if (!type.HasBuffers()) {
        if (type.GetFrameCount() != 0) return "a frame count without buffers";
        return drawable ? "a drawable animation made no buffers" : "";
    }
    // Past this line the animation has a first frame, and every frame has `vertexCount` vertices.
    // The loops below index the frames on that ground.
    if (!drawable) return "buffers of an animation that reaches past its vertices";
    if (type.GetFrameCount() != animation.frames.size()) return "a frame count other than the animation's";
    if (type.GetVertexCount() != vertexCount) return "a vertex count other than frame 0's";
    const CVertexAnimationFrame& first = *animation.frames.front();
    if (type.GetTriangleCount() != first.triangleCount) return "a triangle count other than frame 0's";
    const auto& indices = static_cast<const CRecordedIndexBuffer*>(type.GetIndexBuffer())->GetData();
    if (indices != first.indices) return "indices other than frame 0's";
    const auto& bytes = static_cast<const CRecordedVertexBuffer*>(type.GetVertexBuffer())->GetData();
    // The frames lie one after another in a single buffer, so 3 frames of 4 vertices take 12
    // strides. The exact size also keeps the comparison below inside the buffer.
    if (bytes.size() != size_t(vertexCount) * animation.frames.size() * CAnimatedType::kVertexStride)
        return "a vertex buffer of " + std::to_string(bytes.size()) + " bytes";
    const SVector4 low = type.GetBoundingBoxMin(), high = type.GetBoundingBoxMax();
    // The offset is not reset between frames: vertex i of frame f lies at (f * vertexCount + i)
    // strides.
    size_t at = 0;
    for (const auto& frame : animation.frames) {
        for (int32_t i = 0; i < vertexCount; ++i, at += CAnimatedType::kVertexStride) {
            const float* s = &frame->vertices[size_t(i) * CVertexAnimationFrame::kFloatsPerVertex];
            // Nine values become eight: the first and fifth are negated, the fourth is dropped and
            // the ninth is taken from 1. The seed vertex 1 0 0.5 1 0 0 -1 1 0 becomes -1 0 0.5 -0
            // 0 -1 1 1. The comparison is by bytes, so even the sign of that zero counts.
            const float expected[8] = {-s[0], s[1], s[2], -s[4], s[5], s[6], s[7], 1.0f - s[8]};
            if (std::memcmp(bytes.data() + at, expected, sizeof(expected)) != 0) return "a vertex not mirrored";
            if (expected[0] < low.x || expected[0] > high.x || expected[1] < low.y || expected[1] > high.y ||
                expected[2] < low.z || expected[2] > high.z)
                return "a vertex outside the bounds";
        }
    }
    return "";
}

// Every frame the times choose, and every draw, stay within the buffers.
std::string CheckUnitAnimFuzzDraws(CUnitAnimFuzzGraphics& graphics, CAnimatedType& type) {
    CRecordingGraphicsDevice& device = graphics.Recorder();
    // Besides ordinary times there are negative ones, values just below and at a whole second,
    // numbers too large for a 32-bit integer, infinity and NaN. These are the cases where turning
    // a time into a frame number can go wrong.
    const float times[] = {-3.0f, 0.0f, 0.5f, 0.999f, 1.0f, 7.0f, 12345.6f, 3.0e9f, 1.0e30f,
                           std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    const SVector4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (const float time : times) {
        type.SetTime(time);
        // With no frames the limit becomes 1, so frame 0 is the only answer accepted.
        if (type.GetFrame() >= std::max<uint32_t>(type.GetFrameCount(), 1))
            return "frame " + std::to_string(type.GetFrame()) + " of " + std::to_string(type.GetFrameCount());
        // The answers are not used; both lookups only have to survive at whatever frame the time
        // has chosen, also when the animation has no such locator.
        type.HasLocator("muzzle");
        type.GetLocator("flag");
        // The device keeps recording over the whole run, so only draws added after this mark
        // belong to the current time.
        const size_t before = device.GetDraws().size();
        type.DrawFrame(device, nullptr);
        type.DrawColoured(device, nullptr, nullptr, colours);
        type.RenderGeometry(graphics, 0);
        const auto& draws = device.GetDraws();
        if (!type.HasBuffers() && draws.size() != before) return "a draw without buffers";
        // The product is formed in 64 bits, so large counts cannot overflow it.
        const int64_t total = int64_t(type.GetVertexCount()) * type.GetFrameCount();
        for (size_t i = before; i < draws.size(); ++i) {
            const SDrawCall& call = draws[i].call;
            if (call.kind != SDrawCall::DRAW_INDEXED) return "a draw that is not indexed";
            // With 3 frames of 4 vertices the total is 12: a draw of 4 vertices from 8 ends
            // exactly there and passes, one from 9 does not.
            if (call.startVertex < 0 || int64_t(call.startVertex) + call.vertexCount > total)
                return "a draw past the vertex buffer";
            // The index buffer is reached only for a recorded draw, and a draw without buffers has
            // already returned above.
            if (call.primitiveCount < 0 ||
                size_t(call.startIndex) + size_t(call.primitiveCount) * 3 >
                    static_cast<const CRecordedIndexBuffer*>(type.GetIndexBuffer())->GetData().size())
                return "a draw past the index buffer";
        }
    }
    const SVector3 origin{0.0f, 0.0f, -100.0f}, direction{0.0f, 0.0f, 1.0f};
    const float hit = type.IntersectRay(origin, direction, 0, false);
    if (hit != 1.0f && hit != -1.0f) return "a ray test of " + std::to_string(hit);
    return "";
}

}  // namespace

std::string FuzzUnitAnimText(const uint8_t* data, size_t size) {
    // Declared first and so destroyed last: the graphics and its types go while the system is
    // still set.
    CUnitAnimFuzzScope scope;
    const fs::path file = scope.Folder() / "unit.qmra";
    const fs::path copy = scope.Folder() / "unit.qmrab";
    {
        // The stream closes with this block, so the whole text is on the disc before a type reads
        // it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out) return "";  // no room on the disc: nothing to try
    }
    CUnitAnimFuzzGraphics graphics;
    ReadUnitAnimFuzzText(graphics,
                         "lightTypes = { lightType = { name = \"MapSetLight\" light = \"DirectionalLight\""
                         " direction = { 0 -1 1 } diffuse = { 1 1 1 } ambient = { 0.3 0.3 0.3 } } }");
    CAnimatedType* type = MakeUnitAnimFuzzType(graphics, "fuzz_text", file);
    if (!type) return "no unit model type";
    // The folder started out empty, so this first load must have come from the text.
    if (type->WasReadFromCache()) return "a copy read where there was none";

    // Buffers live as long as the type is referenced, so one reference is taken before they are
    // inspected.
    type->AddRef();
    if (std::string failure = CheckUnitAnimFuzzBuffers(*type); !failure.empty()) return failure;
    if (std::string failure = CheckUnitAnimFuzzDraws(graphics, *type); !failure.empty()) return failure;
    const SUnitAnimFuzzBuild first = TakeUnitAnimFuzzBuild(*type);

    // The count goes from one to two and back; the buffers must outlast this, since one reference
    // remains.
    type->AddRef();
    type->Release();
    if (!(TakeUnitAnimFuzzBuild(*type) == first)) return "a second reference changed the buffers";
    // This gives up the last reference, and the next AddRef has to build everything anew.
    type->Release();
    if (type->HasBuffers()) return "buffers kept without references";
    type->AddRef();
    if (!(TakeUnitAnimFuzzBuild(*type) == first)) return "buffers built again differ";
    // The reference is kept over the loss, so the reset alone has to bring the buffers back.
    type->OnLostDevice();
    if (type->HasBuffers()) return "buffers kept over a lost device";
    type->OnResetDevice();
    if (!(TakeUnitAnimFuzzBuild(*type) == first)) return "buffers rebuilt after a reset differ";

    std::error_code error;
    // A missing copy is no failure, but one that was written must be accepted.
    if (fs::is_regular_file(copy, error)) {
        // The new name makes a second type for the same file; the first one already holds its
        // animation from the text.
        CAnimatedType* cached = MakeUnitAnimFuzzType(graphics, "fuzz_copy", file);
        if (!cached) return "no unit model type for the copy";
        if (!cached->WasReadFromCache()) return "the written copy was refused";
        cached->AddRef();
        if (!(TakeUnitAnimFuzzBuild(*cached) == first)) return "the copy builds other buffers than the text";
        if (cached->GetTextureFile() != type->GetTextureFile() ||
            cached->GetEffectStartFrame() != type->GetEffectStartFrame())
            return "the copy holds another texture or start frame";
        cached->Release();
    }
    type->Release();
    return "";
}

std::vector<std::pair<std::string, std::string>> MakeUnitAnimTextSeeds() {
    // Four vertices of nine values each; the next text is the same square moved by 1 in the first
    // value.
    const std::string quad0 =
        "vertices = { 0 0 0.5 1 0 0 -1 0 0  1 0 0.5 1 0 0 -1 1 0  1 1 0.5 1 0 0 -1 1 1  0 1 0.5 1 0 0 -1 0 1 }\r\n";
    const std::string quad1 =
        "vertices = { 1 0 0.5 1 0 0 -1 0 0  2 0 0.5 1 0 0 -1 1 0  2 1 0.5 1 0 0 -1 1 1  1 1 0.5 1 0 0 -1 0 1 }\r\n";
    const std::string head = "noOfTriangles = 2\r\nnoOfVertices = 4\r\nindices = { 0 1 2 0 2 3 }\r\n";
    const std::string muzzle0 = "locatorname = \"muzzle\"\r\nlocatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 1 0 1 }\r\n";
    const std::string muzzle1 = "locatorname = \"muzzle\"\r\nlocatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 1 1 0 1 }\r\n";
    const std::string top =
        "speed = 1.5\r\nEffectStartFrame = 1\r\ntextureFile = \"gfx/units/unit.tga\"\r\nframes = 2\r\n";
    // The last two seeds break one rule each: a second frame with one vertex where the head says
    // 4, and an index 4 where the vertices end at 3.
    return {
        {"two_frames_a_locator",
         top + "frame = {\r\n" + head + quad0 + muzzle0 + "}\r\nframe = {\r\n" + head + quad1 + muzzle1 + "}\r\n"},
        {"wrapped_frame", "speed = 1\r\nframes = 1\r\nframe = { qmra = {\r\n" + head + quad0 + "} }\r\n"},
        {"short_second_frame",
         top + "frame = {\r\n" + head + quad0 + "}\r\nframe = {\r\n" + head + "vertices = { 1 0 0.5 1 0 0 -1 0 0 }\r\n}\r\n"},
        {"index_past_the_vertices",
         "speed = 1\r\nframe = {\r\nnoOfTriangles = 2\r\nindices = { 0 1 2 0 2 4 }\r\n" + quad0 + "}\r\n"},
    };
}
