/*
 * Implements the game's map interface without drawing. Each Create method appends a create line
 * and returns an object; models, shields and decals keep a reference to the map and append their
 * later calls to the same list, so that list gives one order across objects. Their setters store
 * the value first and then append the line, so a test can check either the final state or the
 * sequence. Arrows hold no reference to the map and change only their own fields. Queries answer
 * from fields that the test sets beforehand.
 */
#pragma once
// A graphical map for tests: each call it takes is appended to `lines` as
// one text line ("model 2 at P9 point 0", "shield 1 mode 2", "port P1"),
// and the models, shields, decals and arrows it makes are recording objects
// that keep their state for the test to read. Provinces are written P<id>,
// numbers with three decimals.
//
// Model types have the fire locators "qmr_small_arms_fire_1" .. n that
// `fireLocators` gives them (none when unlisted). Objects write to the map's
// lines: the map must outlive them.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"

class CRecordingGraphicalMap : public CGraphicalMap {
public:
    // Fixed decimals make float arguments comparable as text: 1.5 becomes "1.500", and 0.0004
    // becomes "0.000", so smaller differences don't show in a line. The buffer holds 31 characters
    // and snprintf cuts off longer results.
    static std::string Num(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
        return text;
    }
    static std::string Prov(const CProvince& province) { return "P" + std::to_string(province.GetId()); }
    // The height stands between x and z, so expected lines must list the three numbers in that
    // order.
    static std::string Offset(const SMapOffset& o) { return Num(o.x) + " " + Num(o.height) + " " + Num(o.z); }

    // What every shown object shares: shown flag, parent province, place.
    template <class TBase>
    class CRecordingObject : public TBase {
    public:
        // Appends nothing itself: the map has already written the create line under this same
        // name, which therefore comes before the object's other lines.
        CRecordingObject(CRecordingGraphicalMap& map, std::string name) : m_map(map), m_name(std::move(name)) {}
        // Destruction is logged too, so a test can see when the owner lets go of an object. The
        // name and the map reference are still usable here because members are destroyed after
        // this body.
        ~CRecordingObject() override { Log("delete"); }
        void Show() override {
            // There is no check for a change: showing an object that is already shown adds a
            // second line, which lets a test notice redundant calls.
            shown = true;
            Log("show");
        }
        void Hide() override {
            shown = false;
            Log("hide");
        }
        bool IsShown() const override { return shown; }
        void AttachTo(const CProvince& province) override {
            parent = province.GetId();
            Log("attach " + Prov(province));
        }
        void Detach() override {
            parent = 0;
            Log("detach");
        }
        void SetPosition(const SMapOffset& offset) override {
            position = offset;
            // Clearing the point marks the free position as the latest placement.
            point = -1;
            Log("position " + Offset(offset));
        }
        void PlaceAt(const CProvince& province, int32_t placement) override {
            // The position keeps its old value and the parent is not touched, so attaching and
            // placing are recorded independently.
            point = placement;
            Log("at " + Prov(province) + " point " + std::to_string(placement));
        }

        void Log(const std::string& text) { m_map.lines.push_back(m_name + " " + text); }

        bool shown = false;
        // The province id of the map object it hangs under, 0 for none.
        int32_t parent = 0;
        // The placement point last taken; -1 after a position.
        int32_t point = -1;
        // Current only if SetPosition was the last placement call. As the point also starts at -1,
        // that value alone does not prove a position was ever given.
        SMapOffset position;

    private:
        CRecordingGraphicalMap& m_map;
        std::string m_name;
    };

    class CModel : public CRecordingObject<CUnitModel> {
    public:
        // The locator count is fixed at construction; changing the map's table afterwards affects
        // only models made later.
        CModel(CRecordingGraphicalMap& map, std::string name, std::string type, int32_t locators)
            : CRecordingObject(map, std::move(name)), typeName(std::move(type)), m_locators(locators) {}
        void SetAnimation(const std::string& name) override {
            animation = name;
            Log("animation " + name);
        }
        bool HasLocator(const std::string& locator) const override {
            // With a count of 2, the names ending in _1 and _2 match and _3 does not; with 0 the
            // loop never runs. The query adds no line.
            for (int32_t n = 1; n <= m_locators; ++n)
                if (locator == "qmr_small_arms_fire_" + std::to_string(n)) return true;
            return false;
        }
        void AttachEffect(const std::string& locator, const std::string& effectType, const std::string& anim,
                          int32_t kind) override {
            // The locator is not checked against HasLocator, so an effect on a locator the model
            // lacks is recorded all the same.
            effects.push_back(locator + " " + effectType + " " + anim + " " + std::to_string(kind));
            Log("effect " + effects.back());
        }
        void StartEffect(const std::string& locator, const std::string& anim) override {
            // Only the locator is kept in the list; the animation appears in the line alone.
            started.push_back(locator);
            Log("start " + locator + " " + anim);
        }
        void SetColours(const CCountryTag& country) override {
            colours = country.GetText();
            Log("colours " + colours);
        }
        void SetShieldName(const std::string& name) override {
            shieldName = name;
            Log("shield name " + name);
        }
        void SetRotationY(float radians) override {
            rotation = radians;
            Log("rotation " + Num(radians));
        }
        void SetScale(float value) override {
            scale = value;
            Log("scale " + Num(value));
        }
        void UpdateFrame(float seconds, bool frozen) override {
            // No state is kept for frames: the line is the only trace, with " frozen" added when
            // the flag is set.
            Log("frame " + Num(seconds) + (frozen ? " frozen" : ""));
        }
        bool SetMeshRotation(float roll, float heading, float pitch) override {
            // Without a mesh the call returns false, adds no line and leaves the last rotation
            // unchanged.
            if (!hasMesh) return false;
            meshRotation = {roll, heading, pitch};
            Log("mesh " + Num(roll) + " " + Num(heading) + " " + Num(pitch));
            return true;
        }

        std::string typeName;
        std::string animation;
        std::string colours;
        std::string shieldName;
        std::vector<std::string> effects;
        std::vector<std::string> started;
        float rotation = 0.0f;
        float scale = 1.0f;
        // Set by the test to choose which result SetMeshRotation gives.
        bool hasMesh = true;
        // Used as a plain triple of angles here, not as a place on the map.
        SMapOffset meshRotation;

    private:
        int32_t m_locators;
    };

    class CShield : public CRecordingObject<CUnitShield> {
    public:
        using CRecordingObject::CRecordingObject;
        void SetDisplayMode(int32_t value) override {
            mode = value;
            Log("mode " + std::to_string(value));
        }
        // The mode reads 1 until the first SetDisplayMode.
        int32_t mode = 1;
    };

    // Adds no lines after the map's create line, so tests read its fields instead.
    class CArrow : public CMoveArrow {
    public:
        explicit CArrow(std::vector<std::vector<SMapOffset>> arrowSteps) : steps(std::move(arrowSteps)) {}
        int32_t GetPartCount() const override { return static_cast<int32_t>(steps.size()); }
        void AttachPart(int32_t part, const CProvince& province) override {
            // Pairs of part number and province id, in call order. They are not renumbered or
            // dropped when RemoveFirstPart shortens the steps.
            parts.emplace_back(part, province.GetId());
        }
        void RemoveFirstPart() override {
            // Erasing from an empty vector is undefined, so a call with no parts left does
            // nothing. Otherwise the part count falls by one, for example from 3 to 2.
            if (!steps.empty()) steps.erase(steps.begin());
        }
        int32_t GetState() const override { return state; }
        void SetState(int32_t value) override { state = value; }
        void Start() override { started = true; }

        std::vector<std::vector<SMapOffset>> steps;
        std::vector<std::pair<int32_t, int32_t>> parts;
        int32_t state = 0;
        bool started = false;
    };

    // The recording model of a unit (null when it has none).
    static CModel* ModelOf(const CUnit& unit) { return dynamic_cast<CModel*>(unit.GetModel()); }

    CCountryTag GetShownCountry() const override { return shown; }
    // Where the camera was last sent (not a line: the maps' tests count
    // their lines).
    void SetCameraPosition(float x, float y) override {
        cameraX = x;
        cameraY = y;
    }
    // The province under any point: the one the test put there.
    int32_t PickProvinceId(int32_t, int32_t, bool& ground) override {
        // The coordinates are ignored. A picked id of 0 reports no ground and returns 0; an id of
        // 7 reports ground and returns 7.
        ground = picked > 0;
        return picked;
    }
    float GetTerrainHeight(float, float) const override { return terrainHeight; }
    int32_t GetMapWidth() const override { return mapWidth; }

    std::unique_ptr<CUnitModel> CreateUnitModel(const std::string& typeName) override {
        // Counting up before use makes the first name "model 1". Models, decals and shields have
        // separate counters, and numbers are not reused after a deletion.
        const std::string name = "model " + std::to_string(++modelsMade);
        lines.push_back(name + " create " + typeName);
        // Looking up with find keeps an unlisted type out of the table, where operator[] would
        // insert it.
        const auto found = fireLocators.find(typeName);
        return std::make_unique<CModel>(*this, name, typeName, found == fireLocators.end() ? 0 : found->second);
    }
    std::unique_ptr<CMapObjectHandle> CreateProjection(const std::string& projection,
                                                       const CProvince& province) override {
        const std::string name = "decal " + std::to_string(++decalsMade);
        lines.push_back(name + " create " + projection + " " + Prov(province));
        return std::make_unique<CRecordingObject<CMapObjectHandle>>(*this, name);
    }
    std::unique_ptr<CUnitShield> CreateUnitShield(const CUnit& unit, const CProvince& province) override {
        const std::string name = "shield " + std::to_string(++shieldsMade);
        lines.push_back(name + " create " + unit.GetName() + " " + Prov(province));
        return std::make_unique<CShield>(*this, name);
    }
    std::unique_ptr<CMoveArrow> CreateMoveArrow(const std::string& arrow,
                                                const std::vector<std::vector<SMapOffset>>& steps) override {
        // The steps are not part of the line; a test reads them from the arrow, which holds its
        // own copy.
        lines.push_back("arrow create " + arrow);
        return std::make_unique<CArrow>(steps);
    }

    void RefreshUnitDisplay(const CProvince& province) override { lines.push_back("units " + Prov(province)); }
    void SetProvinceName(int32_t provinceId, const std::string& name) override {
        lines.push_back("name P" + std::to_string(provinceId) + " " + name);
    }
    void UpdateProvinceName(const CProvinceTemplate& province) override {
        // Begins with "move name" so that a search for lines starting with "name" finds only those
        // from SetProvinceName.
        lines.push_back("move name P" + std::to_string(province.GetId()));
    }
    void RefreshPortDisplay(const CProvince& province) override { lines.push_back("port " + Prov(province)); }
    void ArrangeUnitModels(const CProvince& province) override { lines.push_back("arrange " + Prov(province)); }
    void AddToSelection(CSelectable& object) override { lines.push_back("select " + object.GetName()); }
    void RemoveFromSelection(CSelectable& object) override { lines.push_back("deselect " + object.GetName()); }

    void ShowFigure(const CConstruction&, const std::string& figureType, const CProvince& province, int32_t x,
                    int32_t y, bool withBar) override {
        // The construction is not named in figure, bar or walker lines, so a test with several
        // constructions must tell them apart by order or by the other values.
        lines.push_back("figure " + figureType + " " + Prov(province) + " " + std::to_string(x) + " " +
                        std::to_string(y) + (withBar ? " bar" : ""));
    }
    void SetBarValue(const CConstruction&, uint16_t value) override {
        lines.push_back("bar " + std::to_string(value));
    }
    void RemoveFigure(const CConstruction&) override { lines.push_back("figure removed"); }
    void PlaceWalker(const CConstruction&, const CProvince& legStart, float x, float y, float heading,
                     bool walking) override {
        lines.push_back("walker " + Prov(legStart) + " " + Num(x) + " " + Num(y) + " " + Num(heading) +
                        (walking ? " walking" : " idle"));
    }
    void RemoveWalker(const CConstruction&) override { lines.push_back("walker removed"); }

    // The lines that begin with the prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        // The match is on plain text: "model 1" also finds "model 10", so end the prefix with a
        // space to get one object. An empty prefix returns every line.
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        return found;
    }

    // Grows until the test clears it.
    std::vector<std::string> lines;
    CCountryTag shown;
    int32_t picked = 0;
    // Stays at -1 until the first SetCameraPosition.
    float cameraX = -1.0f;
    float cameraY = -1.0f;
    // Must be filled before the model is created, since the count is copied into it.
    std::map<std::string, int32_t> fireLocators;
    float terrainHeight = 0.0f;
    int32_t mapWidth = 1000;
    int32_t modelsMade = 0;
    int32_t decalsMade = 0;
    int32_t shieldsMade = 0;
};
