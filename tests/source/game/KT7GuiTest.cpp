// The game's GUI manager: its factory adds the dialog window type, and the
// widgets of the layers above come from the creators they register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiTypeRegistry.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7DialogGuiType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {

// A widget that does nothing.
class CQuietWidget : public CGuiObject {
public:
    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    void Show() override {}
    void Hide() override {}
};

// Parses the text as if it came from a file called game.gui, the name the types then report as
// their source. Parse errors are reported with their text, so a slip in a test's own script shows
// up here.
void ReadKT7Gui(CGui& gui, std::string_view text) {
    CInput reader = CInput::Text(text, "game.gui");
    gui.Read(*reader);
    EXPECT_TRUE(reader->GetErrors().empty()) << reader->GetErrorText();
}

}  // namespace

TEST(KT7GuiTest, DialogTypesAreWindowTypesAndTheEngineKeywordsStay) {
    CKT7Gui gui(nullptr, nullptr);
    ReadKT7Gui(gui,
               "guitypes = {\n"
               "  kt7dialogtype = { name = \"popup\" size = { x = 200 y = 100 } parent = \"frame\"\n"
               "    guiButtonType = { name = \"ok\" } }\n"
               "  windowType = { name = \"frame\" position = { x = 4 y = 8 } }\n"
               "  guiButtonType = { name = \"plain\" }\n"
               "}\n");
    // Parents are looked up only after everything has been read: popup names frame as its parent,
    // and frame stands later in the text.
    gui.ResolveTypes();
    const auto* popup = dynamic_cast<const CKT7DialogGuiType*>(gui.GetType("popup"));
    ASSERT_NE(popup, nullptr);
    // popup states no position of its own, so 4 and 8 can only come from frame.
    EXPECT_EQ(popup->GetPosition(), (SGuiIntPoint{4, 8}));  // a window type's inheritance
    EXPECT_EQ(popup->GetFileName(), "game.gui");
    EXPECT_NE(popup->FindChildType(CWindowType::CHILD_BUTTON, "ok"), nullptr);
    EXPECT_NE(dynamic_cast<const CGuiButtonType*>(gui.GetType("plain")), nullptr);
    // The plain window type must not turn into a dialog type, even though a dialog type has it as
    // parent.
    EXPECT_EQ(dynamic_cast<const CKT7DialogGuiType*>(gui.GetType("frame")), nullptr);
}

TEST(KT7GuiTest, RegisteredCreatorsMakeTheWidgetsAndAnswerNoneForWhatIsMissing) {
    CLogCapture log;
    CKT7Gui gui(nullptr, nullptr);
    ReadKT7Gui(gui, "guitypes = { iconType = { name = \"minimap\" spriteType = \"GFX_minimap\" } }");
    gui.ResolveTypes();
    std::vector<std::string> made;
    // The creator is registered under a widget kind, not under a type name. It returns the widget
    // with its ownership, and the manager keeps it: the check further down finds it among the
    // manager's objects.
    gui.RegisterCreator("minimap", [&made](CKT7Gui&, const CGuiType& type, CScene*) {
        made.push_back(type.GetName());
        return std::unique_ptr<CGuiObject>(std::make_unique<CQuietWidget>());
    });
    EXPECT_TRUE(gui.HasCreator("minimap"));
    // The first argument picks the creator and the second the GUI type. Type names are matched
    // without regard to case, so MINIMAP finds minimap, and the creator sees the name as it was
    // written in the script.
    CGuiObject* minimap = gui.CreateRegistered("minimap", "MINIMAP", nullptr);
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(gui.Contains(minimap));
    EXPECT_EQ(made, (std::vector<std::string>{"minimap"}));
    // The two ways to fail: here the creator exists but the type does not, and in the next call
    // the type exists but the creator does not. Both give null and leave an error line that says
    // which one was missing.
    EXPECT_EQ(gui.CreateRegistered("minimap", "nothing", nullptr), nullptr);
    EXPECT_EQ(gui.CreateRegistered("ledger", "minimap", nullptr), nullptr);
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_EQ(errors, (std::vector<std::string>{"No GUI type nothing for a minimap widget\n",
                                                "No creator for ledger widgets\n"}));
}

// Dialog windows come only from dialog types; a dialog type asked for as a
// plain window still gives a dialog window.
TEST(KT7GuiTest, DialogWindowsAreMadeFromDialogTypesOnly) {
    CLogCapture log;
    CKT7Gui gui(nullptr, nullptr);
    ReadKT7Gui(gui,
               "guitypes = {\n"
               "  kt7dialogtype = { name = \"popup\" size = { x = 200 y = 100 }\n"
               "    guiButtonType = { name = \"AgreeButton\" } textBoxType = { name = \"Title\" } }\n"
               "  windowType = { name = \"frame\" }\n"
               "}\n");
    gui.ResolveTypes();
    // Asked for in capitals, the dialog is still found. The returned pointer is only for use here,
    // as the manager holds the window in its object list.
    CKT7DialogGui* dialog = gui.CreateDialogWindow("POPUP", nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(gui.GetObjects().GetFirst()->GetValue(), dialog);
    EXPECT_NE(dialog->GetButton("agreebutton"), nullptr);
    EXPECT_NE(dialog->GetTextLabel("Title"), nullptr);
    dialog->Show();
    EXPECT_TRUE(dialog->GetButton("AgreeButton")->IsVisible());
    // Destroying the dialog marks its button as removed but does not free either at once, which is
    // why both can still be asked about in the next check.
    dialog->Destroy();
    EXPECT_TRUE(dialog->GetButton("AgreeButton")->IsRemoved());
    // The general call chooses the window class by the type it finds, so popup gives a dialog
    // window and frame does not.
    EXPECT_NE(dynamic_cast<CKT7DialogGui*>(gui.CreateWindow("popup", nullptr)), nullptr);
    EXPECT_EQ(dynamic_cast<CKT7DialogGui*>(gui.CreateWindow("frame", nullptr)), nullptr);
    // The dialog call accepts dialog types only. frame exists but is a plain window type, so it is
    // refused with the same message as a name that does not exist at all.
    EXPECT_EQ(gui.CreateDialogWindow("frame", nullptr), nullptr);
    EXPECT_EQ(gui.CreateDialogWindow("nothing", nullptr), nullptr);
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    // The refused dialog calls alone leave error lines. Asking for frame as a plain window is no
    // error, so it must add nothing here.
    EXPECT_EQ(errors, (std::vector<std::string>{"No dialog window type is named frame\n",
                                                "No dialog window type is named nothing\n"}));
}
