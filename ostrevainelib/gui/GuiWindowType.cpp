/*
 * Reads a window type's block and completes it for the windows built from it. ReadToken stores
 * plain values in members and passes nested type blocks to ReadChild, which puts each child in
 * m_children and its name in the lists. Resolve needs the whole block read first: it takes the
 * background's button out of the lists, then fills gaps from the parent chain. FindChildType looks
 * a name up in m_children, whatever the lists say, so the background's type can still be found
 * there.
 */
#include "gui/GuiWindowType.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "system/Log.h"

// Takes ownership of the child. The kind must be below CHILD_KIND_COUNT, because it indexes
// m_childNames; CHILD_BACKGROUND equals the count and has no list.
void CWindowType::ReadChild(CReader& reader, std::unique_ptr<CGuiType> child, EChildKind kind, bool listAll) {
    child->SetFileName(GetFileName());
    // Taken before ReadObject, which moves the reader on through the child's block.
    child->SetLine(reader.GetLine());
    reader.ReadObject(*child);
    // The name is known only once the block is read, and it has to be copied before the move
    // leaves child null.
    const std::string name = child->GetName();
    m_children.Add(std::move(child));
    m_childNames[kind].push_back(name);
    if (listAll) m_allChildren.push_back(name);
}

void CWindowType::ReadToken(CReader& reader, int32_t key) {
    const int32_t keyId = GetGuiKeyId(reader, key);
    CGraphics* g = m_graphics;
    switch (keyId) {
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_FULLSCREEN: reader.ReadBool(m_fullScreen); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_PRIORITY: reader.ReadFloat(m_priority); break;
        case KW_BACKGROUND: reader.ReadString(m_background); break;
        case KW_MOVEABLE: reader.ReadInt(m_moveable); break;
        case KW_VERTICALSCROLLBAR: reader.ReadString(m_verticalScrollbar); break;
        case KW_HORIZONTALSCROLLBAR: reader.ReadString(m_horizontalScrollbar); break;
        case KW_HORIZONTALBORDER: reader.ReadString(m_horizontalBorder); break;
        case KW_VERTICALBORDER: reader.ReadString(m_verticalBorder); break;
        case KW_ORIENTATION: {
            std::string text;
            // A failed read leaves the orientation as it was, upper left by default.
            if (reader.ReadString(text)) m_orientation = GetGuiOrientationCode(text);
            break;
        }
        case KW_UPSOUND: reader.ReadString(m_upSound); break;
        case KW_DOWNSOUND: reader.ReadString(m_downSound); break;
        case KW_GUIBUTTONTYPE: ReadChild(reader, std::make_unique<CGuiButtonType>(g, m_gui), CHILD_BUTTON, true); break;
        // Uses the same class as a plain button, so only the kind tells them apart; the false
        // keeps the name out of m_allChildren.
        case KW_MULTISPRITEBUTTONTYPE:
            ReadChild(reader, std::make_unique<CGuiButtonType>(g, m_gui), CHILD_MULTI_SPRITE_BUTTON, false);
            break;
        case KW_CHECKBOXTYPE:
            ReadChild(reader, std::make_unique<CGuiButtonType>(g, m_gui), CHILD_CHECK_BOX, true);
            break;
        case KW_3DBUTTONTYPE: ReadChild(reader, std::make_unique<C3dButtonType>(g, m_gui), CHILD_3D_BUTTON, true); break;
        case KW_TEXTBOXTYPE: ReadChild(reader, std::make_unique<CTextBoxType>(g, m_gui), CHILD_TEXT_BOX, true); break;
        case KW_INSTANTTEXTBOXTYPE:
            ReadChild(reader, std::make_unique<CInstantTextBoxType>(g, m_gui), CHILD_INSTANT_TEXT_BOX, true);
            break;
        case KW_SCROLLBARTYPE:
            ReadChild(reader, std::make_unique<CScrollbarType>(g, m_gui), CHILD_SCROLLBAR, true);
            break;
        case KW_EDITBOXTYPE: ReadChild(reader, std::make_unique<CEditBoxType>(g, m_gui), CHILD_EDIT_BOX, true); break;
        case KW_ICONTYPE: ReadChild(reader, std::make_unique<CIconType>(g, m_gui), CHILD_ICON, true); break;
        case KW_WINDOWTYPE: ReadChild(reader, std::make_unique<CWindowType>(g, m_gui), CHILD_WINDOW, true); break;
        case KW_LISTBOXTYPE: ReadChild(reader, std::make_unique<CListBoxType>(g, m_gui), CHILD_LIST_BOX, true); break;
        case KW_THREEDGUITYPE:
            ReadChild(reader, std::make_unique<C3dGuiElementType>(g, m_gui), CHILD_3D_GUI, true);
            break;
        case KW_OVERLAPPINGELEMENTSBOXTYPE:
            ReadChild(reader, std::make_unique<COverlappingElementsBoxType>(), CHILD_OVERLAPPING_BOX, true);
            break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Ownership goes to the caller. Nothing is added to m_children or the name lists here, unlike in
// ReadChild.
std::unique_ptr<CPersistent> CWindowType::CreateForKey(CReader& reader, int32_t keyId) {
    if (keyId == KW_GUIBUTTONTYPE) return std::make_unique<CGuiButtonType>(m_graphics, m_gui);
    return CKeyHandler::CreateForKey(reader, keyId);
}

void CWindowType::Resolve(const CGuiTypeRegistry& registry) {
    // A button type named like the background is the background, whichever
    // of the two keys came first in the block: no child of its own.
    if (!m_background.empty()) {
        // Compares with m_background as this block gave it, since inheritance comes later: a
        // background taken from an ancestor removes no names.
        auto drop = [this](std::vector<std::string>& names) {
            names.erase(std::remove(names.begin(), names.end(), m_background), names.end());
        };
        drop(m_childNames[CHILD_BUTTON]);
        drop(m_childNames[CHILD_MULTI_SPRITE_BUTTON]);
        const auto& buttons = m_childNames[CHILD_BUTTON];
        std::vector<std::string> all;
        // With background "bg" and buttons "bg" and "ok", both lists end as "ok" alone. A child of
        // that name which is not a button type, such as an icon, stays listed.
        for (const std::string& name : m_allChildren) {
            const bool isBackgroundButton =
                name == m_background && m_children.FindAs<CGuiButtonType>(name) &&
                std::find(buttons.begin(), buttons.end(), name) == buttons.end();
            if (!isBackgroundButton) all.push_back(name);
        }
        m_allChildren = std::move(all);
    }
    m_children.ResolveAll();
    // The first callback merges one ancestor, the second tells whether nothing is left to inherit.
    // Values already present are kept, so the first ancestor visited that has a value supplies it.
    WalkParentChain(
        *this, registry,
        [this](const CWindowType& ancestor) {
            // Size and position are taken whole: if one coordinate is missing, the ancestor's pair
            // replaces both.
            if (!m_size.HasBoth()) m_size = ancestor.m_size;
            if (!m_position.HasBoth()) m_position = ancestor.m_position;
            if (m_background.empty()) m_background = ancestor.m_background;
            if (m_verticalBorder.empty()) m_verticalBorder = ancestor.m_verticalBorder;
            if (m_horizontalBorder.empty()) m_horizontalBorder = ancestor.m_horizontalBorder;
        },
        [this] {
            return m_size.HasBoth() && m_position.HasBoth() && !m_background.empty() && !m_verticalBorder.empty() &&
                   !m_horizontalBorder.empty();
        });
    // Replaces a size that was read or inherited. Without graphics that size stays.
    if (m_fullScreen && m_graphics) m_graphics->GetScreenSize(m_size.x, m_size.y);
}

const CGuiType* CWindowType::FindChildType(EChildKind kind, const std::string& name) const {
    // The kind is not compared with the type found, so a name matches a child of any kind; it only
    // decides whether the parent is tried.
    if (const CGuiType* child = m_children.Find(name)) return child;
    if (kind != CHILD_INSTANT_TEXT_BOX && kind != CHILD_3D_GUI && m_gui && !m_parentName.empty())
        if (const auto* parent = dynamic_cast<const CWindowType*>(m_gui->GetType(m_parentName)))
            if (const CGuiType* child = parent->m_children.Find(name)) return child;
    LogLine(LOG_ERROR, "windowtype", 1) << "Window type " << GetName() << " has no child type " << name << "\n";
    return nullptr;
}
