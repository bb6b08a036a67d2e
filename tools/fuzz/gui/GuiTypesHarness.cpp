/*
 * Reads one input twice as text into the same GUI manager and resolves the types after each read.
 * Between the two reads it walks the registry and looks up the names that windows, scroll bars and
 * groups hold. The lookups' results are dropped, because the run is judged by finishing without a
 * crash or hang, and the returned string is empty.
 */
#include "fuzz/gui/GuiTypesHarness.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "gui/Gui.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/GuiWindowType.h"
#include "system/Log.h"

namespace {

// Asks every window, scroll bar and group for the names it holds, the way
// the widgets will.
void LookUpFuzzedGuiNames(const CGuiTypeRegistry& registry) {
    // Calls itself for the registry nested in each window, scroll bar and group, so names are
    // looked up at each depth. Types of other kinds are passed over.
    for (const auto& owned : registry.GetOwned()) {
        if (const auto* window = dynamic_cast<const CWindowType*>(owned.get())) {
            window->FindChildType(CWindowType::CHILD_BACKGROUND, window->GetBackground());
            for (int32_t kind = 0; kind < CWindowType::CHILD_KIND_COUNT; ++kind)
                for (const std::string& name : window->GetChildNames(static_cast<CWindowType::EChildKind>(kind)))
                    window->FindChildType(static_cast<CWindowType::EChildKind>(kind), name);
            LookUpFuzzedGuiNames(window->GetChildTypes());
        } else if (const auto* scrollbar = dynamic_cast<const CScrollbarType*>(owned.get())) {
            scrollbar->FindPartType(scrollbar->GetSliderName());
            scrollbar->FindPartType(scrollbar->GetTrackName());
            LookUpFuzzedGuiNames(scrollbar->GetNestedTypes());
        } else if (const auto* group = dynamic_cast<const CGuiGroupType*>(owned.get())) {
            for (const std::string& name : group->GetMemberNames()) group->FindMemberType(name);
            LookUpFuzzedGuiNames(group->GetNestedTypes());
        }
    }
}

}  // namespace

std::string FuzzGuiTypes(const uint8_t* data, size_t size) {
    CBlob bytes;
    // Both readers use this one copy of the input, so it must outlive them.
    bytes.Append(data, size);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gui");
    CGui gui;
    gui.Read(reader);
    gui.ResolveTypes();
    LookUpFuzzedGuiNames(gui.GetTypes());
    // Read a second time: later blocks replace earlier types by name.
    CReader again(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                  "fuzz.gui");
    gui.Read(again);
    gui.ResolveTypes();
    return std::string();
}
