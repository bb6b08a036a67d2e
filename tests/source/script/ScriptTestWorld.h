#pragma once
// A small world for the script framework's tests: a country table of three
// tags (AAA, BBB, CCC at indices 1 to 3) installed as the tag look-up, and a
// scripted world view whose owners, allies, enemies and capitals a test sets.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "data/ObjectId.h"
#include "script/CountryTag.h"
#include "script/ScriptWorld.h"

inline CCountryTag ScriptTestTag(std::string_view text) {
    if (text == "AAA") return CCountryTag("AAA", 1);
    if (text == "BBB") return CCountryTag("BBB", 2);
    if (text == "CCC") return CCountryTag("CCC", 3);
    return {};
}

class CScriptTestWorld : public CScriptWorld {
public:
    std::map<int32_t, CCountryTag> owners;
    std::map<int32_t, CCountryTag> controllers;
    std::map<int32_t, std::vector<CCountryTag>> enemies;
    std::map<int32_t, CCountryTag> overlords;
    std::map<int32_t, int32_t> capitals;
    std::map<int32_t, std::vector<CCountryTag>> allies;
    CCountryTag emperor;

    CCountryTag GetProvinceOwner(int32_t province) const override { return Find(owners, province); }
    CCountryTag GetProvinceController(int32_t province) const override { return Find(controllers, province); }
    CCountryTag GetEmperor() const override { return emperor; }
    CCountryTag GetOverlord(const CCountryTag& country) const override { return Find(overlords, country.GetIndex()); }
    int32_t GetCapital(const CCountryTag& country) const override {
        const auto found = capitals.find(country.GetIndex());
        return found == capitals.end() ? 0 : found->second;
    }
    void GetAllies(const CCountryTag& country, std::vector<CCountryTag>& out) const override {
        const auto found = allies.find(country.GetIndex());
        if (found != allies.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    }
    void GetLocalEnemies(int32_t province, std::vector<CCountryTag>& out) const override {
        const auto found = enemies.find(province);
        if (found != enemies.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    }

private:
    static CCountryTag Find(const std::map<int32_t, CCountryTag>& table, int32_t key) {
        const auto found = table.find(key);
        return found == table.end() ? CCountryTag() : found->second;
    }
};

// Installs the tag look-up and a fresh world for one test; both go again at
// its end.
class CScriptTestWorldInstall {
public:
    CScriptTestWorldInstall() {
        SetCountryTagFinder(ScriptTestTag);
        SetScriptWorld(&world);
    }
    ~CScriptTestWorldInstall() {
        SetScriptWorld(nullptr);
        SetCountryTagFinder(nullptr);
    }
    CScriptTestWorldInstall(const CScriptTestWorldInstall&) = delete;
    CScriptTestWorldInstall& operator=(const CScriptTestWorldInstall&) = delete;

    CScriptTestWorld world;
};
