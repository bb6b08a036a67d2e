/*
 * Reads scroll bar types and group types and fills their gaps from ancestors. ReadToken stores
 * plain values and enters nested type blocks in the type's own registry; Resolve then settles that
 * registry and copies unset values from the parent chain. Nested types are not copied:
 * FindPartType and FindMemberType look in the type itself and then in its direct parent, through
 * the GUI manager, at the time they are asked.
 */
#include "gui/GuiScrollbarTypes.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "system/Log.h"

namespace {

// Reads a nested type's block at once and enters it under its name.
void ReadNestedGuiType(CReader& reader, std::unique_ptr<CGuiType> type, const std::string& fileName,
                       CGuiTypeRegistry& nested) {
    // File name and line are set before ReadObject moves the reader on, so the line recorded
    // belongs to the block's start, not its end.
    type->SetFileName(fileName);
    type->SetLine(reader.GetLine());
    reader.ReadObject(*type);
    // Add takes over the pointer, so the block has to be read before this.
    nested.Add(std::move(type));
}

}  // namespace

void CScrollbarType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SLIDER: reader.ReadString(m_sliderName); break;
        case KW_TRACK: reader.ReadString(m_trackName); break;
        case KW_RIGHTBUTTON: reader.ReadString(m_rightButtonName); break;
        case KW_LEFTBUTTON: reader.ReadString(m_leftButtonName); break;
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_BORDERSIZE: reader.ReadIntPoint(m_borderSize.x, m_borderSize.y); break;
        case KW_MAXVALUE: reader.ReadFloat(m_maxValue); break;
        case KW_MINVALUE: reader.ReadFloat(m_minValue); break;
        case KW_STEPSIZE: reader.ReadFloat(m_stepSize); break;
        case KW_STARTVALUE: reader.ReadFloat(m_startValue); break;
        case KW_PRIORITY: reader.ReadFloat(m_priority); break;
        case KW_HORIZONTAL: reader.ReadInt(m_horizontal); break;
        case KW_LOCKABLE: reader.ReadBool(m_lockable); break;
        case KW_DRAG: reader.ReadBool(m_drag); break;
        case KW_GUIBUTTONTYPE:
            ReadNestedGuiType(reader, std::make_unique<CGuiButtonType>(m_graphics, m_gui), GetFileName(), m_nested);
            break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Only makes the object; unlike ReadToken, it neither reads the block nor enters it in m_nested.
std::unique_ptr<CPersistent> CScrollbarType::CreateForKey(CReader& reader, int32_t keyId) {
    if (keyId == KW_GUIBUTTONTYPE) return std::make_unique<CGuiButtonType>(m_graphics, m_gui);
    return CKeyHandler::CreateForKey(reader, keyId);
}

void CScrollbarType::Resolve(const CGuiTypeRegistry& registry) {
    m_nested.ResolveAll();
    // A horizontal of -10 is the one value that asks to be inherited.
    constexpr int32_t kInheritedHorizontal = -10;
    // True once inherit has nothing left to fill. Both lambdas must test the same fields against
    // the same unset values, so a new inherited field belongs in both.
    auto allSet = [this] {
        return !m_trackName.empty() && !m_sliderName.empty() && !m_rightButtonName.empty() &&
               !m_leftButtonName.empty() && m_position.HasBoth() && m_priority != 0.0f && m_size.HasBoth() &&
               m_borderSize.HasBoth() && m_maxValue != 0.0f && m_minValue != 0.0f && m_stepSize != 0.0f &&
               m_startValue != 0.0f && m_horizontal != kInheritedHorizontal;
    };
    // Fills only what is still unset, so a value taken from one ancestor is not replaced by a
    // later one. Zero counts as unset for the numbers: a minimum of 0 becomes 5 if the ancestor
    // has 5, while a minimum of 2 stays. Lockable and drag are not inherited.
    auto inherit = [this](const CScrollbarType& ancestor) {
        if (m_trackName.empty()) m_trackName = ancestor.m_trackName;
        if (m_sliderName.empty()) m_sliderName = ancestor.m_sliderName;
        if (m_rightButtonName.empty()) m_rightButtonName = ancestor.m_rightButtonName;
        if (m_leftButtonName.empty()) m_leftButtonName = ancestor.m_leftButtonName;
        // A point is taken over whole: when HasBoth fails, x and y both come from the ancestor.
        if (!m_position.HasBoth()) m_position = ancestor.m_position;
        if (m_priority == 0.0f) m_priority = ancestor.m_priority;
        if (!m_size.HasBoth()) m_size = ancestor.m_size;
        if (!m_borderSize.HasBoth()) m_borderSize = ancestor.m_borderSize;
        if (m_maxValue == 0.0f) m_maxValue = ancestor.m_maxValue;
        if (m_minValue == 0.0f) m_minValue = ancestor.m_minValue;
        if (m_stepSize == 0.0f) m_stepSize = ancestor.m_stepSize;
        if (m_startValue == 0.0f) m_startValue = ancestor.m_startValue;
        if (m_horizontal == kInheritedHorizontal) m_horizontal = ancestor.m_horizontal;
    };
    WalkParentChain(*this, registry, inherit, allSet);
}

const CGuiButtonType* CScrollbarType::FindPartType(const std::string& partName) const {
    if (const auto* part = m_nested.FindAs<CGuiButtonType>(partName)) return part;
    // Goes one level up only, not to a grandparent. The cast turns down a parent name that belongs
    // to another kind of type.
    if (m_gui && !m_parentName.empty())
        if (const auto* parent = dynamic_cast<const CScrollbarType*>(m_gui->GetType(m_parentName)))
            if (const auto* part = parent->m_nested.FindAs<CGuiButtonType>(partName)) return part;
    LogLine(LOG_ERROR, "scrollbartype", 1) << "Scroll bar type " << GetName() << " has no part " << partName
                                           << "\n";
    // Callers have to be ready for null; the log entry is the only other sign.
    return nullptr;
}

int32_t CGuiGroupType::NestedKeyword() const {
    return m_kind == RADIO_BUTTONS ? KW_GUIBUTTONTYPE : KW_SCROLLBARTYPE;
}

std::unique_ptr<CGuiType> CGuiGroupType::MakeNested() const {
    if (m_kind == RADIO_BUTTONS) return std::make_unique<CGuiButtonType>(m_graphics, m_gui);
    return std::make_unique<CScrollbarType>(m_graphics, m_gui);
}

void CGuiGroupType::ReadToken(CReader& reader, int32_t keyId) {
    const int32_t memberKeyword = m_kind == RADIO_BUTTONS ? KW_RADIOBUTTON : KW_RADIOSCROLLBAR;
    // The kind decides which keys count: the other kind's member and nested keys fall through to
    // the base class.
    if (keyId == memberKeyword) {
        std::string member;
        // Names keep their reading order, repeats included; an empty or failed read adds nothing.
        if (reader.ReadString(member) && !member.empty()) m_memberNames.push_back(member);
    } else if (keyId == KW_PARENT) {
        reader.ReadString(m_parentName);
    } else if (keyId == KW_PRIORITY) {
        reader.ReadUInt16(m_priority);
    } else if (keyId == NestedKeyword()) {
        ReadNestedGuiType(reader, MakeNested(), GetFileName(), m_nested);
    } else {
        CGuiType::ReadToken(reader, keyId);
    }
}

std::unique_ptr<CPersistent> CGuiGroupType::CreateForKey(CReader& reader, int32_t keyId) {
    if (keyId == NestedKeyword()) return MakeNested();
    return CKeyHandler::CreateForKey(reader, keyId);
}

void CGuiGroupType::Resolve(const CGuiTypeRegistry& registry) {
    m_nested.ResolveAll();
    WalkParentChain(
        *this, registry,
        [this](const CGuiGroupType& ancestor) {
            // Priority is all a group inherits, with 0 as unset: 0 under an ancestor's 7 becomes
            // 7, but 3 stays 3. Member names stay the group's own.
            if (m_priority == 0) m_priority = ancestor.m_priority;
        },
        [this] { return m_priority != 0; });
}

const CGuiType* CGuiGroupType::FindMemberType(const std::string& memberName) const {
    if (const CGuiType* member = m_nested.Find(memberName)) return member;
    if (m_gui && !m_parentName.empty())
        if (const auto* parent = dynamic_cast<const CGuiGroupType*>(m_gui->GetType(m_parentName)))
            if (parent->m_kind == m_kind)
                if (const CGuiType* member = parent->m_nested.Find(memberName)) return member;
    LogLine(LOG_ERROR, "guigrouptype", 1) << "Group type " << GetName() << " has no member " << memberName << "\n";
    return nullptr;
}
