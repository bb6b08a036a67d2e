// The manager's creators of scroll bars and slider groups, and the create
// operations and part makers of the scroll bar and group types behind them.
#include <memory>
#include <string>

#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollbarGroup.h"
#include "gui/SpriteButton.h"
#include "system/Log.h"

// Passes the parts on by name only. The part makers below turn such names into widgets, each with
// the bar as a possible parent.
std::unique_ptr<CScrollbar> CScrollbarType::CreateScrollbar(CGraphics* graphics, CGui* gui) const {
    SScrollbarSetUp setUp;
    setUp.sliderName = m_sliderName;
    setUp.trackName = m_trackName;
    setUp.rightButtonName = m_rightButtonName;
    setUp.leftButtonName = m_leftButtonName;
    setUp.position = UnpackGuiPosition(PackGuiPoint(m_position));
    setUp.size = UnpackGuiPosition(PackGuiPoint(m_size));
    setUp.border = UnpackGuiPosition(PackGuiPoint(m_borderSize));
    setUp.maxValue = m_maxValue;
    setUp.minValue = m_minValue;
    setUp.startValue = m_startValue;
    setUp.stepSize = m_stepSize;
    setUp.parentName = m_parentName;
    // The test is made after narrowing to 16 bits: 1 and -1 both give a horizontal bar, 0 does
    // not, and neither does a value whose low 16 bits are all zero.
    setUp.horizontal = static_cast<int16_t>(m_horizontal) != 0;
    setUp.lockable = m_lockable;
    setUp.drag = m_drag;
    return std::make_unique<CScrollbar>(this, graphics, gui, setUp);
}

// The three part makers share one pattern. An empty name means the bar has no such part and skips
// the lookup; an unknown name also gives null, and nothing is logged here. They use the type's own
// m_graphics and m_gui, so these must be set before a bar asks for its parts.
CPictureButton* CScrollbarType::CreateSliderPart(const std::string& partName, C2dObject* parent) const {
    if (partName.empty()) return nullptr;
    const CGuiButtonType* part = FindPartType(partName);
    return part ? ListWidget(m_gui, part->CreatePictureButton(m_graphics, m_gui, parent)) : nullptr;
}

// An arrow is a full button, where the slider is a picture button and the track a sprite button.
CGuiButton* CScrollbarType::CreateArrowPart(const std::string& partName, C2dObject* parent) const {
    if (partName.empty()) return nullptr;
    const CGuiButtonType* part = FindPartType(partName);
    // The two zeros are the parent's width and height, so an arrow is not given the bar's size to
    // place itself by.
    return part ? ListWidget(m_gui, part->CreateButton(m_graphics, m_gui, parent, 0, 0)) : nullptr;
}

CSpriteButton* CScrollbarType::CreateTrackPart(const std::string& partName, C2dObject* parent) const {
    if (partName.empty()) return nullptr;
    const CGuiButtonType* part = FindPartType(partName);
    return part ? ListWidget(m_gui, part->CreateSpriteButton(m_graphics, m_gui, parent)) : nullptr;
}

// Gives null for a group of another kind. The group receives the member names, not finished bars.
std::unique_ptr<CScrollbarGroup> CGuiGroupType::CreateScrollbarGroup(CGraphics* graphics, CGui* gui) const {
    if (m_kind != SCROLLBARS) return nullptr;
    return std::make_unique<CScrollbarGroup>(this, graphics, gui, m_priority, m_memberNames);
}

// Makes one member by name. Null covers a wrong group kind, an unknown member and a member that is
// not a scroll bar type, so the caller cannot tell them apart.
CScrollbar* CGuiGroupType::CreateGroupScrollbar(const std::string& memberName) const {
    if (m_kind != SCROLLBARS) return nullptr;
    const auto* member = dynamic_cast<const CScrollbarType*>(FindMemberType(memberName));
    if (!member) return nullptr;
    return ListWidget(m_gui, member->CreateScrollbar(m_graphics, m_gui));
}

CScrollbar* CGui::CreateScrollbar(const std::string& name) {
    auto* type = dynamic_cast<CScrollbarType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No scroll bar type is named \"" << name << "\"\n";
        return nullptr;
    }
    return ListWidget(this, type->CreateScrollbar(GetGraphics(), this));
}

CScrollbarGroup* CGui::CreateScrollbarGroup(const std::string& name) {
    auto* type = dynamic_cast<CGuiGroupType*>(GetType(name));
    // Radio button groups use the same class CGuiGroupType, so a successful cast is not enough and
    // the kind is tested as well. The null test has to come first.
    if (!type || type->GetKind() != CGuiGroupType::SCROLLBARS) {
        LogLine(LOG_ERROR, "gui", 3) << "No scroll bar group type is named \"" << name << "\"\n";
        return nullptr;
    }
    return ListWidget(this, type->CreateScrollbarGroup(GetGraphics(), this));
}
