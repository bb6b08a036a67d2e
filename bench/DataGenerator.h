#pragma once
// A large data file in the text form, made from a fixed seed so that every run
// measures the same bytes: top-level records with keyword and name keys, whole
// and decimal numbers, dates, quoted strings, yes/no, keyword values, brace
// lists and nested blocks.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint64_t kBenchSeed = 0x4B5437BE4C0FFEEull;
constexpr size_t kBenchBytes = 50u * 1000u * 1000u;

// At least targetBytes bytes (the last record is completed), ending in a line
// break. The same seed and size give the same bytes on every machine.
std::string GenerateBenchData(uint64_t seed, size_t targetBytes);
