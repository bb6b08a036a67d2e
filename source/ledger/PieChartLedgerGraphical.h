#pragma once
// One pie of the ledger's pie page: a heading above, the pie of whole-percent
// slices, and to its left a legend of one label a slice with a small colour
// swatch before it. The pie and the swatches are the graphics' objects under
// the screen root; the texts are the GUI's boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiObject.h"

class C2dLine;
class CGui;
class CInstantTextBox;
class CPieChartObject;
class TStatisticsLedger;
struct SLedgerPieSlice;

class CPieChartLedgerGraphical final : public CGuiObject {
public:
    // The slices are read here, not kept. Radii and centre in screen pixels.
    // The heading shows "Test" until SetHeading.
    CPieChartLedgerGraphical(const std::vector<SLedgerPieSlice>& slices, CGui& gui, int32_t radiusX, int32_t radiusY,
                             int32_t centreX, int32_t centreY, TStatisticsLedger& ledger);
    ~CPieChartLedgerGraphical() override;

    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    // The pie, the legend texts and the swatches shown and raised, then the
    // ledger's buttons; the heading keeps its state.
    void Show() override;
    void Hide() override;
    // The pie and the swatches go at once, the texts with the GUI.
    void Destroy() override;
    const std::string& GetName() const override { return m_name; }

    void SetHeading(const std::string& text);
    const std::string& GetHeading() const { return m_heading; }
    CPieChartObject* GetPie() const { return m_pie; }
    CInstantTextBox* GetHeadingBox() const { return m_headingBox; }
    const std::vector<CInstantTextBox*>& GetLegendTexts() const { return m_legendTexts; }
    const std::vector<C2dLine*>& GetSwatches() const { return m_swatches; }

private:
    void Release();

    std::string m_name;
    CGui& m_gui;
    CGraphics* m_graphics;
    TStatisticsLedger& m_ledger;
    CPieChartObject* m_pie = nullptr;
    std::vector<C2dLine*> m_swatches;
    std::vector<CInstantTextBox*> m_legendTexts;
    CInstantTextBox* m_headingBox = nullptr;
    std::string m_heading;
};
