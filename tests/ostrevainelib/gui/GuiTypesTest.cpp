// The GUI manager's registry of element types read from .gui text: keys and
// defaults of every type, inheritance along "parent" chains, orientation and
// format codes, localised texts, text blocks and the window type's children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/TextBlock.h"
#include "gui/FixedWindow.h"
#include "gui/TextLabel.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/GuiWindowType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Reads .gui text (named like a file) into the manager; the reader's errors
// as "<message> <token>".
std::vector<std::string> ReadGui(CGui& gui, std::string_view text, const std::string& name = "test.gui") {
    // The name goes in with the text because the types keep it as their file name and both the log
    // and the type listener quote it. A test that checks such a message depends on the name given
    // here.
    CInput reader = CInput::Text(text, name);
    // Reading fills in each type's own keys but leaves parents alone. Values that come from a
    // parent appear after ResolveTypes, which the caller has to run itself.
    gui.Read(*reader);
    std::vector<std::string> errors;
    // Joined with one space, so an unknown type gives "Unexpected mysteryType".
    for (const SReaderError& e : reader->GetErrors()) errors.push_back(e.message + " " + e.token);
    return errors;
}

// Reads one guitypes block and resolves.
template <class T>
const T* ReadAndResolve(CGui& gui, std::string_view types, const char* name) {
    ReadGui(gui, "guitypes = {\n" + std::string(types) + "\n}\n");
    gui.ResolveTypes();
    // Null when the name is absent or belongs to a type of another class, hence the ASSERT_NE in
    // callers before the first use. The result points into the manager, so the manager must
    // outlive it.
    return dynamic_cast<const T*>(gui.GetType(name));
}

}  // namespace

// ---------------------------------------------------------------------------
// The registry

TEST(GuiRegistryTest, FirstOfTwoInOneBlockStaysALaterBlockReplacesAndEveryTypeIsOwned) {
    // The clash rule depends on where the second type stands: within one guitypes block the first
    // holder of a name stays, while a later block replaces it. Both halves use the name "x", so
    // the order of the two reads matters.
    CGui gui;
    const auto errors = ReadGui(gui,
                                "guitypes = { guiButtonType = { name = \"x\" shortcut = \"first\" }\n"
                                "  guiButtonType = { name = \"X\" shortcut = \"second\" }\n"
                                "  guiButtonType = { shortcut = \"nameless\" }\n"
                                "  mysteryType = { name = \"m\" inner = { a = 1 } }\n"
                                "  textBoxType = { name = \"after\" } }\n"
                                "ignored = { guiButtonType = { name = \"inside\" } }\n");
    // An unknown type in the block is one error, and its whole body is skipped, inner braces
    // included, so "after" behind it is still read. The repeated name and the missing name are not
    // errors.
    EXPECT_EQ(errors, (std::vector<std::string>{"Unexpected mysteryType"}));
    ASSERT_NE(gui.GetType("x"), nullptr);
    // "X" counts as the same name as "x", since names are compared without regard to case. The
    // second button therefore loses and "first" stays.
    EXPECT_EQ(static_cast<CGuiButtonType*>(gui.GetType("x"))->GetShortcut(), "first");
    EXPECT_NE(gui.GetType("AFTER"), nullptr);
    // A top-level block other than guitypes is passed over without an error, and the types inside
    // it are not registered.
    EXPECT_EQ(gui.GetType("inside"), nullptr);
    EXPECT_EQ(gui.GetType("m"), nullptr);
    // The replaced and the nameless type are the registry's too (freed with it).
    EXPECT_EQ(gui.GetTypes().GetOwned().size(), 4u);
    // The four counted above are the two buttons called x, the nameless button and the text box;
    // mysteryType made no object. They are kept in reading order, so index 0 is the first "x".
    EXPECT_EQ(gui.GetTypes().GetOwned()[0]->GetFileName(), "test.gui");

    ReadGui(gui, "guitypes = { guiButtonType = { name = \"x\" shortcut = \"later\" } }");
    // The same name in a new read now wins. The older object is not deleted: the owned count goes
    // from 4 to 5, so a pointer fetched before the second read still refers to a live type.
    EXPECT_EQ(static_cast<CGuiButtonType*>(gui.GetType("x"))->GetShortcut(), "later");
    EXPECT_EQ(gui.GetTypes().GetOwned().size(), 5u);
}

// Unknown keys are treated differently from unknown types: a type the block does not know is a
// reader error, while a key the button does not know goes to the listener alone.
TEST(GuiRegistryTest, ElementTypesPassOverUnknownKeysWithoutAnErrorAndTellTheListener) {
    struct CListener : CGuiTypeListener {
        std::vector<std::string> heard;
        void OnIgnoredKey(const std::string& file, int32_t line, const std::string& key) override {
            heard.push_back(file + ":" + std::to_string(line) + ":" + key);
        }
    } listener;
    // The listener is set for the whole program, not for one manager, and is passed as a pointer
    // to a local. It has to be in place before the read, because ignored keys are told while
    // reading.
    SetGuiTypeListener(&listener);
    CGui gui;
    const auto errors = ReadGui(gui,
                                "guitypes = {\n"
                                "  guiButtonType = { name = \"b\"\n"
                                "    upSprit = \"typo\" nested = { shortcut = \"no\" } shortcut = \"yes\" }\n"
                                "}\n");
    // Cleared before the local listener dies; a later test that read an unknown key would
    // otherwise call into a destroyed object.
    SetGuiTypeListener(nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"test.gui:3:upSprit", "test.gui:3:nested"}));
    // "no" sits inside the skipped block and must not leak out to the button. Reading goes on
    // behind the block, so the button's own "yes" is taken.
    EXPECT_EQ(static_cast<CGuiButtonType*>(gui.GetType("b"))->GetShortcut(), "yes");
}

// Guards two encodings that the element types share: the orientation codes, and a point packed
// with x in the low sixteen bits and y in the high sixteen.
TEST(GuiRegistryTest, OrientationCodesAreExactAndPositionsPackAsSignedHalves) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {{"UPPER_LEFT", 0}, {"UPPER_RIGHT", 1}, {"LOWER_LEFT", 2}, {"LOWER_RIGHT", 3}, {"CENTER", 4},
                 {"CENTER_UP", 5},  {"CENTER_DOWN", 6}, {"center", 0},     {"CENTRE", 0},      {"", 0}};
    // Matching is case-sensitive, and a word that is not known gives 0, the same code as
    // UPPER_LEFT. From the code alone a misspelt orientation cannot be told from a real
    // UPPER_LEFT.
    for (const auto& c : cases) EXPECT_EQ(GetGuiOrientationCode(c.text), c.code) << c.text;
    // -1 becomes FFFF in the low half and must not spill its sign into the high half, where y = 2
    // gives 0002.
    EXPECT_EQ(PackGuiPoint({-1, 2}), 0x0002FFFFu);
    // 10 is 000A in the low half, and -20 is 65536 - 20 = 65516, or FFEC, in the high half.
    EXPECT_EQ(PackGuiPoint({10, -20}), 0xFFEC000Au);
    // An x that does not fit is cut to its low sixteen bits: 70000 - 65536 = 4464. Nothing is
    // clamped, and the overflow does not reach y.
    EXPECT_EQ(PackGuiPoint({70000, 0}), 4464u);
}

// ---------------------------------------------------------------------------
// Button types

TEST(GuiButtonTypeTest, KeysAndDefaults) {
    CGui gui;
    const auto* bare = ReadAndResolve<CGuiButtonType>(gui, "guiButtonType = { name = \"bare\" }", "bare");
    ASSERT_NE(bare, nullptr);
    // Buttons start out centred, unlike text boxes, which start out left-aligned.
    EXPECT_EQ(bare->GetFormat(), GUI_FORMAT_CENTRE);
    // The orientation is kept both as text and as code, and a type that does not mention it still
    // answers with a real word, not an empty string.
    EXPECT_EQ(bare->GetOrientationText(), "UPPER_LEFT");
    EXPECT_EQ(bare->GetOrientation(), GUI_UPPER_LEFT);
    EXPECT_EQ(bare->GetPosition(), (SGuiIntPoint{0, 0}));
    EXPECT_TRUE(bare->GetTooltipKey().empty());
    EXPECT_TRUE(bare->GetDelayedTooltipKey().empty());

    // A second manager, so nothing from the bare type can show through. It has to stay in scope to
    // the end of the test because b points into it.
    CGui full;
    const auto* b = ReadAndResolve<CGuiButtonType>(full,
                                                   "guiButtonType = { name = \"b\" upSprite = \"u\" downSprite = \"d\"\n"
                                                   "  overSprite = \"o\" dissableSprite = \"x\" origo = \"font_o\"\n"
                                                   "  quadTextureSprite = \"q\" tooltip = \"tip\" oversound = \"s1\"\n"
                                                   "  clicksound = \"s2\" downsound = \"s3\" upsound = \"s4\"\n"
                                                   "  luaClick = \"on_click\" shortcut = \"k\" format = right\n"
                                                   "  position = { x = -3 y = 7 } size = { x = 40 y = 20 }\n"
                                                   "  orientation = \"CENTER_DOWN\" }",
                                                   "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetUpSprite(), "u");
    EXPECT_EQ(b->GetDownSprite(), "d");
    EXPECT_EQ(b->GetOverSprite(), "o");
    // The key is spelled "dissableSprite" in the text. Keys must match to the letter, so a
    // corrected spelling in this test would leave the value empty.
    EXPECT_EQ(b->GetDisableSprite(), "x");
    // A button's font name comes from the key "origo", whereas a text box reads its own from
    // "font".
    EXPECT_EQ(b->GetFontName(), "font_o");
    EXPECT_EQ(b->GetQuadTextureSprite(), "q");
    EXPECT_EQ(b->GetTooltip(), "tip");
    // The four sounds are joined so that one comparison checks them all. Two keys stored in each
    // other's place would change the order of the digits.
    EXPECT_EQ(b->GetOverSound() + b->GetClickSound() + b->GetDownSound() + b->GetUpSound(), "s1s2s3s4");
    EXPECT_EQ(b->GetClickScript(), "on_click");
    EXPECT_EQ(b->GetShortcut(), "k");
    EXPECT_EQ(b->GetFormat(), GUI_FORMAT_RIGHT);
    // -3 is FFFD and 7 is 0007, so the packed value is 0x0007FFFD.
    EXPECT_EQ(b->GetPackedPosition(), PackGuiPoint({-3, 7}));
    EXPECT_EQ(b->GetSize(), (SGuiIntPoint{40, 20}));
    EXPECT_EQ(b->GetOrientation(), GUI_CENTER_DOWN);
}

// An unreadable format word is not an error and does not reset the format; it leaves whatever
// value the type had at that point.
TEST(GuiButtonTypeTest, FormatIsTestedCentreRightLeftAndOtherwiseUnchanged) {
    const struct {
        const char* formats;
        int32_t format;
    } cases[] = {{"format = left", GUI_FORMAT_LEFT},
                 {"format = centre", GUI_FORMAT_CENTRE},
                 {"format = right", GUI_FORMAT_RIGHT},
                 {"format = rigth", GUI_FORMAT_CENTRE},
                 {"format = left format = middle", GUI_FORMAT_LEFT}};
    for (const auto& c : cases) {
        // A fresh manager for each case, so "b" can be nothing but the type just read.
        CGui gui;
        const auto* b = ReadAndResolve<CGuiButtonType>(gui, "guiButtonType = { name = \"b\" " + std::string(c.formats) + " }", "b");
        ASSERT_NE(b, nullptr);
        // "rigth" matches no format and leaves the initial centre. In the last case "left" is
        // stored first, and "middle" then changes nothing.
        EXPECT_EQ(b->GetFormat(), c.format) << c.formats;
    }
}

// Covers which button keys pass down a chain of parents, and the three ways a tooltip key can end
// up: inherited, replaced by a placeholder, or left empty.
TEST(GuiButtonTypeTest, InheritsSpriteAndTooltipKeysAlongTheChainAndFillsTheEndOnlyWithAParent) {
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  guiButtonType = { name = \"base\" quadTextureSprite = \"GFX_base\" upSprite = \"up_base\"\n"
            "                    tooltipText = \"TIP_BASE\" position = { x = 5 y = 5 } }\n"
            "  guiButtonType = { name = \"middle\" parent = \"base\" delayedTooltipText = \"DELAY_MID\" }\n"
            "  guiButtonType = { name = \"leaf\" parent = \"middle\" }\n"
            "  guiButtonType = { name = \"orphan\" }\n"
            "  guiButtonType = { name = \"lonely\" parent = \"lonely_root\" }\n"
            "  guiButtonType = { name = \"lonely_root\" }\n"
            "  guiButtonType = { name = \"lost\" parent = \"nowhere\" }\n"
            "}\n");
    // Parents are looked up by name here, not while reading, which is why "lonely" may name a
    // parent that stands after it in the text.
    gui.ResolveTypes();
    const auto* leaf = static_cast<CGuiButtonType*>(gui.GetType("leaf"));
    // The walk goes from leaf to middle to base. The texture and the tooltip key come from base,
    // two steps up, and the delayed tooltip key from middle, one step up.
    EXPECT_EQ(leaf->GetQuadTextureSprite(), "GFX_base");
    EXPECT_EQ(leaf->GetTooltipKey(), "TIP_BASE");
    EXPECT_EQ(leaf->GetDelayedTooltipKey(), "DELAY_MID");
    EXPECT_TRUE(leaf->GetUpSprite().empty());  // never inherited
    EXPECT_EQ(leaf->GetPosition(), (SGuiIntPoint{0, 0}));  // "position" always counts as set
    const auto* orphan = static_cast<CGuiButtonType*>(gui.GetType("orphan"));
    // Without a parent key there is no chain to run out, so the placeholders are not filled in and
    // both keys stay empty.
    EXPECT_TRUE(orphan->GetTooltipKey().empty());
    EXPECT_TRUE(orphan->GetDelayedTooltipKey().empty());
    const auto* lonely = static_cast<CGuiButtonType*>(gui.GetType("lonely"));
    // Here a parent exists but has no tooltip either. The chain ends without a value, and the
    // placeholder keys take its place.
    EXPECT_EQ(lonely->GetTooltipKey(), kGuiMissingTooltipText);
    EXPECT_EQ(lonely->GetDelayedTooltipKey(), kGuiMissingDelayedTooltipText);
    const auto* lost = static_cast<CGuiButtonType*>(gui.GetType("lost"));
    // A parent name that matches no type counts as having no parent: the key stays empty and gets
    // no placeholder.
    EXPECT_TRUE(lost->GetTooltipKey().empty());
}

TEST(GuiButtonTypeTest, ParentCyclesEndTheWalk) {
    // Mutual parents, and a chain that comes back to its middle: each walk
    // ends where an ancestor repeats.
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  guiButtonType = { name = \"A\" parent = \"B\" }\n"
            "  guiButtonType = { name = \"B\" parent = \"A\" quadTextureSprite = \"from_b\" }\n"
            "  guiButtonType = { name = \"P\" parent = \"Q\" }\n"
            "  guiButtonType = { name = \"Q\" parent = \"R\" }\n"
            "  guiButtonType = { name = \"R\" parent = \"Q\" tooltipText = \"from_r\" }\n"
            "}\n");
    // With these chains a walk that did not notice a repeated ancestor would never return, so a
    // break in that rule shows up as a hang here and not as a failed comparison.
    gui.ResolveTypes();
    const auto* a = static_cast<CGuiButtonType*>(gui.GetType("A"));
    // The walk from A visits B and would then reach A again. B's texture is found before that,
    // while the tooltip, set by neither, gets the placeholder as at the end of an ordinary chain.
    EXPECT_EQ(a->GetQuadTextureSprite(), "from_b");
    EXPECT_EQ(a->GetTooltipKey(), kGuiMissingTooltipText);
    const auto* p = static_cast<CGuiButtonType*>(gui.GetType("P"));
    // The repeat need not be the starting type: P goes to Q, then R, then Q again, and stops
    // there. R has been visited by then, so its tooltip is found.
    EXPECT_EQ(p->GetTooltipKey(), "from_r");
    // Placeholders exist for the tooltip keys but not for sprites, so a texture that no ancestor
    // sets stays empty.
    EXPECT_EQ(p->GetQuadTextureSprite(), "");
}

TEST(Gui3dButtonTypeTest, NegativePositionsAreInheritedAndTheChainEndsWithNoTooltip) {
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  3dButtonType = { name = \"root\" position = { x = 30 y = 40 } buttonMesh = \"ship\"\n"
            "                   3dposition = { 1.0 2.0 3.0 } buttonText = \"SHIP_TEXT\" }\n"
            "  3dButtonType = { name = \"child\" parent = \"root\" position = { x = 10 y = -5 } }\n"
            "  3dButtonType = { name = \"kept\" parent = \"root\" position = { x = 0 y = 0 } }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* child = static_cast<C3dButtonType*>(gui.GetType("child"));
    // A negative coordinate marks the position as unset, and the point is replaced as a whole:
    // {10, -5} becomes {30, 40}, so the child's own x of 10 is lost too.
    EXPECT_EQ(child->GetPosition(), (SGuiIntPoint{30, 40}));
    EXPECT_EQ(child->GetMeshName(), "ship");
    EXPECT_EQ(child->GetButtonTextKey(), "SHIP_TEXT");  // a key until a widget is made
    EXPECT_EQ(child->GetPosition3d(), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));  // always counts as set
    EXPECT_EQ(child->GetTooltip(), kGuiNoTooltip);
    EXPECT_EQ(child->GetTooltipKey(), kGuiMissingTooltipText);
    EXPECT_EQ(child->GetDelayedTooltipKey(), kGuiMissingDelayedTooltipText);
    // Zero is a real position for a 3D button, so {0, 0} is kept. Scroll bars and windows judge
    // points differently: there a point such as {0, 9} gives way to the parent's.
    EXPECT_EQ(static_cast<C3dButtonType*>(gui.GetType("kept"))->GetPosition(), (SGuiIntPoint{0, 0}));
    const auto* root = static_cast<C3dButtonType*>(gui.GetType("root"));
    // The root has no parent, so its empty tooltip stays empty, and its position in space is the
    // three numbers as read.
    EXPECT_TRUE(root->GetTooltip().empty());
    EXPECT_EQ(root->GetPosition3d(), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
}

// ---------------------------------------------------------------------------
// Texts

TEST(GuiTextTest, TextIsLocalisedWhenReadTooltipKeysStayKeys) {
    // The texts must be loaded before ReadGui, since keys such as "HELLO" are looked up while the
    // types are read and not when the text is asked for.
    CScopedTextDatabase db("HELLO;Hello there;\nSTAR;*;\nTIP;A tip;\n", 1);
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  textBoxType = { name = \"t\" text = \"HELLO\" }\n"
            "  textBoxType = { name = \"star\" text = \"STAR\" }\n"
            "  textBoxType = { name = \"missing\" text = \"NO_SUCH_KEY\" }\n"
            "  textBoxType = { name = \"empty\" text = \"\" }\n"
            "  instantTextBoxType = { name = \"i\" text = \"HELLO\" }\n"
            "  editBoxType = { name = \"e\" text = \"HELLO\" }\n"
            "  guiButtonType = { name = \"b\" buttonText = \"HELLO\" tooltipText = \"TIP\" }\n"
            "}\n");
    gui.ResolveTypes();
    EXPECT_EQ(static_cast<CTextBoxType*>(gui.GetType("t"))->GetText(), "Hello there");
    // A text of a lone "*" in the database means deliberately empty, and the star itself must not
    // appear.
    EXPECT_EQ(static_cast<CTextBoxType*>(gui.GetType("star"))->GetText(), "");
    // A key without an entry is shown as it stands, so a missing text is visible on screen under
    // its own key.
    EXPECT_EQ(static_cast<CTextBoxType*>(gui.GetType("missing"))->GetText(), "NO_SUCH_KEY");
    EXPECT_EQ(static_cast<CTextBoxType*>(gui.GetType("empty"))->GetText(), "");
    EXPECT_EQ(static_cast<CInstantTextBoxType*>(gui.GetType("i"))->GetText(), "Hello there");
    EXPECT_EQ(static_cast<CEditBoxType*>(gui.GetType("e"))->GetText(), "Hello there");
    const auto* button = static_cast<CGuiButtonType*>(gui.GetType("b"));
    // The button's caption is translated at reading, but its tooltip stays a key; GetTooltipText
    // gives the translated text beside it.
    EXPECT_EQ(button->GetButtonText(), "Hello there");
    EXPECT_EQ(button->GetTooltipKey(), "TIP");
    EXPECT_EQ(button->GetTooltipText(), "A tip");
    // The delayed key was not given and the button has no parent to bring in a placeholder, so the
    // key is empty and its text is empty too.
    EXPECT_EQ(button->GetDelayedTooltipText(), "");
}

// Reads the three kinds of text box side by side. They share many keys but not all of their rules,
// and the plain one hands its limits on in sixteen bits.
TEST(GuiTextBoxTypeTest, KeysDefaultsAndTheSixteenBitHandOver) {
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  textBoxType = { name = \"t\" maxWidth = 70000 maxHeight = 20 font = \"vic\" textureFile = \"tex\"\n"
            "    borderSize = { x = 2 y = 3 } position = { x = 4 y = -6 } fixedsize = yes orientation = \"LOWER_RIGHT\" }\n"
            "  textBoxType = { name = \"plain\" }\n"
            "  instantTextBoxType = { name = \"i\" textureFile = \"ignored\" maxWidth = 300 allwaystransparent = yes\n"
            "                         format = centre }\n"
            "  editBoxType = { name = \"e\" size = { x = 100 y = 16 } textureFile = \"box\" orientation = \"center\" }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* t = static_cast<CTextBoxType*>(gui.GetType("t"));
    // The type itself keeps the full number. The cut happens in the handed value, where 70000 -
    // 65536 = 4464, while a height of 20 fits and passes unchanged.
    EXPECT_EQ(t->GetMaxWidth(), 70000);
    EXPECT_EQ(t->GetHandedMaxWidth(), 4464);
    EXPECT_EQ(t->GetHandedMaxHeight(), 20);
    EXPECT_EQ(t->GetFontName(), "vic");
    EXPECT_EQ(t->GetTextureFile(), "tex");
    EXPECT_EQ(t->GetBorderSize(), (SGuiIntPoint{2, 3}));
    EXPECT_EQ(t->GetPackedPosition(), PackGuiPoint({4, -6}));
    EXPECT_TRUE(t->IsFixedSize());
    EXPECT_EQ(t->GetOrientation(), GUI_LOWER_RIGHT);
    const auto* plain = static_cast<CTextBoxType*>(gui.GetType("plain"));
    // Text boxes start out left-aligned, where buttons start out centred.
    EXPECT_EQ(plain->GetFormat(), GUI_FORMAT_LEFT);
    EXPECT_EQ(plain->GetOrientation(), GUI_UPPER_LEFT);
    EXPECT_FALSE(plain->IsFixedSize());
    const auto* i = static_cast<CInstantTextBoxType*>(gui.GetType("i"));
    // The textureFile key in front is not one this test expects the instant box to use; the keys
    // after it must still be read.
    EXPECT_EQ(i->GetMaxWidth(), 300);
    EXPECT_TRUE(i->IsAlwaysTransparent());
    EXPECT_EQ(i->GetFormat(), GUI_FORMAT_CENTRE);
    const auto* e = static_cast<CEditBoxType*>(gui.GetType("e"));
    EXPECT_EQ(e->GetSize(), (SGuiIntPoint{100, 16}));
    EXPECT_EQ(e->GetTextureFile(), "box");
    // "center" in lower case is no orientation code, so the edit box falls back to the upper left.
    EXPECT_EQ(e->GetOrientation(), GUI_UPPER_LEFT);
}

TEST(GuiTextBoxTypeTest, TextBlocksAreKeptInOrderUntilTheFileHasAnError) {
    // The capture must exist before the read, because the text block errors are logged while
    // reading.
    CLogCapture log;
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  textBoxType = { name = \"two\"\n"
            "    textblock = { text = \"first\" } textblock = { text = \"second\" } }\n"
            "  textBoxType = { name = \"broken\" textblock = { text = \"kept\" }\n"
            "    textblock = { position = { x = oops } } textblock = { text = \"after\" } }\n"
            "}\n",
            "blocks.gui");
    // A reference into the type, which the manager owns, so it holds as long as the manager does.
    const auto& two = static_cast<CTextBoxType*>(gui.GetType("two"))->GetTextBlocks();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->GetText(), "first");
    EXPECT_EQ(two[1]->GetText(), "second");
    const auto& broken = static_cast<CTextBoxType*>(gui.GetType("broken"))->GetTextBlocks();
    // "oops" where a number belongs fails the second block. The block before it is kept, but the
    // well-formed one after it is dropped as well, because the error belongs to the whole file
    // from then on.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0]->GetText(), "kept");
    std::vector<std::string> lines;
    // Finding the prefix at position 0 is a starts-with test. It leaves out other lines the reader
    // may log about the same error.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.rfind("Error reading textblock", 0) == 0) lines.push_back(line.Summary());
    // Two equal lines: one for the block with "oops" and one for the good block after it. The file
    // name in them is the one given to ReadGui.
    EXPECT_EQ(lines, (std::vector<std::string>(2, "0|textboxtype|Error reading textblock in file blocks.gui\n")));
}

// ---------------------------------------------------------------------------
// Scroll bars and groups

TEST(GuiScrollbarTypeTest, InheritsUnsetPointsAndZeroFloatsAndFindsPartsThroughItsParent) {
    CLogCapture log;
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  scrollbarType = { name = \"base\" position = { x = 5 y = 6 } size = { x = 100 y = 10 }\n"
            "    borderSize = { x = 1 y = 1 } maxValue = 10 minValue = 2 stepSize = 1 startValue = 3\n"
            "    priority = 4 slider = \"knob\" track = \"rail\" leftButton = \"less\" rightButton = \"more\"\n"
            "    horizontal = 1 lockable = yes drag = no\n"
            "    guiButtonType = { name = \"knob\" parent = \"rail\" }\n"
            "    guiButtonType = { name = \"rail\" quadTextureSprite = \"GFX_rail\" } }\n"
            "  scrollbarType = { name = \"child\" parent = \"base\" position = { x = 0 y = 9 } minValue = 0\n"
            "    horizontal = -10 slider = \"own_knob\"\n"
            "    guiButtonType = { name = \"own_knob\" } }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* child = static_cast<CScrollbarType*>(gui.GetType("child"));
    // The child's {0, 9} counts as unset because of its zero x and is replaced as a whole, so its
    // y of 9 is lost.
    EXPECT_EQ(child->GetPosition(), (SGuiIntPoint{5, 6}));
    // The child writes minValue = 0, yet gets the base's 2, since 0 reads as not set.
    EXPECT_EQ(child->GetMinValue(), 2.0f);
    EXPECT_EQ(child->GetMaxValue(), 10.0f);
    // The child's -10 is taken as unset too, and the base's 1 comes through.
    EXPECT_EQ(child->GetHorizontal(), 1);
    // The child's own slider name stays, while the track, which it does not name, comes from the
    // base.
    EXPECT_EQ(child->GetSliderName(), "own_knob");
    EXPECT_EQ(child->GetTrackName(), "rail");
    EXPECT_TRUE(child->IsDraggable());  // "drag" missing reads as yes
    // The yes-or-no keys are not inherited: the base is lockable and not draggable, and the child,
    // which gives neither key, is the reverse.
    EXPECT_FALSE(child->IsLockable());
    const auto* base = static_cast<CScrollbarType*>(gui.GetType("base"));
    EXPECT_FALSE(base->IsDraggable());
    EXPECT_TRUE(base->IsLockable());
    // Nested types inherit from one another before the scroll bar resolves.
    EXPECT_EQ(static_cast<CGuiButtonType*>(base->GetNestedTypes().Find("knob"))->GetQuadTextureSprite(), "GFX_rail");

    // Found among the child's own nested types, without going to the parent.
    EXPECT_NE(child->FindPartType("own_knob"), nullptr);
    // The child has no "rail" of its own, so its parent is asked, again without regard to case.
    // Both calls return the same object, not a copy.
    EXPECT_EQ(child->FindPartType("RAIL"), base->FindPartType("rail"));
    // A part missing from the child and its parent gives null and logs one error. Callers have to
    // check the result.
    EXPECT_EQ(child->FindPartType("nothing"), nullptr);
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    // The single line also shows that the two successful lookups logged nothing, the one answered
    // by the parent included. The message names the type that was asked.
    EXPECT_EQ(errors, (std::vector<std::string>{"Scroll bar type child has no part nothing\n"}));
}

TEST(GuiGroupTypeTest, MembersInFileOrderPriorityInheritedAndNestedTypesByName) {
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  radioButtonGroupType = { name = \"base\" priority = 7\n"
            "    guiButtonType = { name = \"shared\" } }\n"
            "  radioButtonGroupType = { name = \"g\" parent = \"base\" radioButton = \"one\" radioButton = \"\"\n"
            "    radioButton = \"two\" radioButton = \"three\"\n"
            "    guiButtonType = { name = \"one\" } scrollbarType = { name = \"wrong_kind\" } }\n"
            "  scrollbargroupType = { name = \"s\" radioScrollbar = \"bar\" scrollbarType = { name = \"bar\" } }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* g = static_cast<CGuiGroupType*>(gui.GetType("g"));
    // The order of the radioButton keys is the order of the members, and the empty name is skipped
    // instead of leaving a gap.
    EXPECT_EQ(g->GetMemberNames(), (std::vector<std::string>{"one", "two", "three"}));
    // "g" gives no priority, so it takes the base's 7.
    EXPECT_EQ(g->GetPriority(), 7);
    EXPECT_NE(g->FindMemberType("one"), nullptr);
    // Looking up a member's type falls back to the parent's nested types. "shared" is found that
    // way although it is not among the member names of "g".
    EXPECT_NE(g->FindMemberType("shared"), nullptr);
    // A radio button group does not keep a nested scroll bar type; the scroll bar group below
    // does.
    EXPECT_EQ(g->GetNestedTypes().Find("wrong_kind"), nullptr);
    const auto* s = static_cast<CGuiGroupType*>(gui.GetType("s"));
    EXPECT_EQ(s->GetKind(), CGuiGroupType::SCROLLBARS);
    EXPECT_NE(dynamic_cast<const CScrollbarType*>(s->FindMemberType("bar")), nullptr);
}

// ---------------------------------------------------------------------------
// Window types

TEST(GuiWindowTypeTest, ChildrenByKindTheBackgroundAndTheAllChildrenList) {
    CGui gui;
    ReadGui(gui,
            "guitypes = { windowType = { name = \"w\" size = { x = 300 y = 200 }\n"
            "  guiButtonType = { name = \"bg\" } background = \"bg\"\n"
            "  guiButtonType = { name = \"ok\" } multiSpriteButtonType = { name = \"multi\" }\n"
            "  checkboxType = { name = \"check\" } textBoxType = { name = \"label\" }\n"
            "  instantTextBoxType = { name = \"quick\" } scrollbarType = { name = \"bar\" }\n"
            "  editBoxType = { name = \"edit\" } iconType = { name = \"icon\" } 3dButtonType = { name = \"ball\" }\n"
            "  windowType = { name = \"inner\" textBoxType = { name = \"deep\" } }\n"
            "  listBoxType = { name = \"list\" } threeDguiType = { name = \"three\" }\n"
            "  OverlappingElementsBoxType = { name = \"over\" } orientation = \"nowhere\" } }\n");
    gui.ResolveTypes();
    const auto* w = static_cast<CWindowType*>(gui.GetType("w"));
    ASSERT_NE(w, nullptr);
    // The list follows the order in the text, whatever the kinds. "bg" is left out since it serves
    // as the background, "multi" is left out although it has a list of its own kind, and "deep"
    // belongs to the inner window.
    EXPECT_EQ(w->GetAllChildNames(), (std::vector<std::string>{"ok", "check", "label", "quick", "bar", "edit", "icon",
                                                               "ball", "inner", "list", "three", "over"}));
    // The button "bg" was read before the background key named it, yet it does not count as an
    // ordinary button.
    EXPECT_TRUE(w->GetChildNames(CWindowType::CHILD_BUTTON) == std::vector<std::string>{"ok"});
    EXPECT_TRUE(w->GetChildNames(CWindowType::CHILD_MULTI_SPRITE_BUTTON) == std::vector<std::string>{"multi"});
    EXPECT_TRUE(w->GetChildNames(CWindowType::CHILD_CHECK_BOX) == std::vector<std::string>{"check"});
    // The background button is still reachable, under a kind of its own.
    EXPECT_NE(w->FindChildType(CWindowType::CHILD_BACKGROUND, "bg"), nullptr);
    EXPECT_NE(w->FindChildType(CWindowType::CHILD_MULTI_SPRITE_BUTTON, "multi"), nullptr);
    // A window that does not say otherwise can be moved.
    EXPECT_EQ(w->GetMoveable(), 1);
    // "nowhere" is no known code and reads as the upper left, without spoiling the rest of the
    // window.
    EXPECT_EQ(w->GetOrientation(), GUI_UPPER_LEFT);
    // A nested window is a complete window type with children of its own, so the search continues
    // from it.
    const auto* inner = static_cast<const CWindowType*>(w->FindChildType(CWindowType::CHILD_WINDOW, "inner"));
    EXPECT_NE(inner->FindChildType(CWindowType::CHILD_TEXT_BOX, "deep"), nullptr);
}

TEST(GuiWindowTypeTest, MissingChildrenFallBackOneLevelToTheParentsChildrenElseNone) {
    CLogCapture log;
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  windowType = { name = \"grand\" textBoxType = { name = \"far\" } }\n"
            "  windowType = { name = \"base\" parent = \"grand\" guiButtonType = { name = \"shared\" }\n"
            "    instantTextBoxType = { name = \"quick\" } threeDguiType = { name = \"three\" } }\n"
            "  windowType = { name = \"w\" parent = \"base\" } }\n");
    gui.ResolveTypes();
    const auto* w = static_cast<CWindowType*>(gui.GetType("w"));
    // "w" has no children itself; the button comes from its direct parent, "base".
    EXPECT_NE(w->FindChildType(CWindowType::CHILD_BUTTON, "shared"), nullptr);
    // The fall-back depends on the kind: "base" does have "quick" and "three", but instant text
    // boxes and 3D elements are not looked for in the parent.
    EXPECT_EQ(w->FindChildType(CWindowType::CHILD_INSTANT_TEXT_BOX, "quick"), nullptr);
    EXPECT_EQ(w->FindChildType(CWindowType::CHILD_3D_GUI, "three"), nullptr);
    EXPECT_EQ(w->FindChildType(CWindowType::CHILD_TEXT_BOX, "far"), nullptr);  // one level only
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    // Each failed lookup logs one line, in the order of the calls, and names the window that was
    // asked, not the parent that was searched. The lookup of "shared" succeeded and adds none.
    EXPECT_EQ(errors, (std::vector<std::string>{"Window type w has no child type quick\n",
                                                "Window type w has no child type three\n",
                                                "Window type w has no child type far\n"}));
}

TEST(GuiWindowTypeTest, InheritsUnsetValuesThroughSeveralParentsAndFullScreenTakesTheScreen) {
    // Declared before the manager, which gets a pointer to it, so that it is destroyed after the
    // manager.
    CGraphics graphics;  // 1024 x 768
    CGui gui(&graphics);
    ReadGui(gui,
            "guitypes = {\n"
            "  windowType = { name = \"root\" size = { x = 400 y = 300 } verticalBorder = \"vb\" }\n"
            "  windowType = { name = \"mid\" parent = \"root\" background = \"mid_bg\" position = { x = 0 y = 50 } }\n"
            "  windowType = { name = \"leaf\" parent = \"mid\" position = { x = 10 y = 20 } horizontalBorder = \"hb\" }\n"
            "  windowType = { name = \"loopA\" parent = \"loopB\" }\n"
            "  windowType = { name = \"loopB\" parent = \"loopC\" }\n"
            "  windowType = { name = \"loopC\" parent = \"loopB\" background = \"c_bg\" }\n"
            "  windowType = { name = \"screen\" fullScreen = yes size = { x = 5 y = 5 } }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* leaf = static_cast<CWindowType*>(gui.GetType("leaf"));
    // Neither leaf nor mid gives a size, so it comes from root, two steps up. Inheriting values
    // thus reaches further than the lookup of children, which stops after one parent.
    EXPECT_EQ(leaf->GetSize(), (SGuiIntPoint{400, 300}));
    // Both coordinates are set and not zero, so the leaf's own point stands.
    EXPECT_EQ(leaf->GetPosition(), (SGuiIntPoint{10, 20}));
    EXPECT_EQ(leaf->GetBackground(), "mid_bg");
    EXPECT_EQ(leaf->GetVerticalBorder(), "vb");
    EXPECT_EQ(leaf->GetHorizontalBorder(), "hb");
    // {0, 50} counts as unset because of its zero x. The root has no position to offer, so the
    // result is {0, 0} and the 50 is lost.
    EXPECT_EQ(static_cast<CWindowType*>(gui.GetType("mid"))->GetPosition(), (SGuiIntPoint{0, 0}));
    // The walk goes loopB, loopC and then loopB again, where it ends. The background was found on
    // loopC before the repeat.
    EXPECT_EQ(static_cast<CWindowType*>(gui.GetType("loopA"))->GetBackground(), "c_bg");
    // Full screen overrides the size in the text: {5, 5} gives way to the graphics object's 1024 x
    // 768.
    EXPECT_EQ(static_cast<CWindowType*>(gui.GetType("screen"))->GetSize(), (SGuiIntPoint{1024, 768}));
}

// Goes one step past the registry: the read type is turned into a real window, which shows that
// size and children arrive in it.
TEST(GuiWindowTypeTest, AWindowTakesTheReadWindowsSizeAndTextBoxes) {
    CGui gui;
    ReadGui(gui,
            "guitypes = { windowType = { name = \"popup\" size = { x = 320 y = 240 }\n"
            "  textBoxType = { name = \"title\" } textBoxType = { name = \"body\" } }\n"
            "  positionType = { name = \"anchor\" position = { x = 12 y = -4 } } }\n");
    gui.ResolveTypes();
    const CFixedWindow* window = gui.CreateWindow("popup", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSize().x, 320);
    EXPECT_EQ(window->GetSize().y, 240);
    // One child for each of the two text box types in the window's text.
    EXPECT_EQ(window->GetOrderedChildren().size(), 2u);
    EXPECT_NE(window->GetTextLabel("body"), nullptr);
    // A positionType directly in guitypes serves as a named point for code to ask for. The name is
    // matched without regard to case, and a negative y is kept.
    EXPECT_EQ(gui.GetTemplatePosition("ANCHOR").x, 12);
    EXPECT_EQ(gui.GetTemplatePosition("anchor").y, -4);
}

// ---------------------------------------------------------------------------
// The small types

TEST(GuiElementTypesTest, OverlappingBoxFormatsAndSpacing) {
    // The codes are the box's own: 2 for left, 0 for centre and 1 for right. Without keys the box
    // is left-aligned with a spacing of 1.
    const struct {
        const char* keys;
        int32_t format;
        int32_t spacing;
    } cases[] = {{"", 2, 1},
                 {"format = left", 2, 1},
                 {"format = centre", 0, 1},
                 {"format = right spacing = -3", 1, -3},
                 {"format = centre format = sideways", 0, 1}};
    for (const auto& c : cases) {
        CGui gui;
        // ResolveTypes is not called here, so what is checked below is what reading alone puts
        // into the box.
        ReadGui(gui, "guitypes = { windowType = { name = \"w\" OverlappingElementsBoxType = { name = \"o\" " +
                         std::string(c.keys) + " orientation = \"LOWER_LEFT\" } } }");
        const auto* w = static_cast<CWindowType*>(gui.GetType("w"));
        const auto* box = dynamic_cast<const COverlappingElementsBoxType*>(
            w->FindChildType(CWindowType::CHILD_OVERLAPPING_BOX, "o"));
        ASSERT_NE(box, nullptr);
        // "sideways" is unknown and leaves the centre read just before it, the same rule as for
        // buttons.
        EXPECT_EQ(box->GetFormat(), c.format) << c.keys;
        // The spacing is signed, and -3 is kept as written instead of being raised to zero.
        EXPECT_EQ(box->GetSpacing(), c.spacing) << c.keys;
        EXPECT_EQ(box->GetOrientation(), GUI_LOWER_LEFT);
    }
}

TEST(GuiElementTypesTest, ThreeDElementPlacement) {
    // The position {10, -20} is the same in every case, so the differences in the result come from
    // the orientation alone.
    const struct {
        const char* orientation;
        SGuiIntPoint placed;
    } cases[] = {{"orientation = \"LOWER_LEFT\"", {522, -404}},
                 {"orientation = \"CENTRE\"", {10, 1536}},
                 {"orientation = \"CENTER\"", {0, 0}},
                 {"", {0, 0}}};
    for (const auto& c : cases) {
        CGui gui;
        ReadGui(gui, "guitypes = { windowType = { name = \"w\" threeDguiType = { name = \"e\" "
                     "position = { x = 10 y = -20 } size = { x = 64 y = 64 } " +
                         std::string(c.orientation) + " } } }");
        const auto* w = static_cast<CWindowType*>(gui.GetType("w"));
        const auto* e = dynamic_cast<const C3dGuiElementType*>(w->FindChildType(CWindowType::CHILD_3D_GUI, "e"));
        ASSERT_NE(e, nullptr);
        // On 1024 x 768, LOWER_LEFT moves the point by half a screen: 10 + 512 = 522 and -20 - 384
        // = -404. CENTER and a missing orientation both give {0, 0}, whatever the position.
        // "CENTRE" is not the known word and gives x = 10 with y = 2 * 768 = 1536.
        EXPECT_EQ(e->GetPlacement(1024, 768), c.placed) << c.orientation;
        // The text gives no parent, yet the element reports a parent name.
        EXPECT_FALSE(e->GetParentName().empty());
    }
}

TEST(GuiElementTypesTest, DropDownSizeOnlyFromAParentAndListBoxAndIconKeys) {
    CGui gui;
    ReadGui(gui,
            "guitypes = {\n"
            "  dropDownMenuType = { name = \"base\" position = { x = 3 y = 4 } }\n"
            "  dropDownMenuType = { name = \"menu\" parent = \"base\" size = { x = 50 y = 60 } heading = \"h\"\n"
            "                       dropDown = \"d\" priority = 2 orientation = \"CENTER\" }\n"
            "  listBoxType = { name = \"lbase\" background = \"GFX_list\" size = { x = 10 y = 10 } }\n"
            "  listBoxType = { name = \"list\" parent = \"lbase\" spacing = 4 allwaystransparent = yes }\n"
            "  iconType = { name = \"flat\" 3dposition = { 1 2 3 } position = { x = 1 y = 2 } }\n"
            "  iconType = { name = \"deep\" position = { x = 1 y = 2 } 3dposition = { 1 2 3 } scale = 2.5 frame = 3 }\n"
            "  layout = { name = \"places\" positionType = { name = \"Left\" position = { x = -5 y = 6 } } }\n"
            "}\n");
    gui.ResolveTypes();
    const auto* menu = static_cast<CDropDownMenuType*>(gui.GetType("menu"));
    // The menu's own {50, 60} has no effect: the size is taken from the parent, and "base" has
    // none, so it is {0, 0}.
    EXPECT_EQ(menu->GetSize(), (SGuiIntPoint{0, 0}));
    // The position is missing in the menu and is inherited in the usual way.
    EXPECT_EQ(menu->GetPosition(), (SGuiIntPoint{3, 4}));
    EXPECT_EQ(menu->GetHeading() + menu->GetDropDownName(), "hd");
    EXPECT_EQ(menu->GetOrientation(), GUI_CENTER);
    const auto* list = static_cast<CListBoxType*>(gui.GetType("list"));
    // The key "spacing" is what the list box returns as its step.
    EXPECT_EQ(list->GetStep(), 4);
    EXPECT_EQ(list->GetBackground(), "GFX_list");
    EXPECT_EQ(list->GetSize(), (SGuiIntPoint{10, 10}));
    // The getter is the negative of the key: allwaystransparent = yes makes it false.
    EXPECT_FALSE(list->IsNotAlwaysTransparent());
    const auto* flat = static_cast<CIconType*>(gui.GetType("flat"));
    // Both icons give a flat and a 3D position, and the later key decides. "flat" ends with
    // position and is 2D; "deep" ends with 3dposition and is not. Swapping the two keys in a text
    // changes the kind of icon.
    EXPECT_TRUE(flat->Is2d());
    EXPECT_EQ(flat->GetScale(), 1.0f);
    // An icon without a frame key starts at frame 1, not 0.
    EXPECT_EQ(flat->GetFrame(), 1);
    const auto* deep = static_cast<CIconType*>(gui.GetType("deep"));
    EXPECT_FALSE(deep->Is2d());
    EXPECT_EQ(deep->GetScale(), 2.5f);
    EXPECT_EQ(deep->GetFrame(), 3);
    const auto* places = static_cast<CGuiLayoutType*>(gui.GetType("places"));
    // A layout keeps its positions under their names and finds them in any case. The check stops
    // the test here, since the next line uses the result without looking at it.
    ASSERT_NE(places->FindPosition("LEFT"), nullptr);
    EXPECT_EQ(places->FindPosition("left")->GetPosition(), (SGuiIntPoint{-5, 6}));
}
