/*
 * Reads the GUI element types from their files and prepares them for making widgets. Each
 * ReadToken handles the keys of its own type and leaves the others to CGuiType. Drop-down menus
 * and list boxes then need Resolve, once the registry holds their ancestors, to fill in what their
 * own entries left out. After that the getters and create operations can use the values:
 * GetPlacement turns a 3D element's position into a place on the screen, and CreateIcon builds a
 * 2D or a 3D icon.
 */
#include "gui/GuiElementTypes.h"

#include <algorithm>
#include <climits>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "gui/PictureButton.h"

namespace {

// Never a type's name: the 3D GUI element names it as its parent so that it
// never inherits.
const std::string kNoGuiParentName = "#no parent#";

}  // namespace

void CGuiPositionType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_POSITION) reader.ReadIntPoint(m_position.x, m_position.y);
    else CGuiType::ReadToken(reader, keyId);
}

// Position types have no parent to read. The result is a reference, so it has to name a string
// that outlives the call, not a local one.
const std::string& CGuiPositionType::GetParentName() const { return GetEmptyString(); }

// Each position block becomes an object of its own, owned by the layout; a repeated key adds
// another and does not replace the one before.
void CGuiLayoutType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_POSITIONTYPE) {
        CGuiType::ReadToken(reader, keyId);
        return;
    }
    auto position = std::make_unique<CGuiPositionType>();
    position->SetFileName(GetFileName());
    // Taken before ReadObject moves the reader on, so the line is that of the block's start and
    // not of its end.
    position->SetLine(reader.GetLine());
    reader.ReadObject(*position);
    m_positions.Add(std::move(position));
}

const std::string& CGuiLayoutType::GetParentName() const { return GetEmptyString(); }

void CDropDownMenuType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_DROPDOWN: reader.ReadString(m_dropDownName); break;
        case KW_HEADING: reader.ReadString(m_heading); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_PRIORITY: reader.ReadFloat(m_priority); break;
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Fills gaps from the ancestors. A value is taken only while the type still lacks it, so its own
// settings win, and after them those of the first ancestor visited that has them. The second
// function tells the walk when nothing is left to fill.
void CDropDownMenuType::Resolve(const CGuiTypeRegistry& registry) {
    WalkParentChain(
        *this, registry,
        [this](const CDropDownMenuType& ancestor) {
            // A point is inherited whole: if only one coordinate was given, HasBoth fails and the
            // ancestor's pair replaces both.
            if (!m_size.HasBoth()) m_size = ancestor.m_size;
            if (!m_position.HasBoth()) m_position = ancestor.m_position;
            if (m_background.empty()) m_background = ancestor.m_background;
        },
        [this] { return m_size.HasBoth() && m_position.HasBoth() && !m_background.empty(); });
    // Worked out from the type's own text after the walk, because the orientation is not among the
    // inherited values.
    m_orientation = GetGuiOrientationCode(m_orientationText);
}

void COverlappingElementsBoxType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_ORIENTATION: {
            std::string text;
            // Converted while reading, since this type keeps only the code and not the text. If
            // the read fails, the earlier orientation stays.
            if (reader.ReadString(text)) m_orientation = GetGuiOrientationCode(text);
            break;
        }
        case KW_FORMAT: ReadGuiFormat(reader, m_format, FORMAT_CENTRE, FORMAT_RIGHT, FORMAT_LEFT); break;
        case KW_SPACING: reader.ReadInt(m_spacing); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

void C3dGuiElementType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_ORIENTATION: reader.ReadString(m_orientation); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Returns the constant defined above by reference, so the caller can hold on to it after the call.
const std::string& C3dGuiElementType::GetParentName() const { return kNoGuiParentName; }

// Turns the position from the file into the place the element is given, using 64-bit sums held to
// the 32-bit range at the end. The orientation is compared as exact text, so another spelling or
// letter case counts as neither of the two known ones.
SGuiIntPoint C3dGuiElementType::GetPlacement(int32_t screenWidth, int32_t screenHeight) const {
    // 64-bit sums: positions from a file may lie anywhere in 32 bits.
    auto clamp = [](int64_t value) {
        return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, value)));
    };
    // With position (10, 20) on a screen of 800 by 600, x is 10 + 400 = 410 and y is 20 + 300 -
    // 600 = -280. An odd height rounds: for 601, the part added to y is 300 - 601 = -301.
    if (m_orientation == "LOWER_LEFT")
        return {clamp(int64_t(m_position.x) + screenWidth / 2),
                clamp(int64_t(m_position.y) + screenHeight / 2 - screenHeight)};
    // Here x is taken as it stands and y comes from the screen alone: a height of 600 gives 1200,
    // whatever y the file holds.
    if (m_orientation == "CENTRE") return {m_position.x, clamp(int64_t(2) * screenHeight)};
    // With any other orientation, or none, the position from the file is not used and the
    // value-initialized point is returned.
    return {};
}

void CListBoxType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_OFFSET: reader.ReadIntPoint(m_offset.x, m_offset.y); break;
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_BORDERSIZE: reader.ReadIntPoint(m_borderSize.x, m_borderSize.y); break;
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_BACKGROUND: reader.ReadString(m_background); break;
        case KW_DROPDOWN: reader.ReadString(m_dropDown); break;
        case KW_HEADING: reader.ReadString(m_heading); break;
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        case KW_MEMBERNAME: reader.ReadString(m_memberName); break;
        case KW_SCROLLBARTYPE: reader.ReadString(m_scrollbarType); break;
        case KW_PRIORITY: reader.ReadFloat(m_priority); break;
        case KW_HORIZONTAL: reader.ReadBool(m_horizontal); break;
        case KW_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
        // Two keys write the same field, so if an entry has both, the one read last counts.
        case KW_STEP:
        case KW_SPACING: reader.ReadInt(m_step); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Works as for the drop-down menu, with the border size as a fourth inherited value. The condition
// that ends the walk must name each value the first function fills, or the walk could stop with a
// gap that an ancestor further up could close.
void CListBoxType::Resolve(const CGuiTypeRegistry& registry) {
    WalkParentChain(
        *this, registry,
        [this](const CListBoxType& ancestor) {
            if (!m_size.HasBoth()) m_size = ancestor.m_size;
            if (!m_position.HasBoth()) m_position = ancestor.m_position;
            if (m_background.empty()) m_background = ancestor.m_background;
            if (!m_borderSize.HasBoth()) m_borderSize = ancestor.m_borderSize;
        },
        [this] {
            return m_size.HasBoth() && m_position.HasBoth() && !m_background.empty() && m_borderSize.HasBoth();
        });
}

void CIconType::ReadToken(CReader& reader, int32_t key) {
    // The key is translated first, and the translated id is also what goes on to CGuiType in the
    // default case.
    const int32_t keyId = GetGuiKeyId(reader, key);
    switch (keyId) {
        case KW_SPRITETYPE:
        case KW_BUTTONMESH: reader.ReadString(m_spriteName); break;
        case KW_POSITION:
            reader.ReadIntPoint(m_position.x, m_position.y);
            // Whichever of the two position keys is read last decides between a 2D and a 3D icon;
            // the other position stays stored but CreateIcon does not pass it on.
            m_is2d = true;
            break;
        case KW_3DPOSITION:
            reader.ReadVector3(m_position3d);
            m_is2d = false;
            break;
        case KW_SCALE: reader.ReadFloat(m_scale); break;
        case KW_ORIENTATION: {
            std::string text;
            if (reader.ReadString(text)) m_orientation = GetGuiOrientationCode(text);
            break;
        }
        case KW_FRAME: reader.ReadInt(m_frame); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

const std::string& CIconType::GetParentName() const { return GetEmptyString(); }

// The flag set while reading picks the branch, and both return an icon that the caller owns. The
// scene and parent are passed on in both, so it is the true or false argument that tells the icon
// which sort it is.
std::unique_ptr<CIcon> CIconType::CreateIcon(CGraphics* graphics, CGui* gui, CScene* scene, CGraphicalObject* parent,
                                             int32_t screenWidth, int32_t screenHeight) const {
    if (m_is2d) {
        auto icon = std::make_unique<CIcon>(this, graphics, gui, m_spriteName, scene, float(m_position.x),
                                            float(m_position.y), 0.0f, true, parent, m_scale, m_orientation,
                                            screenWidth, screenHeight);
        // The frame number from the file serves as the icon's layer, and only in the 2D case.
        icon->SetLayer(m_frame);
        return icon;
    }
    // A 3D icon gets a fixed orientation and a screen size of 0 by 0, so neither the orientation
    // from the file nor the caller's sizes are passed on for it.
    return std::make_unique<CIcon>(this, graphics, gui, m_spriteName, scene, m_position3d[0], m_position3d[1],
                                   m_position3d[2], false, parent, m_scale, GUI_UPPER_LEFT, 0, 0);
}
