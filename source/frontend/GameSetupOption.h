#pragma once
// One gameplay option of the set-up screen: its shown name, the texts of its
// values (known by their index from 0) and the index chosen. The screen
// holds the choices while the option window is open and posts them all at
// once when it closes.
#include <cstdint>
#include <string>
#include <vector>

class CGameSetupOption {
public:
    explicit CGameSetupOption(std::string name = std::string()) : m_name(std::move(name)) {}

    void AddValue(const std::string& text) { m_values.push_back(text); }
    // The text of the current value; the empty text for an index outside
    // the values (a settings file may hold one).
    const std::string& GetValueText() const;
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    int32_t GetValueCount() const { return static_cast<int32_t>(m_values.size()); }

    // Plus one: past the last value (compared unsigned, so any index outside
    // the values) back to 0. Minus one: below 0 to the last value (-1 when
    // there is none).
    void Step(int32_t step);

private:
    std::vector<std::string> m_values;
    int32_t m_index = 0;
    std::string m_name;
};

// The fourteen options in their order (the order of the gameplay settings
// and of setgameplayoptions): name key, value keys, value box and arrows.
struct SGameSetupOptionInfo {
    const char* nameKey;
    std::vector<const char*> valueKeys;
    const char* box;
    const char* prevArrow;
    const char* nextArrow;
    // The arrows of a few options step the other way: prev adds one.
    bool reversed;
};
const std::vector<SGameSetupOptionInfo>& GetGameSetupOptionTable();
