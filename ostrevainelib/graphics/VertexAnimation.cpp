/*
 * Reads and writes morph animations in two forms. In the text form, ReadText sets a reader over
 * the file and the keys arrive through ReadToken, which fills the animation and appends one frame
 * object per frame block. In the binary form, ReadCacheBytes decodes a whole buffer and refuses it
 * at the first inconsistency, while MakeCacheBytes builds such a buffer and runs it back through
 * ReadCacheBytes before WriteCache puts it on disk. Writer and reader therefore have to change
 * together, field by field. The indices, triangle count and locator names of a binary copy are
 * taken from frame 0 and shared by the rest.
 */
#include "graphics/VertexAnimation.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kVertexAnimationSource = "vertexanimation";
constexpr uint8_t kCacheHeader[CVertexAnimation::kCacheHeaderSize] = {'Q', 'M', 'R', 'A', 66, 0, 1, 0, 4, 0};
// 65535, the largest count or index a 16-bit field holds. The text reader applies the same limit
// to indices, so a frame read from text can be cached without narrowing them.
constexpr size_t kMaxCacheCount = std::numeric_limits<uint16_t>::max();

// Reads a block of numbers as floats, appending them; an item that is no
// finite number is recorded and adds nothing, a nested block is recorded
// and skipped whole. The value token must be the block's opening brace.
void QmraReadFloatBlock(CReader& reader, std::vector<float>& out) {
    // The opening brace is tested as the value token, before the first Advance, so the loop below
    // starts at the first item inside the block.
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetValueToken().GetString());
        return;
    }
    for (;;) {
        if (reader.Advance() == 0) {
            reader.ReportUnterminatedBlock();
            return;
        }
        const CToken& token = reader.GetCurrentToken();
        if (token.IsType(TOKEN_CLOSE_BRACE)) return;
        if (token.IsType(TOKEN_END_OF_FILE)) {
            reader.ReportUnterminatedBlock();
            return;
        }
        if (token.IsType(TOKEN_OPEN_BRACE)) {
            reader.RecordError(CReader::kMalformed, reader.GetLine(), token.GetString());
            // The depth starts at 1 for the brace just seen. In { 1 { 2 { 3 } } 4 } it goes 1, 2,
            // 1, 0 and the outer loop resumes at 4, so the result is 1 and 4 with one error
            // recorded.
            for (int32_t depth = 1; depth > 0;) {
                if (reader.Advance() == 0) return;
                const CToken& inner = reader.GetCurrentToken();
                if (inner.IsType(TOKEN_END_OF_FILE)) return;
                if (inner.IsType(TOKEN_OPEN_BRACE)) ++depth;
                if (inner.IsType(TOKEN_CLOSE_BRACE)) --depth;
            }
            continue;
        }
        float value = 0.0f;
        // The type test comes first so that only number tokens are scanned. A rejected item leaves
        // no gap: the values after it move up one place.
        if ((token.IsType(TOKEN_INT) || token.IsType(TOKEN_FLOAT)) && token.ScanFloat(value) && std::isfinite(value)) {
            out.push_back(value);
        } else {
            reader.RecordError(CReader::kMalformed, reader.GetLine(), token.GetString());
        }
    }
}

// An empty list writes no key at all, so a reader of the result keeps its own empty vector.
void QmraWriteFloatList(CWriter& writer, int32_t keyId, const std::vector<float>& values) {
    if (values.empty()) return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    writer.WriteIndent();
    for (const float value : values) {
        CToken token;
        token.SetFloat(value);
        writer.WriteValue(token);
        // Only the text form gets the separator, after every value including the last.
        if (!writer.IsBinary()) writer.WriteToken(TOKEN_SPACE);
    }
    writer.EndBlock();
}

// Takes bytes off the front of the copy; every take is checked.
class CQmraCacheCursor {
public:
    // Borrows the buffer without copying it, so the bytes must outlive the cursor.
    CQmraCacheCursor(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_left(size) {}
    // A failed take changes neither the position nor out; the same holds for F32 and Text.
    bool U16(uint16_t& out) {
        if (m_left < 2) return false;
        out = ReadLittleU16(m_bytes);
        Skip(2);
        return true;
    }
    bool F32(float& out) {
        if (m_left < 4) return false;
        out = ReadLittleFloat(m_bytes);
        Skip(4);
        return true;
    }
    // length bytes and the zero after them.
    bool Text(size_t length, std::string& out) {
        // The length test has to come first, since it proves that the byte at index length exists.
        // A text of length 3 needs 4 bytes left, the fourth being zero.
        if (m_left < length + 1 || m_bytes[length] != 0) return false;
        out.assign(reinterpret_cast<const char*>(m_bytes), length);
        Skip(length + 1);
        return true;
    }
    // Lets a caller test a whole run of values once and then take them in a loop without looking
    // at each result.
    size_t Left() const { return m_left; }
    const uint8_t* Here() const { return m_bytes; }
    // Tests nothing itself: count must not exceed m_left, or the unsigned remainder would wrap to
    // a huge number and later tests would pass.
    void Skip(size_t count) {
        m_bytes += count;
        m_left -= count;
    }

private:
    const uint8_t* m_bytes;
    size_t m_left;
};

// Only the low 16 bits survive the cast, so 65536 would go out as 0. This is why MakeCacheBytes
// makes its size tests before it writes.
void QmraPutU16(std::vector<uint8_t>& out, size_t value) {
    uint8_t bytes[2];
    WriteLittleU16(bytes, static_cast<uint16_t>(value));
    out.insert(out.end(), bytes, bytes + 2);
}

void QmraPutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    // Copies the bit pattern, since reading a float through an integer pointer breaks the aliasing
    // rules. 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    uint8_t bytes[4];
    WriteLittleU32(bytes, bits);
    out.insert(out.end(), bytes, bytes + 4);
}

// The stored length leaves out the closing zero: "abc" goes out as 03 00 61 62 63 00, which is
// what CQmraCacheCursor::Text expects after its length has been taken.
void QmraPutText(std::vector<uint8_t>& out, const std::string& text) {
    QmraPutU16(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame

void CVertexAnimationFrame::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_QMRA: reader.ReadObject(*this); break;
        case KW_STANCE: reader.ReadInt(stance); break;
        // Read as 32-bit numbers first so that a value out of range can still be recognised.
        // Accepted values are appended, so a second block adds to the first.
        case KW_INDICES: {
            std::vector<int32_t> values;
            reader.ReadIntList(values);
            for (const int32_t value : values) {
                if (value < 0 || value > static_cast<int32_t>(kMaxCacheCount)) {
                    // No 16-bit index can name it.
                    reader.RecordError(CReader::kMalformed, reader.GetLine(), std::to_string(value));
                    continue;
                }
                // The range test makes this cast exact. Without it 70000 would become 4464 and
                // name a different vertex.
                indices.push_back(static_cast<uint16_t>(value));
            }
            break;
        }
        case KW_NOOFTRIANGLES: reader.ReadInt(triangleCount); break;
        case KW_NOOFVERTICES: reader.ReadInt(vertexCount); break;
        // Appends to the vertices already held, as the index list does.
        case KW_VERTICES: QmraReadFloatBlock(reader, vertices); break;
        case KW_LOCATORNAME: reader.ReadString(locatorName); break;
        case KW_LOCATORMATRIX: {
            std::vector<float> values;
            QmraReadFloatBlock(reader, values);
            SMatrix matrix;
            // Fills row by row: the value at i = 6 lands in m[1][2]. Values past the sixteenth are
            // ignored.
            for (size_t i = 0; i < values.size() && i < 16; ++i) matrix.m[i / 4][i % 4] = values[i];
            if (values.size() < 16)
                LogLine(LOG_ERROR, kVertexAnimationSource, 1)
                    << "Locator matrix \"" << locatorName << "\" holds " << values.size()
                    << " of 16 values: the identity's stand for the rest\n";
            // A name that comes up again replaces its earlier matrix.
            locators[locatorName] = matrix;
            break;
        }
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}

// The two counts go out as stored and are not worked out from the lists.
void CVertexAnimationFrame::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_NOOFTRIANGLES, triangleCount);
    writer.WriteInt(KW_NOOFVERTICES, vertexCount);
    writer.WriteInt(KW_STANCE, stance);
    writer.WriteIntList(KW_INDICES, std::vector<int32_t>(indices.begin(), indices.end()));
    QmraWriteFloatList(writer, KW_VERTICES, vertices);
}

// ---------------------------------------------------------------------------
// Animation

CVertexAnimation::~CVertexAnimation() = default;

void CVertexAnimation::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TEXTUREFILE: reader.ReadString(textureFile); break;
        case KW_SPEED: reader.ReadFloat(speed); break;
        case KW_VERSION: reader.ReadFloat(version); break;
        case KW_VERSIONNAME: reader.ReadString(versionName); break;
        // Keeps the number the file states. The frames really held are counted by frames.size(),
        // which is also what the binary copy stores.
        case KW_FRAMES: reader.ReadInt(frameCount); break;
        case KW_FRAME: {
            auto frame = std::make_unique<CVertexAnimationFrame>();
            reader.ReadObject(*frame);
            frames.push_back(std::move(frame));
            break;
        }
        case KW_STANCE: reader.ReadString(stance); break;
        case KW_EFFECTSTARTFRAME: reader.ReadUInt16(effectStartFrame); break;
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}

void CVertexAnimation::WriteMembers(CWriter& writer) const {
    writer.WriteFloat(KW_VERSION, version);
    writer.WriteString(KW_VERSIONNAME, versionName);
    writer.WriteInt(KW_FRAMES, frameCount);
    writer.WriteString(KW_TEXTUREFILE, textureFile);
    for (const auto& frame : frames) writer.WriteObject(KW_FRAME, *frame);
}

// Leaves speed, textureFile and the version members as they are.
void CVertexAnimation::Clear() {
    frames.clear();
    effectStartFrame = 0;
}

bool CVertexAnimation::ReadText(const std::string& path) {
    std::unique_ptr<CReader> reader;
    try {
        // Opening the file happens inside these constructors, so their exception is the only sign
        // of failure caught here.
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CException& exception) {
        LogLine(LOG_ERROR, kVertexAnimationSource, 2)
            << "Error: " << exception.GetDescription() << " (animation " << path << ")\n";
        return false;
    }
    // A true result means the file was opened, not that its contents were free of errors. This
    // method makes no call to Clear, and ReadToken appends frames.
    Read(*reader);
    return true;
}

bool CVertexAnimation::ReadCache(const std::string& path) {
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file) return false;
    // The whole file is loaded first so that every length can be compared with the real size. The
    // extra parentheses keep the line from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadCacheBytes(bytes.data(), bytes.size());
}

bool CVertexAnimation::ReadCacheBytes(const uint8_t* bytes, size_t size) {
    Clear();
    // The size test guards memcmp, which must not run past a short buffer or touch the pointer of
    // an empty one.
    if (size < kCacheHeaderSize || std::memcmp(bytes, kCacheHeader, kCacheHeaderSize) != 0) return false;
    CQmraCacheCursor cursor(bytes + kCacheHeaderSize, size - kCacheHeaderSize);
    uint16_t frameTotal = 0, indexCount = 0, triangles = 0, startFrame = 0, textLength = 0, nameCount = 0;
    float readSpeed = 0.0f;
    std::string texture;
    // Frames are pushed while later ones are still unchecked, so every refusal has to throw away
    // those already taken.
    auto refuse = [this] {
        Clear();
        return false;
    };
    // The order of the takes is the file layout. The chain stops at the first failure, so Text
    // runs only with a textLength that was really read.
    if (!cursor.U16(frameTotal) || !cursor.U16(indexCount) || !cursor.U16(triangles) || !cursor.F32(readSpeed) ||
        !cursor.U16(startFrame) || !cursor.U16(textLength) || !cursor.Text(textLength, texture))
        return refuse();
    // One test covers the whole run, which is why the results of the takes in the loop below can
    // be ignored.
    if (cursor.Left() < size_t(indexCount) * 2) return refuse();
    std::vector<uint16_t> sharedIndices(indexCount);
    for (uint16_t& index : sharedIndices) cursor.U16(index);
    if (!cursor.U16(nameCount)) return refuse();
    std::vector<std::string> names(nameCount);
    for (std::string& name : names) {
        uint16_t length = 0;
        if (!cursor.U16(length) || !cursor.Text(length, name)) return refuse();
    }
    // Names as the writer put them: ascending and unique, else two matrices
    // would meet under one name.
    for (size_t i = 1; i < names.size(); ++i)
        if (!(names[i - 1] < names[i])) return refuse();

    // -1 means no frame has been read yet. The first frame sets the value count and the later ones
    // must match it: 18 followed by 27 is refused.
    int32_t sharedValues = -1;
    for (uint16_t f = 0; f < frameTotal; ++f) {
        auto frame = std::make_unique<CVertexAnimationFrame>();
        uint16_t matrixCount = 0;
        if (!cursor.U16(matrixCount) || matrixCount != nameCount) return refuse();
        // 16 floats of 4 bytes make 64 bytes a matrix.
        if (cursor.Left() < size_t(matrixCount) * 64) return refuse();
        for (uint16_t j = 0; j < matrixCount; ++j) {
            SMatrix matrix;
            // Columns are the outer loop, so the second float goes to m[1][0]. The text form fills
            // rows first; swapping the loops here would transpose every matrix.
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row) cursor.F32(matrix.m[row][column]);
            frame->locators[names[j]] = matrix;
        }
        uint16_t valueCount = 0;
        if (!cursor.U16(valueCount) || cursor.Left() < size_t(valueCount) * 4) return refuse();
        // A count of 20 leaves 2 over after two vertices of 9 floats and is refused.
        if (valueCount % CVertexAnimationFrame::kFloatsPerVertex != 0) return refuse();
        if (sharedValues >= 0 && valueCount != sharedValues) return refuse();
        sharedValues = valueCount;
        frame->vertices.resize(valueCount);
        for (float& value : frame->vertices) cursor.F32(value);
        frame->triangleCount = triangles;
        frame->indices = sharedIndices;
        frames.push_back(std::move(frame));
    }
    if (cursor.Left() != 0) return refuse();
    // Without frames sharedValues is still -1 and there are no vertices to hold the indices
    // against, so both tests are left out.
    if (frameTotal > 0) {
        const int32_t vertexTotal = sharedValues / CVertexAnimationFrame::kFloatsPerVertex;
        for (const uint16_t index : sharedIndices)
            if (index >= vertexTotal) return refuse();
        // Two triangles need at least 6 indices. Indices beyond that are accepted.
        if (size_t(triangles) * 3 > sharedIndices.size()) return refuse();
    }
    // The animation's own fields are set only after the last check, so a refused copy never brings
    // in its speed or texture name.
    speed = readSpeed;
    effectStartFrame = startFrame;
    textureFile = texture;
    return true;
}

bool CVertexAnimation::MakeCacheBytes(std::vector<uint8_t>& out) const {
    // Emptied at the start and again after a failed check, so a false result always comes with an
    // empty vector.
    out.clear();
    if (frames.empty()) return false;
    const CVertexAnimationFrame& first = *frames.front();
    // The sign test stands before the cast to size_t, where a negative triangle count would turn
    // into a huge number.
    bool fits = frames.size() <= kMaxCacheCount && first.indices.size() <= kMaxCacheCount &&
                first.triangleCount >= 0 && size_t(first.triangleCount) <= kMaxCacheCount &&
                textureFile.size() <= kMaxCacheCount && first.locators.size() <= kMaxCacheCount;
    for (const auto& [name, matrix] : first.locators) fits = fits && name.size() <= kMaxCacheCount;
    for (const auto& frame : frames) fits = fits && frame->vertices.size() <= kMaxCacheCount;
    if (!fits) {
        LogLine(LOG_ERROR, kVertexAnimationSource, 3)
            << "Animation of " << frames.size() << " frames holds more than a cache can count: no cache written\n";
        return false;
    }
    out.assign(kCacheHeader, kCacheHeader + kCacheHeaderSize);
    QmraPutU16(out, frames.size());
    QmraPutU16(out, first.indices.size());
    QmraPutU16(out, size_t(first.triangleCount));
    QmraPutF32(out, speed);
    QmraPutU16(out, effectStartFrame);
    QmraPutText(out, textureFile);
    for (const uint16_t index : first.indices) QmraPutU16(out, index);
    QmraPutU16(out, first.locators.size());
    for (const auto& [name, matrix] : first.locators) QmraPutText(out, name);
    for (const auto& frame : frames) {
        QmraPutU16(out, frame->locators.size());
        // The map runs through its names in ascending order, so a frame with the same names as
        // frame 0 writes its matrices in the order of the name list. The reader pairs the two by
        // position alone.
        for (const auto& [name, matrix] : frame->locators)
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row) QmraPutF32(out, matrix.m[row][column]);
        QmraPutU16(out, frame->vertices.size());
        for (const float value : frame->vertices) QmraPutF32(out, value);
    }
    // Frames that do not share frame 0's locators, vertex count or indices
    // would make a copy the reader refuses, rebuilt at every load.
    CVertexAnimation check;
    // Decoding into a scratch object applies exactly the rules a later load will apply, so they
    // need not be repeated here.
    if (!check.ReadCacheBytes(out.data(), out.size())) {
        LogLine(LOG_ERROR, kVertexAnimationSource, 4)
            << "Animation frames differ in their locators or vertices: no cache written\n";
        out.clear();
        return false;
    }
    return true;
}

bool CVertexAnimation::WriteCache(const std::string& path) const {
    std::vector<uint8_t> bytes;
    // The bytes are complete before the file is opened, so a refusal leaves a copy already on disk
    // untouched.
    if (!MakeCacheBytes(bytes)) return false;
    const std::string resolved = ResolvePath(path);
    // A write-protected copy could not be opened for truncation.
    if (GetSystem()->FileExists(resolved)) GetSystem()->MakeWritable(resolved);
    std::ofstream file(resolved, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(file);
}
