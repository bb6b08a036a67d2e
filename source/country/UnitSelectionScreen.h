#pragma once
// What the country asks of the in-game screen when a battle begins where the
// local player's unit stands: the screen's unit selection and its map view.
// The in-game screen will answer it; until then the headless screen below
// keeps the calls in order, and without an installed screen nothing is
// shown.
#include <cstdint>
#include <string>
#include <vector>

class CUnit;

class CUnitSelectionScreen {
public:
    virtual ~CUnitSelectionScreen() = default;
    virtual void ClearUnitSelection() = 0;
    virtual bool IsUnitSelected(const CUnit& unit) const = 0;
    virtual void RemoveFromSelection(const CUnit& unit) = 0;
    virtual void AddToSelection(CUnit& unit) = 0;
    virtual void CentreOnProvince(int32_t province) = 0;
};

// Keeps the selected units and one line per call: "clear", "remove <name>",
// "add <name>", "centre <id>".
class CHeadlessUnitSelectionScreen : public CUnitSelectionScreen {
public:
    void ClearUnitSelection() override;
    bool IsUnitSelected(const CUnit& unit) const override;
    void RemoveFromSelection(const CUnit& unit) override;
    void AddToSelection(CUnit& unit) override;
    void CentreOnProvince(int32_t province) override;
    const std::vector<std::string>& GetCalls() const { return m_calls; }
    const std::vector<const CUnit*>& GetSelection() const { return m_selection; }

private:
    std::vector<std::string> m_calls;
    std::vector<const CUnit*> m_selection;
};

// The running game's screen (null: none); the caller keeps it alive.
void SetUnitSelectionScreen(CUnitSelectionScreen* screen);
CUnitSelectionScreen* GetUnitSelectionScreen();
