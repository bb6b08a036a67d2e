#pragma once
// Small helpers of the graphics core: powers of two for texture sizes, the
// folder part of a path, and the shared sine table (whole degrees 0 to 449,
// so that a cosine reads the entry 90 further on).
#include <cstdint>
#include <string>

constexpr int32_t kSineTableSize = 450;

// The smallest power of two not below n (1 for n of 1 or less); values above
// 2^30 give 2^30.
int32_t NextPowerOfTwo(int32_t n);
// The path up to and including its last backslash, else its last slash;
// empty when it has neither.
std::string GetFolder(const std::string& path);
// Fills the sine table; called once at program start.
void BuildMathTables();
// sin(degrees); degrees outside 0 .. 449 wrap into the table.
float GetSine(int32_t degrees);
