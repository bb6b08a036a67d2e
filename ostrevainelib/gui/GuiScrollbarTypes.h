#pragma once
// The types built of nested types: "scrollbarType" (a slider or scroll bar
// whose slider, track and arrows are nested button types), and the two
// groups, "radioButtonGroupType" (nested button types) and
// "scrollbargroupType" (nested scroll bar types). Each keeps its nested
// types in a registry of its own and finds a part there, falling back to the
// nested registry of the group type its "parent" names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiType.h"
#include "gui/GuiTypeRegistry.h"

class C2dObject;
class CGuiButton;
class CGuiButtonType;
class CPictureButton;
class CScrollbar;
class CScrollbarGroup;
class CSpriteButton;

class CScrollbarType : public CGuiType, public CKeyHandler {
public:
    CScrollbarType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // A new button type for "guiButtonType"; any other key is unexpected.
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // The nested types against one another, then the inheritance.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    // The nested button type of a part name, else the one of the scroll bar
    // type "parent" names in the GUI's registry; null (and one Error line
    // naming this type and the part) when neither has it.
    const CGuiButtonType* FindPartType(const std::string& partName) const;

    // A bar of this type, not listed (the caller lists or keeps it).
    std::unique_ptr<CScrollbar> CreateScrollbar(CGraphics* graphics, CGui* gui) const;
    // The parts of a bar, each under the parent, listed with the manager; none
    // for a part no type makes (an empty name asks for no part).
    CPictureButton* CreateSliderPart(const std::string& partName, C2dObject* parent) const;
    CGuiButton* CreateArrowPart(const std::string& partName, C2dObject* parent) const;
    CSpriteButton* CreateTrackPart(const std::string& partName, C2dObject* parent) const;

    const std::string& GetSliderName() const { return m_sliderName; }
    const std::string& GetTrackName() const { return m_trackName; }
    const std::string& GetRightButtonName() const { return m_rightButtonName; }
    const std::string& GetLeftButtonName() const { return m_leftButtonName; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    const SGuiIntPoint& GetBorderSize() const { return m_borderSize; }
    float GetMaxValue() const { return m_maxValue; }
    float GetMinValue() const { return m_minValue; }
    float GetStepSize() const { return m_stepSize; }
    float GetStartValue() const { return m_startValue; }
    float GetPriority() const { return m_priority; }
    int32_t GetHorizontal() const { return m_horizontal; }
    bool IsLockable() const { return m_lockable; }
    bool IsDraggable() const { return m_drag; }
    const CGuiTypeRegistry& GetNestedTypes() const { return m_nested; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    std::string m_sliderName;
    std::string m_trackName;
    std::string m_rightButtonName;
    std::string m_leftButtonName;
    std::string m_parentName;
    SGuiIntPoint m_position;
    SGuiIntPoint m_size;
    SGuiIntPoint m_borderSize;
    float m_maxValue = 0.0f;
    float m_minValue = 0.0f;
    float m_stepSize = 0.0f;
    float m_startValue = 0.0f;
    float m_priority = 0.0f;
    CGraphics* m_graphics;
    CGui* m_gui;
    CGuiTypeRegistry m_nested;
    int32_t m_horizontal = 0;
    bool m_lockable = false;
    bool m_drag = true;
};

// The radio button group (nested "guiButtonType", members "radioButton") and
// the scroll bar group (nested "scrollbarType", members "radioScrollbar").
class CGuiGroupType : public CGuiType, public CKeyHandler {
public:
    enum EKind { RADIO_BUTTONS, SCROLLBARS };
    CGuiGroupType(EKind kind, CGraphics* graphics, CGui* gui) : m_kind(kind), m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // The nested types against one another, then "priority" from the chain.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    // The nested type of a member name, else the one of the group type of
    // the same kind "parent" names; null (and one Error line) for neither.
    const CGuiType* FindMemberType(const std::string& memberName) const;

    // A group of linked sliders of this (scroll bar group) type, not listed.
    std::unique_ptr<CScrollbarGroup> CreateScrollbarGroup(CGraphics* graphics, CGui* gui) const;
    // The member's bar, listed with the manager; none when no scroll bar
    // type of the name is found.
    CScrollbar* CreateGroupScrollbar(const std::string& memberName) const;

    EKind GetKind() const { return m_kind; }
    const std::vector<std::string>& GetMemberNames() const { return m_memberNames; }
    uint16_t GetPriority() const { return m_priority; }
    const CGuiTypeRegistry& GetNestedTypes() const { return m_nested; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    int32_t NestedKeyword() const;
    std::unique_ptr<CGuiType> MakeNested() const;

    EKind m_kind;
    std::vector<std::string> m_memberNames;
    std::string m_parentName;
    uint16_t m_priority = 0;
    CGraphics* m_graphics;
    CGui* m_gui;
    CGuiTypeRegistry m_nested;
};
