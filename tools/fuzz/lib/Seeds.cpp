/*
 * Builds the named seed inputs for the object reader's fuzzing, in text or binary form. Objects
 * are filled with chosen values and put through the real writer, giving an empty, a full and a
 * nested one. The text form adds handwritten samples with spellings and damage that the writer
 * does not produce.
 */
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/ChatMessage.h"
#include "data/Writer.h"
#include "fuzz/lib/FuzzObject.h"
#include "fuzz/lib/Harness.h"

namespace {

// The inner block ends the writer's life before the blob is read, so nothing it holds back until
// destruction is missing. The explicit length keeps zero bytes of the binary form in the string.
std::string Write(const CFuzzObject& object, bool binary) {
    CBlob output;
    {
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// Gives the members distinct values, several of them at the edges of their ranges. The seed shifts
// the id, the fixed-point value and the data bytes, so a parent with seed 0 and a child with seed
// 1 differ: their ids end in 12 and 13.
void FillFull(CFuzzObject& object, int32_t seed) {
    object.m_id = CId(4713, 12 + seed);
    object.m_type = 4000000000u;
    // Above 2147483647, so it survives only if it is handled as unsigned.
    object.m_size = 65535;
    object.m_digit = 7;
    object.m_value = CFixedPoint(-1500 + seed);
    object.m_scale = 0.5f;
    object.m_x = -42;
    object.m_flag = true;
    object.m_name = "Harbour of Stone";
    // Holds a line break, so the text form has to carry a string over two lines.
    object.m_text = "two\nlines";
    object.m_pointX = 10;
    object.m_pointY = -20;
    // Both offsets are sums of powers of two, so a float holds them exactly.
    object.m_offsetX = 1.5f;
    object.m_offsetY = -2.25f;
    // 450 bytes: 600 base64 characters, pieces of 254, 254 and 92.
    for (int i = 0; i < 450; ++i) object.m_data.PushBack(static_cast<uint8_t>(i * 7 + seed));
    object.m_hasDate = true;
    object.m_date.SetYear(1444);
    object.m_date.SetMonth(10);
    object.m_date.SetDay(10);
    // One message of each of the four chat classes, the last two with user lists and opposite
    // flags.
    object.m_messages.push_back(std::make_unique<CSystemChatMessage>("server restarts"));
    object.m_messages.push_back(std::make_unique<CStandardChatMessage>("hi", "P1"));
    object.m_messages.push_back(
        std::make_unique<CPersonalChatMessage>("psst", "P2", std::vector<std::string>{"P1", "P3"}, false));
    object.m_messages.push_back(std::make_unique<CCountryChatMessage>(
        3, "Kingdom", "to all", "P1", std::vector<std::string>{"P2"}, true));
    object.m_named.emplace_back("prov_12", CFixedPoint(2500));
    // A name shaped like a date, paired with a negative value.
    object.m_named.emplace_back("1444.11.11", CFixedPoint(-1));
}

// Builds a binary tree by calling itself twice per level. Depth 4 gets no children and ends the
// recursion, so a call with 0 makes 1 + 2 + 4 + 8 + 16 = 31 objects.
std::unique_ptr<CFuzzObject> MakeNested(int32_t depth) {
    auto object = std::make_unique<CFuzzObject>(depth);
    object->m_x = depth;
    object->m_name = "level";
    if (depth < 4) {
        object->m_children.push_back(MakeNested(depth + 1));
        object->m_children.push_back(MakeNested(depth + 1));
    }
    return object;
}

// Text the writer never makes: comments, other spellings of numbers and
// yes/no, vectors, the id's other keys, and a few damaged entries.
constexpr const char* kHandWritten[][2] = {
    {"hand-comments.txt",
     "# a comment line\n"
     "x = 0x10 ! comment after a value\n"
     "value = 1.2345 ; another comment\n"
     "fullScreen = YES\n"
     "name = unquoted\n"
     "text = \"three\nline\nstring\"\n"},
    {"hand-vectors.txt",
     "color = { 1.0 2.5 -3 }\n"
     "diffuse = { 0 0.5 1 1 }\n"
     "position = { x = 3 y = 4 }\n"
     "offset = { x = 0.5 y = -1.5 }\n"
     "id = { id = 5 idtype = 3 }\n"
     "object = { id = { machineid = 2 id = 7 } nr = 9 }\n"},
    {"hand-date.txt",
     "date = { year = 1821 month = 11 day = 30 }\n"
     "date = { lower = 1 upper = 2 }\n"
     "date = { year = -1450 month = 2 day = 0 }\n"
     "chatbuffer = { systemmessage = { message = \"a\" } personalmessage = { alluserlist = yes userslist = \"u\" } }\n"
     "countrychat = { identity = 5 name = \"C\" message = \"m\" }\n"},
    {"hand-damaged.txt",
     "x = 5\n"
     "stray\n"
     "} name = \"after the end\"\n"
     "object = { x = }\n"
     "data = { \"not base64!\" }\n"
     "position = 5\n"
     "id = { id = 1 type = 2 machineid = 3 }\n"
     "name = \"unterminated\n"},
};

}  // namespace

std::vector<std::pair<std::string, std::string>> MakeFuzzSeeds(bool binary) {
    const char* extension = binary ? ".bin" : ".txt";
    std::vector<std::pair<std::string, std::string>> seeds;

    CFuzzObject empty;
    seeds.emplace_back(std::string("writer-empty") + extension, Write(empty, binary));

    CFuzzObject full;
    FillFull(full, 0);
    full.m_children.push_back(std::make_unique<CFuzzObject>(1));
    // The child is filled after it joins the list, with seed 1 so that it can be told from its
    // parent.
    FillFull(*full.m_children.back(), 1);
    seeds.emplace_back(std::string("writer-full") + extension, Write(full, binary));

    seeds.emplace_back(std::string("writer-nested") + extension, Write(*MakeNested(0), binary));

    // The handwritten samples are plain text, so the binary form gets three seeds and the text
    // form seven.
    if (!binary)
        for (const auto& [name, text] : kHandWritten) seeds.emplace_back(name, text);
    return seeds;
}
