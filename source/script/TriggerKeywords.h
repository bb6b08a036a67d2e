#pragma once
// The keywords that name a condition class, and which of them take a braced
// block as their value. Each has its class registered by the keyword
// library; one without is read as an unknown key.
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

// Whether a keyword has its class registered (RegisterTriggerClass).
bool HasTriggerClass(int32_t keywordId);
// Forgets one keyword's class: its key reads as unknown again.
void UnregisterTriggerClass(int32_t keywordId);
