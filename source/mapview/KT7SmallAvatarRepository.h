#pragma once
// The game's unit model repository: whatever folder it is given, it works on
// the anims folder of the data folder "gfx" (mod first, by the folder's mod
// mode): the mod's files, then the game's that the mod has no file of the
// same name for. Paths are the folder's path followed by "/anims/" and the
// file name ("gfx/anims/walk.qmra").
#include <string>
#include <vector>

#include "graphics/SmallAvatarRepository.h"

class CKT7SmallAvatarRepository : public CSmallAvatarRepository {
public:
    void BuildAnimationTypes(const std::string& folder, CPersistent& target) override;
    void BuildTextureTypes(const std::string& folder, int32_t value) override;

    // The paths of the anims folder's files of the extension, with their names.
    static std::vector<std::pair<std::string, std::string>> ListAnimsFiles(const std::string& extension);
};
