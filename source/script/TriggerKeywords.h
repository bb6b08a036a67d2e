#pragma once
// The keywords that name a condition class, and which of them take a braced
// block as their value. The factory builds an unbuilt keyword's entry as a
// leaf that consumes its value and never holds, so data naming it reads the
// same before and after its class arrives.
#include <cstdint>
#include <span>

struct STriggerKeyword {
    int32_t keywordId;
    bool block;
};

// All of them (207), in the order of their texts.
std::span<const STriggerKeyword> GetTriggerKeywords();
// The entry of a keyword id; null when the keyword names no condition.
const STriggerKeyword* FindTriggerKeyword(int32_t keywordId);
