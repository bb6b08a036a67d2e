#pragma once
// The check of the map folder's province lists against the map: the optional
// colonial bonus list ("colonial_bonus.txt", "provinces = { ids }") may name
// only land provinces of the map that "default.map" beside it describes (ids
// 1 .. max_provinces - 1, none of its sea_starts). Without a "default.map"
// beside it an id must still be a whole number of at least 1.
#include <string>
#include <vector>

#include "kt7data/DataTree.h"
#include "kt7data/References.h"

// True for the file names the check reads this way (any case).
bool IsMapProvinceListFileName(const std::string& name);
// Every entry of the list that names no land province, by line.
std::vector<SDanglingReference> CheckMapProvinceList(const std::string& path, const CDataTree& tree);
