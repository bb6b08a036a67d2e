#include "gui/Gui.h"

#include <algorithm>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "gui/DialogGui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/GuiWindowType.h"
#include "system/Log.h"

struct CGui::SDefinedWindow {
    SGuiPoint size;
    std::vector<std::string> labels;
};

// The entries of one "guitypes" block, each made by the manager's factory.
class CGui::CTypesBlock : public CPersistent {
public:
    explicit CTypesBlock(CGui& gui) : m_gui(gui) {}
    void ReadToken(CReader& reader, int32_t keyId) override {
        std::unique_ptr<CPersistent> made = m_gui.CreateForKey(reader, GetGuiKeyId(reader, keyId));
        auto* type = dynamic_cast<CGuiType*>(made.get());
        if (!type) {
            // Whatever the factory said, the block must not leak into the
            // entries that follow.
            reader.SkipBlock();
            return;
        }
        made.release();
        std::unique_ptr<CGuiType> owned(type);
        owned->SetFileName(reader.GetName());
        owned->SetLine(reader.GetLine());
        reader.ReadObject(*owned);
        m_gui.m_types->Add(std::move(owned));
    }

private:
    CGui& m_gui;
};

CGui::CGui(CGraphics* graphics, const CGuiSettings* settings)
    : m_graphics(graphics), m_settings(settings), m_types(std::make_unique<CGuiTypeRegistry>()) {}

CGui::~CGui() = default;

void CGui::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_GUITYPES) {
        if (CGuiTypeListener* listener = GetGuiTypeListener())
            listener->OnIgnoredKey(reader.GetName(), reader.GetLine(), reader.GetKeyToken().GetString());
        reader.SkipBlock();
        return;
    }
    CTypesBlock block(*this);
    m_types->BeginBulk();
    reader.ReadObject(block);
    m_types->EndBulk();
}

std::unique_ptr<CPersistent> CGui::CreateForKey(CReader& reader, int32_t keyId) {
    if (std::unique_ptr<CGuiType> type = CreateType(keyId)) return type;
    return CKeyHandler::CreateForKey(reader, keyId);
}

std::unique_ptr<CGuiType> CGui::CreateType(int32_t keyId) {
    switch (keyId) {
        case KW_GUIBUTTONTYPE: return std::make_unique<CGuiButtonType>(m_graphics, this);
        case KW_TEXTBOXTYPE: return std::make_unique<CTextBoxType>(m_graphics, this);
        case KW_SCROLLBARTYPE: return std::make_unique<CScrollbarType>(m_graphics, this);
        case KW_WINDOWTYPE: return std::make_unique<CWindowType>(m_graphics, this);
        case KW_RADIOBUTTONGROUPTYPE:
            return std::make_unique<CGuiGroupType>(CGuiGroupType::RADIO_BUTTONS, m_graphics, this);
        case KW_SCROLLBARGROUPTYPE:
            return std::make_unique<CGuiGroupType>(CGuiGroupType::SCROLLBARS, m_graphics, this);
        case KW_LISTBOXTYPE: return std::make_unique<CListBoxType>(m_graphics, this);
        case KW_EDITBOXTYPE: return std::make_unique<CEditBoxType>(m_graphics, this);
        case KW_3DBUTTONTYPE: return std::make_unique<C3dButtonType>(m_graphics, this);
        case KW_POSITIONTYPE: return std::make_unique<CGuiPositionType>();
        case KW_LAYOUT: return std::make_unique<CGuiLayoutType>();
        case KW_ICONTYPE: return std::make_unique<CIconType>(m_graphics, this);
        case KW_DROPDOWNMENUTYPE: return std::make_unique<CDropDownMenuType>(m_graphics, this);
        case KW_INSTANTTEXTBOXTYPE: return std::make_unique<CInstantTextBoxType>(m_graphics, this);
        default: return nullptr;
    }
}

bool CGui::ReadFile(const std::string& path) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (const CException& e) {
        LogLine(LOG_ERROR, "gui", 1) << "Could not read " << path << ": " << e.GetDescription() << "\n";
        return false;
    }
    Read(*reader);
    std::string text;
    for (const SReaderError& error : reader->GetErrors()) text += error.GetText() + "\n";
    if (!text.empty()) LogLine(LOG_ERROR, "gui", 2) << "Error: \"" << text << "\" in file: \"" << path << "\".\n";
    return true;
}

CGuiType* CGui::GetType(std::string_view name) const { return m_types->Find(name); }

void CGui::ResolveTypes() { m_types->ResolveAll(); }

void CGui::DefineWindow(const std::string& type, SGuiPoint size, const std::vector<std::string>& labels) {
    m_windows[type] = std::make_unique<SDefinedWindow>(SDefinedWindow{size, labels});
}

void CGui::SetTemplatePosition(const std::string& name, SGuiPoint position) {
    m_templates[name] = {position.x, position.y};
}

std::unique_ptr<CKT7DialogGui> CGui::CreateDialog(const std::string& type) const {
    SGuiPoint size;
    std::vector<std::string> labels;
    if (const auto* windowType = dynamic_cast<const CWindowType*>(GetType(type))) {
        size = {static_cast<int16_t>(windowType->GetSize().x), static_cast<int16_t>(windowType->GetSize().y)};
        labels = windowType->GetChildNames(CWindowType::CHILD_TEXT_BOX);
    } else if (const auto found = m_windows.find(type); found != m_windows.end()) {
        size = found->second->size;
        labels = found->second->labels;
    }
    auto window = std::make_unique<CKT7DialogGui>(type, size);
    window->SetBackgroundSize(size.x, size.y);
    for (const std::string& label : labels) window->AddChild(label, std::make_unique<CTextLabel>());
    return window;
}

std::unique_ptr<CButton> CGui::CreateButton(const std::string& type) const { return std::make_unique<CButton>(type); }

SGuiPoint CGui::GetTemplatePosition(const std::string& name) const {
    if (const auto* position = dynamic_cast<const CGuiPositionType*>(GetType(name)))
        return {static_cast<int16_t>(position->GetPosition().x), static_cast<int16_t>(position->GetPosition().y)};
    const auto found = m_templates.find(name);
    if (found == m_templates.end()) return {};
    return {found->second.first, found->second.second};
}
