#include "fuzz/script/ScriptHarness.h"

#include <memory>
#include <string_view>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "script/Condition.h"
#include "script/CountryTag.h"
#include "script/EventScope.h"

namespace {

// A tiny tag table for the scope's country keys and the scope-key tags.
CCountryTag ScriptFuzzTag(std::string_view text) {
    if (text == "AAA") return CCountryTag("AAA", 1);
    if (text == "BBB") return CCountryTag("BBB", 2);
    return {};
}

void PrepareScriptFuzz() {
    static const bool ready = [] {
        SetCountryTagFinder(ScriptFuzzTag);
        return true;
    }();
    (void)ready;
}

// The reader reads the blob in place: the blob must outlive it.
std::unique_ptr<CReader> ScriptFuzzReader(CBlob& bytes, bool binary) {
    std::unique_ptr<CLexer> lexer;
    if (binary)
        lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_BINARY));
    else
        lexer = std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT));
    return std::make_unique<CReader>(std::move(lexer), "fuzz");
}

std::string ScriptFuzzWrite(const CPersistent& object, bool binary) {
    CBlob blob;
    {
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

CBlob ScriptFuzzBlob(const std::string& bytes) {
    CBlob blob;
    blob.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return blob;
}

std::string CheckScopeRoundTrip(CBlob& input, bool binary) {
    CEventScope first(0);
    first.Read(*ScriptFuzzReader(input, binary));
    const std::string written = ScriptFuzzWrite(first, binary);
    CBlob writtenBlob = ScriptFuzzBlob(written);
    CEventScope second(0);
    second.Read(*ScriptFuzzReader(writtenBlob, binary));
    if (ScriptFuzzWrite(second, binary) != written)
        return std::string("scope: written, read and written again differs (") + (binary ? "binary" : "text") + ")";
    // The generator and the this-scope stay usable.
    second.Reseed();
    second.Draw(7);
    second.GetThisCountry();
    return {};
}

// Evaluation and description, from the same seed, once per negation.
std::string DescribeScriptBlock(const CTrigger& block, bool negated, bool& holds) {
    CEventScope scope(12345);
    scope.SetCountry(CCountryTag("AAA", 1));
    scope.SetProvince(3);
    scope.SetFromCountry(CCountryTag("BBB", 2));
    holds = block.Evaluate(scope);
    return block.ConditionTreeText(scope, negated, 0) + "|" + block.ConditionTreeText(scope, negated, 2);
}

std::string CheckConditionBlock(CBlob& input, bool binary) {
    CAndTrigger block;
    block.Read(*ScriptFuzzReader(input, binary));
    for (const bool negated : {false, true}) {
        bool firstHolds = false, secondHolds = false;
        const std::string first = DescribeScriptBlock(block, negated, firstHolds);
        const std::string second = DescribeScriptBlock(block, negated, secondHolds);
        if (first != second || firstHolds != secondHolds)
            return std::string("conditions: the same seed described or evaluated differently (") +
                   (binary ? "binary" : "text") + ")";
    }
    return {};
}

}  // namespace

std::string FuzzScriptInput(const uint8_t* data, size_t size) {
    PrepareScriptFuzz();
    CBlob input;
    input.Append(data, size);
    for (const bool binary : {false, true}) {
        std::string failure = CheckScopeRoundTrip(input, binary);
        if (failure.empty()) failure = CheckConditionBlock(input, binary);
        if (!failure.empty()) return failure;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeScriptSeeds() {
    PrepareScriptFuzz();
    std::vector<std::pair<std::string, std::string>> seeds;
    CEventScope full(77);
    full.SetCountry(CCountryTag("AAA", 1));
    full.SetProvince(123);
    full.SetFromCountry(CCountryTag("BBB", 2));
    full.SetFromProvince(45);
    full.SetRebelFactionId(CId(40, 6));
    seeds.emplace_back("scope.txt", ScriptFuzzWrite(full, false));
    seeds.emplace_back("scope.bin", ScriptFuzzWrite(full, true));
    seeds.emplace_back("scope-fresh.txt", ScriptFuzzWrite(CEventScope(5), false));
    seeds.emplace_back("scope-odd.txt",
                       "country = \"XXX\" province = { 1 } mystery = { seed = 9 } rebel_faction = { id = 5 } seed = 8\n");
    seeds.emplace_back("blocks.txt",
                       "always = yes tag = AAA year = this treasury = 0.25\n"
                       "or = { always = no not = { tag = BBB } and = { } }\n"
                       "not = { always = no always = no }\n"
                       "AAA = { tag = AAA } 123 = { this = { tag = AAA } } from = { tag = BBB }\n"
                       "owner = { always = yes } ally = { always = yes } local_enemy = { always = yes }\n"
                       "capital_scope = { } sea_zone = { } emperor = { } crusade_target = { }\n"
                       "any_owned_province = { always = yes } num_of_religion = { religion = x value = 2 }\n");
    seeds.emplace_back("blocks-odd.txt",
                       "XYZ = { always = yes } year = { 1 } or = yes unknown_word = 5\n"
                       "0 = { always = yes } -7 = { } treasury = 2147483.647 always = { no }\n");
    return seeds;
}
