#pragma once
// Blocks of text lines in newspaper columns: each block a header line and
// then label and value lines, the blocks one below the other, a column that
// reaches its height continuing in the next column to the right. Made of
// instant text boxes the GUI owns; the widget draws nothing itself.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiObject.h"

class CGui;
class CInstantTextBox;

struct SLedgerRowBlock {
    // The text box types of the header and of the label and value lines.
    std::string headerType;
    std::string itemType;
    std::string header;
    // Label, value, label, value ...: one pair a line (an odd last text has
    // no value and is left out).
    std::vector<std::string> texts;
};

class CRowLedgerGraphics final : public CGuiObject {
public:
    static constexpr const char* kTypeName = "GraphicalTableLedger";

    // Lays the boxes out from the origin (each coordinate a signed 16-bit
    // value), shows them and lists itself with the GUI. The first block's
    // header type measures the column step (its width + 75) and the line
    // height.
    CRowLedgerGraphics(std::vector<SLedgerRowBlock> blocks, CGui& gui, int32_t heightLimit, int32_t originX,
                       int32_t originY);
    ~CRowLedgerGraphics() override;

    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    void Show() override;
    void Hide() override;
    // Marks the boxes removed with the widget.
    void Destroy() override;
    const std::string& GetName() const override { return m_name; }

    const std::vector<SLedgerRowBlock>& GetBlocks() const { return m_blocks; }
    // Every box made, in the order made (header, then label and value of
    // each line).
    const std::vector<CInstantTextBox*>& GetChildren() const { return m_children; }
    int32_t GetColumnStep() const { return m_columnStep; }
    int32_t GetLineHeight() const { return m_lineHeight; }

private:
    void Layout();
    CInstantTextBox* Place(const std::string& type, const std::string& text, int32_t x, int32_t y);
    void DestroyChildren();

    std::string m_name = kTypeName;
    CGui& m_gui;
    std::vector<SLedgerRowBlock> m_blocks;
    int32_t m_heightLimit;
    int32_t m_originX;
    int32_t m_originY;
    int32_t m_columnStep = 0;
    int32_t m_lineHeight = 0;
    std::vector<CInstantTextBox*> m_children;
};
