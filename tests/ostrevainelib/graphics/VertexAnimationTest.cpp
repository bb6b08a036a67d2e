// Morph animations: the text keys, the text written back, the binary copy's
// layout and round trip, and every kind of broken copy refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "graphics/VertexAnimation.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Binary mode keeps the file's line ends as they are. A file that cannot be opened gives an empty
// string and no error, so a caller notices it by what it fails to parse.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Parses the text into a new animation. A reader error fails the test with the first error's text,
// but the check does not stop the test, so the caller still gets the object, perhaps half filled.
std::unique_ptr<CVertexAnimation> ReadAnimation(const std::string& text) {
    auto animation = std::make_unique<CVertexAnimation>();
    const std::vector<SReaderError> errors = ReadFromText(*animation, text);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().GetText());
    return animation;
}

// A refused copy fails the test without stopping it, so callers that index into the bytes check
// the size first.
std::vector<uint8_t> CacheOf(const CVertexAnimation& animation) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(animation.MakeCacheBytes(bytes));
    return bytes;
}

// Three frames; frame 1 wrapped in "qmra"; locators given out of byte order.
std::vector<SQmraFrame> SampleFrames() {
    // QuadFrames gives each frame one locator, "muzzle"; "zeta" is put before it and "Alpha" after
    // it. Byte order is Alpha, muzzle, zeta, capitals coming before small letters, so text order
    // and sorted order are exact opposites. Alpha's sixteen different values make a transposed
    // matrix show.
    std::vector<SQmraFrame> frames = QuadFrames(3);
    for (SQmraFrame& frame : frames) {
        frame.locators.insert(frame.locators.begin(), {"zeta", TranslationValues(0, 0, 9)});
        frame.locators.push_back({"Alpha", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
    }
    // Both spellings of a frame stand in one text, the wrapped one between two bare ones, so a
    // reader that loses its place at the extra brace also spoils frame 2.
    frames[1].wrapped = true;
    return frames;
}

}  // namespace

// Text is parsed, turned into bytes and read back into a second animation; the two objects are
// then compared, and single places in the bytes are checked by computed offsets.
TEST(VertexAnimationTest, TextCacheAndCacheReadAgreeInEveryFieldTheCacheHolds) {
    const auto text = ReadAnimation(QmraText(SampleFrames(), 2.5f, 3, "gfx/units/unit.tga"));
    ASSERT_EQ(text->frames.size(), 3u);
    EXPECT_EQ(text->frameCount, 3);
    const std::vector<uint8_t> bytes = CacheOf(*text);
    // Stops the test on a short copy, because the next checks form iterators up to byte 10.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "QMRAB");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{'Q', 'M', 'R', 'A', 66, 0, 1, 0, 4, 0}));

    CVertexAnimation cached;
    ASSERT_TRUE(cached.ReadCacheBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(cached.speed, 2.5f);
    EXPECT_EQ(cached.effectStartFrame, 3);
    EXPECT_EQ(cached.textureFile, "gfx/units/unit.tga");
    ASSERT_EQ(cached.frames.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const CVertexAnimationFrame& a = *text->frames[f];
        const CVertexAnimationFrame& b = *cached.frames[f];
        EXPECT_EQ(b.indices, a.indices);
        EXPECT_EQ(b.vertices, a.vertices);
        EXPECT_EQ(b.triangleCount, 2);
        EXPECT_EQ(b.locators, a.locators);
        // What the copy does not hold stays 0.
        EXPECT_EQ(b.vertexCount, 0);
        EXPECT_EQ(b.stance, 0);
    }
    EXPECT_EQ(cached.version, 0.0f);
    EXPECT_EQ(cached.frameCount, 0);
    // The wrapped frame read as the bare ones: its vertices are frame 0's moved by 1.
    EXPECT_EQ(text->frames[1]->vertices[0], text->frames[0]->vertices[0] + 1.0f);
    EXPECT_EQ(text->frames[1]->GetVertexCount(), 4);
    // Matrices stand in the copy column by column, names in byte order.
    const size_t header = 10 + 2 * 3 + 4 + 2 + 2 + std::strlen("gfx/units/unit.tga") + 1 + 6 * 2;
    // The offset adds up what stands before the locator names: 10 opening bytes, three 16-bit
    // values, the 4-byte speed, the 16-bit effect start, the texture's 16-bit length, its 18
    // characters and a closing zero, and six 16-bit indices. That gives 55. The name count is
    // there, the first name's length at 57 and its characters at 59.
    EXPECT_EQ(ReadLittleU16(&bytes[header]), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[header + 4]), 5), "Alpha");
    // Each name takes 2 bytes of length, its characters and a zero: 8 for "Alpha", 9 for "muzzle",
    // 7 for "zeta". With the name count before them and the matrix count after them the first
    // matrix starts at 55 + 2 + 8 + 9 + 7 + 2 = 83.
    const size_t firstMatrix = header + 2 + (2 + 6) + (2 + 7) + (2 + 5) + 2;
    // Alpha was written in rows as 1 to 16, so its first column is 1, 5, 9, 13; a copy stored by
    // rows would give 1, 2, 3, 4 here.
    const float expected[4] = {1, 5, 9, 13};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadLittleFloat(&bytes[firstMatrix + 4 * size_t(i)]), expected[i]);
    // The parsed frame itself already iterates in byte order, whatever order the text had.
    std::vector<std::string> order;
    for (const auto& [name, matrix] : text->frames[0]->locators) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "muzzle", "zeta"}));
}

// Speed, effect start, the animation's stance and the locators are set here but must not appear in
// the text.
TEST(VertexAnimationTest, WritesItsKeysInOrderLeavingOutEmptyListsAndWhatTheTextDoesNotCarry) {
    CVertexAnimation animation;
    animation.speed = 4.0f;
    animation.effectStartFrame = 3;
    animation.stance = "kneel";
    animation.version = 1.5f;
    animation.versionName = "v";
    animation.frameCount = 2;
    animation.textureFile = "t.tga";
    auto first = std::make_unique<CVertexAnimationFrame>();
    first->triangleCount = 1;
    first->vertexCount = 3;
    first->indices = {0, 1, 2};
    first->locators["muzzle"] = SMatrix::Identity();
    // The second frame has values but leaves its counts at 0. The expected text says
    // noOfVertices=0 beside two values, so the writer takes the counts from the fields and does
    // not work them out from the lists.
    auto second = std::make_unique<CVertexAnimationFrame>();
    second->vertices = {0.5f, 1.0f};
    animation.frames.push_back(std::move(first));
    animation.frames.push_back(std::move(second));
    EXPECT_EQ(WriteText(animation),
              "version=1.500000\n"
              "versionName=\"v\"\n"
              "frames=2\n"
              "textureFile=\"t.tga\"\n"
              "frame={\n"
              "    noOfTriangles=1\n"
              "    noOfVertices=3\n"
              "    stance=0\n"
              "    indices={\n"
              "        0 1 2     }\n"
              "}\n"
              "frame={\n"
              "    noOfTriangles=0\n"
              "    noOfVertices=0\n"
              "    stance=0\n"
              "    vertices={\n"
              "        0.500000 1.000000     }\n"
              "}\n"
              "}\n");
}

TEST(VertexAnimationTest, ShortLocatorMatrixKeepsTheIdentityForTheRestAndIsLogged) {
    CLogCapture log;
    SQmraFrame frame = QuadFrame(0);
    // Five values fill the matrix row by row: 2 3 4 5 take row 0 and 6 opens row 1. The other
    // eleven places must equal those of a newly made SMatrix.
    frame.locators = {{"flag", {2, 3, 4, 5, 6}}};
    const auto animation = ReadAnimation(QmraText({frame}, 1, 0, "t.tga"));
    SMatrix expected;
    expected.m[0][0] = 2;
    expected.m[0][1] = 3;
    expected.m[0][2] = 4;
    expected.m[0][3] = 5;
    expected.m[1][0] = 6;
    EXPECT_EQ(animation->frames[0]->GetLocator("flag"), expected);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().text.find("5 of 16"), std::string::npos);
    // A name the frame lacks is added with the identity.
    EXPECT_FALSE(animation->frames[0]->HasLocator("none"));
    // Asking for a missing locator changes the frame, so the check that it is absent has to come
    // before this call.
    EXPECT_EQ(animation->frames[0]->GetLocator("none"), SMatrix::Identity());
    EXPECT_TRUE(animation->frames[0]->HasLocator("none"));
}

TEST(VertexAnimationTest, EveryTruncationOrExtensionOfAGoodCacheIsRefused) {
    const auto text = ReadAnimation(QmraText(SampleFrames(), 1, 2, "u.tga"));
    std::vector<uint8_t> bytes = CacheOf(*text);
    // The pointer stays the same and just the stated length shrinks, so the reader must go by the
    // length it is given. Each refusal must also leave no frames behind.
    for (size_t length = 0; length < bytes.size(); ++length) {
        CVertexAnimation cached;
        EXPECT_FALSE(cached.ReadCacheBytes(bytes.data(), length)) << length;
        EXPECT_TRUE(cached.frames.empty());
    }
    // A single byte too many is refused as well: a copy has to end exactly where its counts say.
    bytes.push_back(0);
    CVertexAnimation longer;
    EXPECT_FALSE(longer.ReadCacheBytes(bytes.data(), bytes.size()));
}

TEST(VertexAnimationTest, InconsistentCachesAreRefused) {
    // One frame of 4 vertices and locators "a" and "b": a copy made here
    // field by field, each case changing one thing.
    auto make = [](uint16_t names, uint16_t matrices, uint16_t values, uint16_t index, const char* second) {
        std::vector<uint8_t> out = {'Q', 'M', 'R', 'A', 66, 0, 1, 0, 4, 0};
        // Low byte first, the order the format uses for its 16-bit values.
        auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
        // The length leaves out the closing zero that follows the characters.
        auto text = [&](const std::string& t) {
            u16(uint16_t(t.size()));
            out.insert(out.end(), t.begin(), t.end());
            out.push_back(0);
        };
        u16(1), u16(3), u16(1);
        out.insert(out.end(), {0, 0, 128, 63});  // speed 1.0
        u16(0);
        text("t");
        u16(0), u16(1), u16(index);
        u16(names);
        text("a");
        // With one name the second is not written at all, so the matrix count follows "a"
        // directly.
        if (names > 1) text(second);
        u16(matrices);
        // A matrix is 16 floats of 4 bytes, 64 in all; zeros do, since the reader is tested on
        // counts and not on matrix contents.
        out.insert(out.end(), size_t(matrices) * 64, 0);
        u16(values);
        out.insert(out.end(), size_t(values) * 4, 0);
        return out;
    };
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        bool good;
    };
    // The first row shows that the unchanged copy is accepted, so the refusals below come from the
    // changed field. 36 values are 4 vertices of nine floats: index 3 is the last one allowed and
    // 4 is one too far. Names must rise strictly in byte order, so both "a", "0" and "a", "a"
    // fail.
    const SCase cases[] = {
        {"consistent", make(2, 2, 36, 3, "b"), true},
        {"fewer matrices than names", make(2, 1, 36, 3, "b"), false},
        {"more matrices than names", make(1, 2, 36, 3, "b"), false},
        {"values that are no whole vertices", make(2, 2, 35, 3, "b"), false},
        {"an index past the vertices", make(2, 2, 36, 4, "b"), false},
        {"names out of order", make(2, 2, 36, 3, "0"), false},
        {"a name twice", make(2, 2, 36, 3, "a"), false},
    };
    for (const SCase& c : cases) {
        CVertexAnimation cached;
        EXPECT_EQ(cached.ReadCacheBytes(c.bytes.data(), c.bytes.size()), c.good) << c.what;
    }
    // Frames whose vertex counts differ.
    auto frames = QuadFrames(2);
    // 27 values are 3 vertices against frame 0's 4. The text still reads without errors; it is the
    // making of the copy that refuses.
    frames[1].vertices.resize(27);
    const auto uneven = ReadAnimation(QmraText(frames, 1, 0, "t"));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(uneven->MakeCacheBytes(bytes));
}

TEST(VertexAnimationTest, CountsACacheCannotHoldWriteNoCache) {
    CLogCapture log;
    TempDir dir;
    CVertexAnimation animation;
    auto frame = std::make_unique<CVertexAnimationFrame>();
    frame->vertices.assign(65536 + 8, 0.0f);  // 7282 vertices: 65,538 values
    frame->indices = {0, 1, 2};
    frame->triangleCount = 1;
    animation.frames.push_back(std::move(frame));
    // The value count is above 65,535, the most a 16-bit count can hold. The write must return
    // false, leave no file behind and log something.
    EXPECT_FALSE(animation.WriteCache(dir / "big.qmrab"));
    EXPECT_FALSE(std::filesystem::exists(dir / "big.qmrab"));
    ASSERT_FALSE(log.Lines().empty());
    // Without frames there is nothing to take the counts from.
    CVertexAnimation empty;
    EXPECT_FALSE(empty.WriteCache(dir / "empty.qmrab"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.qmrab"));
}

TEST(VertexAnimationTest, TheSampleWorldsAnimationsReadCleanAndCacheWhole) {
    struct SCase {
        const char* file;
        bool fire;
    };
    const SCase cases[] = {{"latingfx_2_idle", false}, {"latingfx_2_walk", false}, {"latingfx_2_fire", true},
                           {"northgfx_3_fire", true},  {"caravel_walk", false},    {"dezoduvi_1_vuva", true}};
    // These files come from the source tree, so the test depends on the sample data as well as on
    // the code.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        CVertexAnimation animation;
        CInput input = CInput::Text(ReadFile(std::string(KT7_SOURCE_DIR) + "/data/gfx/anims/" + c.file + ".qmra"));
        animation.Read(*input);
        EXPECT_TRUE(input.Errors().empty());
        // An unreadable file ends here, since its empty text gives no frames. Being an ASSERT
        // inside the loop, it also leaves the remaining files unchecked.
        ASSERT_EQ(animation.frames.size(), 8u);
        EXPECT_TRUE(animation.speed > 0.0f);
        // The binary copy stores one index list and one vertex count for the whole animation, so
        // each frame has to agree with frame 0 for the copy to be made.
        for (const auto& frame : animation.frames) {
            EXPECT_EQ(frame->GetVertexCount(), animation.frames[0]->GetVertexCount());
            EXPECT_EQ(frame->indices, animation.frames[0]->indices);
            EXPECT_TRUE(frame->HasLocator("flag"));
            // The six numbered locators must be there in the firing animations and absent from the
            // others.
            for (int i = 1; i <= 6; ++i) EXPECT_EQ(frame->HasLocator("qmr_small_arms_fire_" + std::to_string(i)), c.fire);
        }
        if (c.fire) {
            EXPECT_EQ(animation.effectStartFrame, 3);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(animation.MakeCacheBytes(bytes));
        CVertexAnimation cached;
        EXPECT_TRUE(cached.ReadCacheBytes(bytes.data(), bytes.size()));
    }
}
