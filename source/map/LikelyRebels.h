#pragma once
// Which rebels a revolt in a province would raise, as the revolt risk text
// names them. The rebel types answer it once they exist; until one is
// installed the text leaves the line out.
#include <string>

class CProvince;

class CLikelyRebels {
public:
    virtual ~CLikelyRebels() = default;
    // The localised title of the rebel type a revolt here would raise.
    virtual std::string GetLikelyRebelsTitle(const CProvince& province) const = 0;
};

// Installs the answer (null: none); the caller keeps it alive while it is
// installed.
void SetLikelyRebels(const CLikelyRebels* rebels);
const CLikelyRebels* GetLikelyRebels();
