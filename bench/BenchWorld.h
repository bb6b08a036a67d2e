#pragma once
// What the benchmarks on the full-size generated world share: rules data
// given as text, the world's files written once into a folder below the
// system's temporary folder (left there with its map caches for later runs),
// and country lists of our own tags.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CReader;

// Reads the text through a reader as a data file would be read.
void ReadBenchText(const std::string& text, const std::function<void(CReader&)>& load);
// The folder holding the full-size world's files, written on first use;
// empty when the world could not be made.
std::filesystem::path GetFullBenchWorldFolder();
// REB, NAT and PIR, then count tags of our own (Q and two letters), each
// with the given block after its tag.
std::string BenchCountryList(int32_t count, const std::string& block);
