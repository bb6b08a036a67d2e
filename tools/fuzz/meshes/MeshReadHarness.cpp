// The model files' fuzz target (fuzz/meshes/MeshReadHarness.h).
#include "fuzz/meshes/MeshReadHarness.h"

#include <memory>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/MeshLoader.h"
#include "graphics/MeshType.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "platform/gfx/MeshReader.h"
#include "system/Clock.h"

namespace {

// Carries the parsed model from FuzzMeshRead to the loader below, which is installed as a plain
// function pointer and has no other way to receive it. Two runs must therefore not overlap.
SMeshFile g_meshFuzzModel;

// Answers any file name with the model already parsed, so loading the type opens no file.
bool ReadMeshFuzzModel(const std::string&, SMeshFile& file, std::string&) {
    file = g_meshFuzzModel;
    return true;
}

std::string CheckMeshDraws(const CRecordingGraphicsDevice& device) {
    for (const auto& draw : device.GetDraws()) {
        if (draw.call.kind != SDrawCall::DRAW_INDEXED) continue;
        const auto* indices = dynamic_cast<const CRecordedIndexBuffer*>(draw.state.indices);
        const auto* vertices = dynamic_cast<const CRecordedVertexBuffer*>(draw.state.stream);
        if (!indices || !vertices || draw.state.streamStride <= 0) return "a mesh draw without its buffers";
        // Only whole vertices count: a buffer of 100 bytes with a stride of 32 holds 3.
        const int64_t vertexCount = vertices->GetSize() / draw.state.streamStride;
        // Three indices a triangle, widened to 64 bits before multiplying so that a huge count
        // cannot wrap. A start of 6 with 4 triangles reads indices 6 to 17 and needs a buffer of
        // 18.
        const int64_t first = draw.call.startIndex, count = int64_t(draw.call.primitiveCount) * 3;
        if (first < 0 || first + count > int64_t(indices->GetData().size())) return "a draw reads past its indices";
        if (draw.call.startVertex < 0 || int64_t(draw.call.startVertex) + draw.call.vertexCount > vertexCount)
            return "a draw reads past its vertices";
        // Indices count from the draw's start vertex, so each is held against the draw's own
        // vertex count and not the buffer's.
        for (int64_t i = first; i < first + count; ++i)
            if (indices->GetData()[size_t(i)] >= draw.call.vertexCount) return "an index names a vertex not given";
    }
    return "";
}

}  // namespace

std::string FuzzMeshRead(const uint8_t* data, size_t size) {
    std::string error;
    g_meshFuzzModel = SMeshFile{};
    // Refusing the input is a valid outcome, and happens before the loader is replaced.
    if (!ReadMeshMemory(data, size, "x", g_meshFuzzModel, error)) return "";
    const FMeshLoader previous = GetMeshLoader();
    SetMeshLoader(&ReadMeshFuzzModel);
    std::string failure;
    {
        CGraphics graphics(std::make_unique<CRecordingGraphicsDevice>(64, 64), 64, 64);
        auto type = std::make_unique<CMeshType>("fuzz.x", "");
        type->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
        type->RegisterMeshes(graphics);
        auto& device = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice());
        device.SetTransform(TRANSFORM_PROJECTION, MatrixPerspectiveFovLH(0.8f, 1.0f, 0.1f, 100.0f));
        device.SetTransform(TRANSFORM_VIEW, MatrixTranslation(0.0f, 0.0f, 5.0f));
        type->Render(graphics, device, SMatrix::Identity(), 0.0f, 0, 0);
        // Drawing the parts directly adds to the same record, so the check below covers both ways
        // of drawing.
        for (const auto& part : type->GetParts()) part->DrawTextured(device);
        type->IntersectRay({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0, false);
        type->GetHeightAt(0.25f, -0.25f);
        type->IsInViewOf(SMatrix::Identity(), device.GetTransform(TRANSFORM_VIEW), device.GetTransform(TRANSFORM_PROJECTION));
        // Must come before the release: the recorded draws point at the type's buffers.
        failure = CheckMeshDraws(device);
        type->ReleaseForMode(graphics, CObjectType::LOAD_ALWAYS);
    }
    // Restored only after the block has destroyed the type and the graphics, so nothing from this
    // run is left when the earlier loader returns.
    SetMeshLoader(previous);
    return failure;
}
