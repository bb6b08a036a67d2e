/*
 * Parses the bytes as GUI text into a fresh manager, resolves the types, and puts one window per
 * dialog type name through its calls from creation to destruction. The manager gets null for both
 * constructor arguments and lives for one input, so nothing of it carries over to the next. Types
 * must be resolved before windows are made from them, and DeleteAll comes last.
 */
#include "fuzz/dialogs/DialogTypesHarness.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/GuiTypeRegistry.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7DialogGuiType.h"
#include "script/CountryTag.h"

std::string FuzzDialogTypes(const uint8_t* data, size_t size) {
    CBlob bytes;
    bytes.Append(data, size);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gui");
    CKT7Gui gui(nullptr, nullptr);
    gui.Read(reader);
    gui.ResolveTypes();
    // Names are gathered first and windows made after the walk, so creating a window cannot
    // disturb the registry while it is being walked.
    std::vector<std::string> names;
    gui.GetTypes().Walk([&names](const std::string& name, CGuiType* type) {
        if (dynamic_cast<const CKT7DialogGuiType*>(type)) names.push_back(name);
    });
    for (const std::string& name : names) {
        CKT7DialogGui* window = gui.CreateDialogWindow(name, nullptr);
        if (!window) return "the dialog type " + name + " made no window";
        const auto* type = dynamic_cast<const CKT7DialogGuiType*>(&window->GetWindowType());
        // The tag is a default-made one, so no country table has to be loaded.
        for (const std::string& shield : type->GetShieldNames()) window->SetShieldCountry(shield, CCountryTag());
        // Fewer shields than names is accepted, more is not: with two names, zero to two shields
        // pass and three fail.
        if (window->GetShields().size() > type->GetShieldNames().size()) return "more shields than names in " + name;
        window->SetTitle("t");
        window->SetAgreeText("a");
        window->Show();
        window->BringToTop();
        window->Hide();
        // The pointer is not used after this call; the next name gets a window of its own.
        window->Destroy();
    }
    gui.DeleteAll();
    return std::string();
}

std::vector<std::pair<std::string, std::string>> MakeDialogTypesSeeds() {
    // The first seed is a complete popup with two shields. The second repeats a shield name,
    // leaves one out, gives a number for a block, and has a second type naming the first as its
    // parent.
    return {
        {"popup.gui",
         "guitypes = {\r\n\tkt7dialogtype = {\r\n\t\tname = \"DefaultPopup\"\r\n\t\tsize = { x = 360 y = 200 }\r\n"
         "\t\tbackground = \"bg\"\r\n\t\tguiButtonType = { name = \"bg\" }\r\n"
         "\t\tguiButtonType = { name = \"AgreeButton\" }\r\n\t\ttextBoxType = { name = \"Title\" }\r\n"
         "\t\tshieldtype = { name = \"LeftShield\" position = { x = 8 y = 8 } }\r\n"
         "\t\tshieldtype = { name = \"RightShield\" position = { x = 300 y = 8 } }\r\n\t}\r\n}\r\n"},
        {"repeated.gui",
         "guitypes = {\r\n\tkt7dialogtype = {\r\n\t\tname = \"a\"\r\n\t\tshieldtype = { name = \"s\" }\r\n"
         "\t\tshieldtype = { name = \"s\" }\r\n\t\tshieldtype = { }\r\n\t\tshieldtype = 3\r\n\t}\r\n"
         "\tkt7dialogtype = { name = \"b\" parent = \"a\" shieldtype = { name = \"\" } }\r\n}\r\n"},
    };
}
