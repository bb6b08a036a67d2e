/*
 * Turns raw bytes into a mesh model and a short run of object calls, then checks the draws they
 * record. One byte cursor feeds it all: first the limits and the effect choice, then the model,
 * then the steps, so a seed must lay out its bytes in that same order. The model reaches the
 * animated mesh type through a global, which a replacement mesh loader copies out. Loader and
 * skinning limits outlive a run, so they are set before the types load and set back once the
 * graphics object is gone.
 */
#include "fuzz/skinned/SkinnedModelsHarness.h"

#include <memory>
#include <sstream>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/AllocateHierarchy.h"
#include "graphics/AnimatedMeshType.h"
#include "graphics/Graphics.h"
#include "graphics/MeshLoader.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/SkinnedMeshObject.h"
#include "system/Clock.h"

namespace {

// The input's bytes one at a time; 0 once they run out.
class CSkinnedFuzzBytes {
public:
    CSkinnedFuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // A short input still makes a complete run: a missing count reads as 0 and ends its loop, and
    // a missing number comes out as -4.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // -4 to 4 in steps of 1/32.
    float Number() { return (float(Byte()) - 128.0f) / 32.0f; }
    SVector3 Vector() {
        // x and y go into locals first, so the bytes are used in the order x, y, z that the seeds
        // write.
        const float x = Number(), y = Number();
        return {x, y, Number()};
    }
    // Few choices make equal names and failed lookups common. Frames draw from 8 names but bones
    // and channels from 9, so a byte of 8 gives "F8", which no frame can carry.
    std::string Name(const char* stem, int32_t choices) { return stem + std::to_string(Byte() % choices); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Takes four bytes whatever the kind, so changing the kind byte leaves the meaning of all later
// bytes as it was.
SMatrix SkinnedFuzzMatrix(CSkinnedFuzzBytes& in) {
    const uint8_t kind = in.Byte() % 4;
    const SVector3 v = in.Vector();
    if (kind == 0) return MatrixTranslation(v.x, v.y, v.z);
    if (kind == 1) return MatrixRotationZ(v.x) * MatrixTranslation(0, v.y, 0);
    if (kind == 2) return MatrixScaling(v.x, v.y, v.z);  // a scale of 0 leaves no inverse
    return SMatrix::Identity();
}

// Counts are small remainders, which keeps a run short, while references between the pieces may
// point nowhere. A read added or moved here shifts all bytes after it, so the seeds below must
// change with it.
SMeshFile SkinnedFuzzModel(CSkinnedFuzzBytes& in) {
    SMeshFile file;
    const int32_t frames = in.Byte() % 6;
    for (int32_t f = 0; f < frames; ++f) {
        SMeshFrame frame;
        frame.name = in.Name("F", 8);
        // The remainder keeps the sign, so the parent lies between -8 and 6: byte 0 gives -1, byte
        // 2 gives 1, byte 255 (-1 when signed) gives -2. With at most five frames, the parent can
        // also be the frame itself, a later one or one that does not exist.
        frame.parent = int32_t(int8_t(in.Byte())) % 8 - 1;
        frame.transform = SkinnedFuzzMatrix(in);
        file.frames.push_back(frame);
    }
    const int32_t materials = in.Byte() % 3;
    for (int32_t m = 0; m < materials; ++m) {
        SMeshMaterial material;
        const uint8_t texture = in.Byte() % 3;
        material.textureFile = texture == 0 ? "" : texture == 1 ? "text.tga" : "fuzz_color.tga";
        file.materials.push_back(material);
    }
    const int32_t parts = in.Byte() % 4;
    for (int32_t p = 0; p < parts; ++p) {
        SMeshPartData part;
        part.meshName = in.Name("M", 4);
        part.frame = int32_t(int8_t(in.Byte())) % 8 - 1;
        // Gives -4 to 2. There are at most two materials, so 2 is past the list even when it is
        // full.
        part.material = int32_t(int8_t(in.Byte())) % 4 - 1;
        const uint32_t vertices = in.Byte() % 12;
        for (uint32_t v = 0; v < vertices; ++v) part.positions.push_back(in.Vector());
        const uint8_t extras = in.Byte();
        // The lists may disagree with the vertex count: bit 2 adds one normal too many, bit 4
        // gives coordinates to only half the vertices. With six vertices, extras of 7 makes seven
        // normals and three coordinates.
        if (extras & 1) part.normals.assign(vertices + (extras & 2 ? 1 : 0), {0, 0, -1});
        if (extras & 4) part.textureCoordinates.assign(vertices / 2, {0.5f, 0.5f});
        const uint32_t indices = in.Byte() % 25;
        // The 2 added lets an index pass the end (6 and 7 with six vertices) and keeps the divisor
        // above zero when the part has no vertices. The count of indices need not be a multiple of
        // three.
        for (uint32_t i = 0; i < indices; ++i) part.indices.push_back(in.Byte() % (vertices + 2));
        const int32_t bones = in.Byte() % 6;
        for (int32_t b = 0; b < bones; ++b) {
            SMeshBone bone;
            bone.name = in.Name("F", 9);
            bone.offset = SkinnedFuzzMatrix(in);
            const uint32_t influences = in.Byte() % 8;
            for (uint32_t i = 0; i < influences; ++i) {
                bone.vertices.push_back(in.Byte() % (vertices + 2));
                // Runs from -1 to just under 3 and is not normalised: byte 64 gives 0, 96 gives
                // 0.5, 128 gives 1.
                bone.weights.push_back((float(in.Byte()) - 64.0f) / 64.0f);
            }
            // One byte value in four leaves the bone with one weight fewer than its vertices.
            if (in.Byte() % 4 == 0 && !bone.weights.empty()) bone.weights.pop_back();
            part.bones.push_back(bone);
        }
        file.parts.push_back(part);
    }
    const int32_t sets = in.Byte() % 3;
    for (int32_t s = 0; s < sets; ++s) {
        SAnimationSetData set;
        set.name = in.Name("S", 3);
        set.ticks = double(in.Byte()) * 100.0;
        // Length and rate can each be 0, so a model may ask for a division by zero ticks per
        // second.
        set.ticksPerSecond = double(in.Byte()) * 10.0;
        const int32_t channels = in.Byte() % 3;
        for (int32_t c = 0; c < channels; ++c) {
            SAnimationChannel channel;
            channel.frame = in.Name("F", 9);
            const int32_t keys = in.Byte() % 4;
            for (int32_t k = 0; k < keys; ++k) {
                // Key times are not sorted, may repeat and may lie beyond the set's length. Byte
                // 48 gives 2400, the middle of a set whose length byte is also 48 (4800 ticks).
                const double time = double(in.Byte()) * 50.0;
                channel.positions.push_back({time, in.Vector()});
                const SVector3 axis = in.Vector();
                channel.rotations.push_back({time, {axis.x, axis.y, axis.z, in.Number()}});
                // Scales are chosen key by key, so this list may be shorter than the positions and
                // rotations.
                if (in.Byte() % 2) channel.scales.push_back({time, in.Vector()});
            }
            set.channels.push_back(channel);
        }
        file.animationSets.push_back(set);
    }
    return file;
}

// The loader is a free function that cannot see a run's locals, so the model passes through here.
// It must be filled before any type loads, and two runs cannot share the process at the same time.
SMeshFile g_skinnedFuzzModel;

// Ignores the path and always succeeds, so the mesh file and the animation file named in the type
// both give the same model.
bool ReadSkinnedFuzzModel(const std::string&, SMeshFile& file, std::string&) {
    file = g_skinnedFuzzModel;
    return true;
}

// Every draw within its buffers.
std::string CheckSkinnedDraws(const CRecordingGraphicsDevice& device) {
    for (const auto& draw : device.GetDraws()) {
        if (draw.call.kind != SDrawCall::DRAW_INDEXED) return "a skinned draw is not indexed";
        const auto* indices = dynamic_cast<const CRecordedIndexBuffer*>(draw.state.indices);
        const auto* vertices = dynamic_cast<const CRecordedVertexBuffer*>(draw.state.stream);
        // The stride is checked here because the next line divides by it.
        if (!indices || !vertices || draw.state.streamStride <= 0) return "a skinned draw without its buffers";
        // Whole vertices only: bytes left over after the last full stride do not count.
        const int64_t vertexCount = vertices->GetSize() / draw.state.streamStride;
        // Three indices for each primitive, widened to 64 bits before multiplying so that a huge
        // count cannot wrap round and pass the check.
        const int64_t first = draw.call.startIndex, count = int64_t(draw.call.primitiveCount) * 3;
        if (first < 0 || first + count > int64_t(indices->GetData().size())) return "a draw reads past its indices";
        if (draw.call.startVertex < 0 || int64_t(draw.call.startVertex) + draw.call.vertexCount > vertexCount)
            return "a draw reads past its vertices";
        // Indices are compared with the draw's own vertex count, not the buffer's: a draw given
        // six vertices may use 0 to 5, whatever its start vertex.
        for (int64_t i = first; i < first + count; ++i)
            if (indices->GetData()[size_t(i)] >= draw.call.vertexCount) return "an index names a vertex not given";
    }
    return "";
}

}  // namespace

std::string FuzzSkinnedModels(const uint8_t* data, size_t size) {
    CSkinnedFuzzBytes in(data, size);
    const int32_t influences = in.Byte() % 6, matrices = in.Byte() % 6;
    const bool withEffect = in.Byte() % 2 == 0;
    g_skinnedFuzzModel = SkinnedFuzzModel(in);
    const FMeshLoader before = GetMeshLoader();
    SetMeshLoader(&ReadSkinnedFuzzModel);
    SetSkinningLimits({influences, matrices});
    // A static call, so what it resets outlives a run; it is made for each input before the load.
    CAllocateHierarchy::ResetInfluenceWarning();
    std::string failure;
    {
        // The inner scope destroys the object and the graphics before the limits and the loader
        // are set back below.
        CGraphics graphics(std::make_unique<CRecordingGraphicsDevice>(128, 128), 128, 128,
                           std::make_unique<CNullClock>());
        // The effect's file cannot be found outside the data folder: the
        // fixed pipeline draws then, as it does for a type without one.
        const std::string text = std::string("objectTypes = { animatedMeshType = { name = \"fuzz\" xFile = \"fuzz.x\" ") +
                                 "xAnimationFile = \"fuzz.x\"" + (withEffect ? " effectFile = \"fuzz.fx\"" : "") + " } }";
        CBlob bytes;
        bytes.Append(text.data(), text.size());
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                       "fuzz.gfx");
        graphics.Read(reader);
        // The replacement loader and the limits have to be in place by now.
        graphics.LoadAllTypes();
        auto* type = dynamic_cast<CAnimatedMeshType*>(graphics.Find3dObjectType("fuzz"));
        if (!type) {
            failure = "the animated mesh type was not made";
        } else {
            auto& recorder = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice());
            std::unique_ptr<C3dObject> made = type->CreateObject();
            // The cast is unchecked: it relies on an animated mesh type making skinned mesh
            // objects.
            auto* object = static_cast<CSkinnedMeshObject*>(made.get());
            object->SetWorldMatrix(MatrixTranslation(0, 0, 5));
            const int32_t steps = in.Byte() % 6;
            for (int32_t step = 0; step < steps && failure.empty(); ++step) {
                switch (in.Byte() % 5) {
                    case 0: object->SetAnimation("fuzz.x"); break;
                    // Gives -1 to 3, while the model has at most two animation sets.
                    case 1: object->PlayOnce(int32_t(in.Byte() % 5) - 1); break;
                    case 2: object->SetValue(int16_t(int8_t(in.Byte()))); break;
                    case 3: object->SetName(""); break;
                    default: object->SetTime(float(in.Byte()) / 16.0f); break;
                }
                // Clears the earlier draws so that the check below sees this step's draws alone.
                recorder.ClearCalls();
                object->Render(graphics, graphics.GetDevice(), object->GetWorldMatrix(), 0.0f, 0, 0);
                failure = CheckSkinnedDraws(recorder);
                // The hit is dropped; the call only has to return.
                type->IntersectRay(in.Vector(), in.Vector(), 0, false);
            }
        }
    }
    SetSkinningLimits({});
    SetMeshLoader(before);
    return failure;
}

std::vector<std::pair<std::string, std::string>> MakeSkinnedModelsSeeds() {
    // Bytes in the order the target reads them.
    struct SSeed {
        std::string bytes;
        void Byte(int32_t value) { bytes += char(uint8_t(value)); }
        // The inverse of the reader's Number: 1 is written as 160 and read back as (160 - 128) /
        // 32 = 1.
        void Number(float value) { Byte(int32_t(value * 32.0f + 128.0f)); }
        void Vector(float x, float y, float z) {
            Number(x);
            Number(y);
            Number(z);
        }
        // A translation (kind 0) or the identity (kind 3).
        void Matrix(int32_t kind, float x, float y, float z) {
            // The identity writes its vector too, since the reader takes those three bytes for
            // every kind.
            Byte(kind);
            Vector(x, y, z);
        }
    };
    // The strip: frames F0 > F1 > F2 (one up each), a part of six vertices
    // and four triangles in F0 under bones F1 and F2 (the middle row shared),
    // a set turning F1; then an object faded, posed, played once and moved.
    auto strip = [](int32_t influences, int32_t matrices, int32_t secondBone) {
        SSeed seed;
        seed.Byte(influences);
        seed.Byte(matrices);
        seed.Byte(0);  // with the effect
        seed.Byte(3);
        seed.Byte(0), seed.Byte(0), seed.Matrix(3, 0, 0, 0);
        seed.Byte(1), seed.Byte(1), seed.Matrix(0, 0, 0, 0);
        seed.Byte(2), seed.Byte(2), seed.Matrix(0, 0, 1, 0);
        seed.Byte(1), seed.Byte(1);  // one material, "text.tga"
        seed.Byte(1);                // one part
        seed.Byte(0), seed.Byte(1), seed.Byte(1);
        seed.Byte(6);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t side = 0; side < 2; ++side) seed.Vector(side ? 0.125f : -0.125f, float(row), 0);
        seed.Byte(5);  // normals and coordinates
        seed.Byte(12);
        for (int32_t index : {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3}) seed.Byte(index);
        seed.Byte(2);
        seed.Byte(1), seed.Matrix(3, 0, 0, 0), seed.Byte(4);
        // Weight bytes 128 and 96 mean 1 and 0.5. Vertices 2 and 3 get 0.5 here and 0.5 from the
        // second bone, so each vertex adds up to 1.
        for (int32_t vertex : {0, 1, 2, 3}) seed.Byte(vertex), seed.Byte(vertex < 2 ? 128 : 96);
        seed.Byte(1);  // the weights stay whole
        seed.Byte(secondBone), seed.Matrix(0, 0, -1, 0), seed.Byte(4);
        for (int32_t vertex : {2, 3, 4, 5}) seed.Byte(vertex), seed.Byte(vertex < 4 ? 96 : 128);
        seed.Byte(1);
        seed.Byte(1);  // one set
        seed.Byte(1), seed.Byte(48), seed.Byte(48), seed.Byte(1);
        seed.Byte(1), seed.Byte(2);  // F1, two keys
        seed.Byte(0), seed.Vector(0, 0, 0), seed.Vector(0, 0, 0), seed.Number(1), seed.Byte(0);
        seed.Byte(48), seed.Vector(0, 0, 0), seed.Vector(0, 0, 0.5f), seed.Number(0.875f), seed.Byte(1),
            seed.Vector(1, 1, 1);
        seed.Byte(5);  // steps
        seed.Byte(0), seed.Vector(0, 1, -5), seed.Vector(0, 0, 1);
        seed.Byte(4), seed.Byte(8), seed.Vector(0, 1, -5), seed.Vector(0, 0, 1);
        seed.Byte(2), seed.Byte(2), seed.Vector(0, 1, -5), seed.Vector(0, 0, 1);
        seed.Byte(1), seed.Byte(2), seed.Vector(0, 1, -5), seed.Vector(0, 0, 1);
        seed.Byte(4), seed.Byte(40), seed.Vector(0, 1, -5), seed.Vector(0, 0, 1);
        return seed.bytes;
    };
    // The second seed allows one influence and one matrix, fewer than the two bones sharing the
    // middle row need. The third names its second bone "F8", which matches no frame.
    return {{"strip", strip(4, 4, 2)}, {"strip-software", strip(1, 1, 2)}, {"strip-lost-bone", strip(4, 4, 8)}};
}
