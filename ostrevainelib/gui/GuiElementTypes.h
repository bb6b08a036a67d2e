#pragma once
// The smaller element types: "positionType" (a named point), "layout" (named
// position types), "dropDownMenuType", "OverlappingElementsBoxType" (only in
// a window), "threeDguiType" (a screen-anchored 3D element, only in a
// window), "listBoxType" (inherits from its "parent") and "iconType".
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/GuiType.h"
#include "gui/GuiTypeRegistry.h"

class C2dObject;
class C3dGuiElement;
class CListboxWidget;
class COverlappingElementsBox;

class CGuiPositionType : public CGuiType {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry&) override {}
    const std::string& GetParentName() const override;
    const SGuiIntPoint& GetPosition() const { return m_position; }

private:
    SGuiIntPoint m_position;
};

class CGuiLayoutType : public CGuiType {
public:
    // "positionType" blocks are read at once and entered by name.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry&) override {}
    const std::string& GetParentName() const override;
    const CGuiPositionType* FindPosition(const std::string& name) const {
        return m_positions.FindAs<CGuiPositionType>(name);
    }
    const CGuiTypeRegistry& GetPositions() const { return m_positions; }

private:
    CGuiTypeRegistry m_positions;
};

class CDropDownMenuType : public CGuiType, public CKeyHandler {
public:
    CDropDownMenuType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    // "size" in its own block is passed over: only an ancestor gives one.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Size, position and background from the chain, then the orientation code.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDownName() const { return m_dropDownName; }
    const std::string& GetHeading() const { return m_heading; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    float GetPriority() const { return m_priority; }
    int32_t GetOrientation() const { return m_orientation; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    std::string m_parentName;
    std::string m_background;
    std::string m_dropDownName;
    std::string m_heading;
    SGuiIntPoint m_position;
    SGuiIntPoint m_size;
    float m_priority = 0.0f;
    CGraphics* m_graphics;
    CGui* m_gui;
    std::string m_orientationText = "UPPER_LEFT";
    int32_t m_orientation = GUI_UPPER_LEFT;
};

// Its formats are numbered centre 0, right 1, left 2.
class COverlappingElementsBoxType : public CGuiType {
public:
    enum EOverlapFormat : int32_t { FORMAT_CENTRE = 0, FORMAT_RIGHT = 1, FORMAT_LEFT = 2 };

    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry&) override {}
    const std::string& GetParentName() const override { return m_parentName; }

    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetSpacing() const { return m_spacing; }

    // The box of the type at its position, hidden (GuiCreateLists.cpp).
    std::unique_ptr<COverlappingElementsBox> CreateOverlappingElementsBox(CGraphics* graphics, CGui* gui) const;

private:
    std::string m_parentName;
    SGuiIntPoint m_position;
    SGuiIntPoint m_size;
    int32_t m_orientation = GUI_UPPER_LEFT;
    int32_t m_format = FORMAT_LEFT;
    int32_t m_spacing = 1;
};

class C3dGuiElementType : public CGuiType {
public:
    C3dGuiElementType(CGraphics* graphics, CGui* gui) : m_gui(gui), m_graphics(graphics) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry&) override {}
    // A word no type carries: the type never inherits.
    const std::string& GetParentName() const override;

    // Where its element goes on a screen of that size: "LOWER_LEFT" measures
    // from the screen's middle, one screen height up; "CENTRE" (so spelt)
    // puts it at (x, 2H); any other orientation at (0, 0).
    SGuiIntPoint GetPlacement(int32_t screenWidth, int32_t screenHeight) const;
    // The element of the type under the parent, placed by the graphics'
    // screen size (GuiElement3d.cpp).
    std::unique_ptr<C3dGuiElement> Create(CGraphics* graphics, CGui* gui, C2dObject* parent) const;

    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    const std::string& GetOrientationText() const { return m_orientation; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    CGui* m_gui;
    CGraphics* m_graphics;
    SGuiIntPoint m_position;
    std::string m_orientation;
    SGuiIntPoint m_size;
};

class CListBoxType : public CGuiType {
public:
    CListBoxType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // Size, position, border size and background from the chain.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetOffset() const { return m_offset; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    const SGuiIntPoint& GetBorderSize() const { return m_borderSize; }
    float GetPriority() const { return m_priority; }
    int32_t GetOrientation() const { return GetGuiOrientationCode(m_orientationText); }
    int32_t GetStep() const { return m_step; }
    bool IsHorizontal() const { return m_horizontal; }
    const std::string& GetScrollbarTypeName() const { return m_scrollbarType; }
    const std::string& GetMemberName() const { return m_memberName; }
    bool IsNotAlwaysTransparent() const { return !m_alwaysTransparent; }

    // The scrolling list box of the type, hidden, with its scroll bar when
    // the type names one (GuiCreateLists.cpp).
    std::unique_ptr<CListboxWidget> CreateListbox(CGraphics* graphics, CGui* gui) const;
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    std::string m_orientationText;
    std::string m_parentName;
    std::string m_background;
    std::string m_dropDown;
    std::string m_heading;
    SGuiIntPoint m_position;
    SGuiIntPoint m_offset;
    SGuiIntPoint m_size;
    SGuiIntPoint m_borderSize;
    float m_priority = 0.0f;
    CGraphics* m_graphics;
    CGui* m_gui;
    int32_t m_step = 0;
    bool m_horizontal = false;
    std::string m_scrollbarType;
    std::string m_memberName;
    bool m_alwaysTransparent = false;
};

class CGraphicalObject;
class CIcon;
class CScene;

class CIconType : public CGuiType {
public:
    CIconType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    // "position" makes the icon 2D, "3dposition" 3D: the key read last decides.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry&) override {}
    const std::string& GetParentName() const override;

    const std::string& GetSpriteName() const { return m_spriteName; }
    const std::array<float, 3>& GetPosition3d() const { return m_position3d; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    bool Is2d() const { return m_is2d; }
    float GetScale() const { return m_scale; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFrame() const { return m_frame; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

    // The icon of the type: 2D at the position by the orientation inside
    // the screen (or parent) size, showing the type's frame; or 3D at the
    // 3D position in the scene.
    std::unique_ptr<CIcon> CreateIcon(CGraphics* graphics, CGui* gui, CScene* scene, CGraphicalObject* parent,
                                      int32_t screenWidth, int32_t screenHeight) const;

private:
    CGraphics* m_graphics;
    CGui* m_gui;
    std::string m_spriteName;
    std::array<float, 3> m_position3d{};
    SGuiIntPoint m_position;
    bool m_is2d = false;
    float m_scale = 1.0f;
    int32_t m_orientation = GUI_UPPER_LEFT;
    int32_t m_frame = 1;
};
