#pragma once
// Morph animations of the map's unit models: every frame is a complete mesh
// (nine floats a vertex: x, y, z, an unused fourth value, the normal, u, v)
// sharing frame 0's triangle list, with named locator matrices at which
// flags and effects attach. The text form is the data-file language
// (".qmra"); the first load writes a binary copy beside it (the name with
// "b" appended) which later loads read instead.
//
// Binary copy, little-endian: "QMRA", u16 66, 1, 4; u16 frame count, index
// count, frame 0's triangle count; f32 speed; u16 effect start frame; u16 L
// and the texture name with a zero byte; frame 0's u16 indices; u16 locator
// count and each name (u16 length, the bytes, a zero); then per frame: u16
// locator count, that many matrices of 16 f32 written column by column, u16
// value count and the f32 vertex values.
//
// The copy is outside input: every length is checked against the bytes left,
// and a copy that is short, longer than its counts, or inconsistent (a frame
// with other locators than the names, vertex values that are no whole
// vertices or differ between frames, an index past the vertices) is refused
// whole, so the caller rebuilds it from the text. Counts the u16 fields
// cannot hold are never written truncated: no copy is written then.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "graphics/Matrix.h"

class CVertexAnimationFrame : public CPersistent {
public:
    static constexpr int32_t kFloatsPerVertex = 9;

    // "qmra" (a block read into this same frame), "stance", "indices",
    // "noOfTriangles", "noOfVertices", "vertices", "locatorname",
    // "locatormatrix" (16 values, the rows in order, under the name read
    // last; fewer values keep the identity's for the rest, logged).
    void ReadToken(CReader& reader, int32_t keyId) override;
    // "noOfTriangles", "noOfVertices", "stance", then "indices" and
    // "vertices" (each left out when empty). Locators are not written.
    void WriteMembers(CWriter& writer) const override;

    bool HasLocator(const std::string& name) const { return locators.count(name) != 0; }
    // The matrix of the name; a missing name is inserted with the identity.
    const SMatrix& GetLocator(const std::string& name) { return locators[name]; }
    // Whole vertices of the value list (what drawing uses).
    int32_t GetVertexCount() const { return static_cast<int32_t>(vertices.size()) / kFloatsPerVertex; }

    std::string locatorName;
    std::vector<uint16_t> indices;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    std::vector<float> vertices;
    int32_t stance = 0;
    // Byte-wise ascending names.
    std::map<std::string, SMatrix> locators;
};

class CVertexAnimation : public CPersistent {
public:
    // The "QMRA" letters and the three format numbers.
    static constexpr size_t kCacheHeaderSize = 10;

    CVertexAnimation() = default;
    ~CVertexAnimation() override;
    CVertexAnimation(const CVertexAnimation&) = delete;
    CVertexAnimation& operator=(const CVertexAnimation&) = delete;

    // "textureFile", "speed", "version", "versionName", "frames", "frame"
    // (a new frame appended), "stance", "EffectStartFrame".
    void ReadToken(CReader& reader, int32_t keyId) override;
    // "version", "versionName", "frames", "textureFile", then one "frame"
    // block a frame; speed, stance and the effect start frame are not written.
    void WriteMembers(CWriter& writer) const override;

    // Every frame gone, the effect start frame 0.
    void Clear();
    std::string GetTextureFile() const { return textureFile; }

    // Reads the text form; false when the file cannot be opened (the
    // reader's errors are logged under "UNNAMED_SESSION").
    bool ReadText(const std::string& path);
    // The binary copy. False, with the animation left empty, for a file
    // that cannot be read or a copy refused as above.
    bool ReadCache(const std::string& path);
    bool ReadCacheBytes(const uint8_t* bytes, size_t size);
    // False (nothing written, logged) without frames, with a count the copy
    // cannot hold, or when the file cannot be made.
    bool WriteCache(const std::string& path) const;
    // The copy's bytes; false for what WriteCache refuses to write.
    bool MakeCacheBytes(std::vector<uint8_t>& out) const;

    float speed = 0.0f;
    float version = 0.0f;
    std::string versionName;
    int32_t frameCount = 0;
    std::string stance;
    uint16_t effectStartFrame = 0;
    std::vector<std::unique_ptr<CVertexAnimationFrame>> frames;
    std::string textureFile;
};
