#pragma once
// What the city view keeps of each graphical culture (CityView.cpp and
// CityViewScenes.cpp share it).
#include <memory>
#include <string>
#include <vector>

#include "graphics/Scene.h"
#include "mapview/CityScenePositions.h"
#include "mapview/CityView.h"

struct CCityView::SCulture {
    // The culture type's name: the folders' and the temple sound's.
    std::string name;
    // The objects; null once the placement file could not be read.
    std::unique_ptr<CScene> scene;
    // The frames' matrices of the last load.
    std::unique_ptr<CCityScenePositions> positions;
    std::vector<SEntry> objects;
    std::vector<CCityViewObject*> houses;
    std::vector<CCityViewObject*> forts;
    std::vector<std::string> fortNames;
};

std::string LowerCityName(std::string name);
