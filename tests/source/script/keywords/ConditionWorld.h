#pragma once
// The province test world with a running game for the condition keyword
// tests: the keyword classes registered, VEL owning A to C (ids 1 to 3), ORM
// D and E, TAM F; condition blocks read from text and scopes at a country
// and a province.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"

class CConditionWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Own("TAM", {6});
    }
    void TearDown() override {
        ClearScriptKeywords();
        CCommandWorld::TearDown();
    }
    // The strip with the region "west" of A to C and "nowhere" of no province.
    static SMicroMap StripWithRegions() {
        SMicroMap m = StripMap();
        m.regions = "west = { 1 2 3 }\r\nnowhere = { }\r\n";
        return m;
    }
    // The block's entries as the children of an and block; a read error fails
    // the test.
    static std::unique_ptr<CAndTrigger> Block(const std::string& text) {
        auto block = std::make_unique<CAndTrigger>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }
    // A scope of seed 1 at the country (none for null) and the province.
    static CEventScope At(const char* tag, int32_t province) {
        CEventScope scope(1);
        if (tag) scope.SetCountry(Tag(tag));
        scope.SetProvince(province);
        return scope;
    }
};
