// worldgen: makes a world map folder, or checks one with the game's map code.
//
//   worldgen [--size tiny|default|full] [--seed N] [--provinces N] [--width W --height H] [--countries N] --out DIR
//     (without a size the tiny one is used; a province count alone picks a size for it; with a
//     country count the countries list, their files, colours, flags and names are made too; a folder
//     with the game's rules and countries (common/defines.txt, common/countries.txt) also gets
//     the history of the world, history/ and its five folders)
//   worldgen --check DIR
//     (the map; for a folder with history/ also the history walked forwards and backwards)
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "worldgen/WorldCheck.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

int Usage() {
    std::cerr << "usage: worldgen [--size tiny|default|full] [--seed N] [--provinces N] [--width W --height H]\n"
                 "                [--countries N] --out DIR\n"
                 "       worldgen --check DIR\n";
    return 2;
}

bool ParseNumber(const char* text, int64_t low, int64_t high, int64_t& value) {
    char* end = nullptr;
    long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != 0 || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SWorldOptions options;
    GetWorldPreset("tiny", options);
    std::string out, check;
    bool sized = false, counted = false;
    int32_t countries = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        int64_t number = 0;
        if (arg == "--size") {
            if (!GetWorldPreset(value, options)) return Usage();
            sized = true;
        } else if (arg == "--seed" && ParseNumber(value, 0, INT64_MAX, number)) {
            options.seed = uint64_t(number);
        } else if (arg == "--provinces" && ParseNumber(value, 1, 100000, number)) {
            options.provinces = int32_t(number);
            counted = true;
        } else if (arg == "--width" && ParseNumber(value, 1, 100000, number)) {
            options.width = int32_t(number);
            sized = true;
        } else if (arg == "--height" && ParseNumber(value, 1, 100000, number)) {
            options.height = int32_t(number);
            sized = true;
        } else if (arg == "--countries" && ParseNumber(value, kMinWorldCountries, kMaxWorldCountries, number)) {
            countries = int32_t(number);
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--check") {
            check = value;
        } else {
            return Usage();
        }
    }
    if (!check.empty()) {
        if (!CheckWorld(check, std::cout)) return 1;
        if (!std::filesystem::exists(std::filesystem::path(check) / "history")) return 0;
        std::string summary;
        const std::vector<std::string> problems = CheckWorldHistory(check, summary);
        for (const std::string& problem : problems) std::cout << "worldgen: " << problem << "\n";
        if (!problems.empty()) return 1;
        std::cout << "worldgen: " << summary << "\n";
        return 0;
    }
    if (out.empty()) return Usage();
    if (counted && !sized) SizeWorldForProvinces(options);
    options.countries = countries;
    SWorldFiles world;
    std::string error;
    if (!GenerateWorld(options, world, error)) {
        std::cerr << "worldgen: " << error << "\n";
        return 1;
    }
    int32_t written = WriteWorldFiles(world, out, error);
    if (written < 0) {
        std::cerr << "worldgen: " << error << "\n";
        return 1;
    }
    std::cout << "worldgen: " << world.features.landProvinces << " land and " << world.features.seaProvinces
              << " sea provinces";
    if (world.features.inlandSea != 0)
        std::cout << ", an inland sea (" << world.features.inlandSea << ") with " << world.features.inlandPorts.size()
                  << " ports";
    if (countries > 0) std::cout << ", " << countries << " countries";
    std::cout << ", " << written << " files written to " << out << "\n";
    // The history needs the rules and the countries the game loads with the map.
    const std::filesystem::path common = std::filesystem::path(out) / "common";
    if (!std::filesystem::exists(common / "defines.txt") || !std::filesystem::exists(common / "countries.txt")) return 0;
    SWorldFiles history;
    SWorldHistorySummary summary;
    if (!GenerateWorldHistory(out, options.seed, history, summary, error) ||
        (written = WriteWorldHistory(history, out, error)) < 0) {
        std::cerr << "worldgen: " << error << "\n";
        return 1;
    }
    std::cout << "worldgen: history of " << summary.countries << " countries (" << summary.landedCountries
              << " with land), " << summary.provinces << " provinces, " << summary.advisors << " advisors and "
              << summary.wars << " wars, " << written << " files written\n";
    if (summary.island.second != 0)
        std::cout << "worldgen: " << summary.island.first << " holds the island " << summary.island.second << "\n";
    if (summary.oneProvince.second != 0)
        std::cout << "worldgen: " << summary.oneProvince.first << " holds one province, " << summary.oneProvince.second
                  << "\n";
    return 0;
}
