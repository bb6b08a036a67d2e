// Effects in our format and the effect handler, on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "support/LogCapture.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

// An effect of the given techniques, each one pass of the given fragment
// source; with a colour parameter.
std::string EffectWithTechniques(const std::vector<std::pair<std::string, std::string>>& techniques) {
    // Both parameters are declared in each generated effect, Colour before ViewMatrix; the pass
    // test relies on that order when it reads the parameters of a draw.
    std::string text = "parameters = {\r\n\tColour = float4\r\n\tViewMatrix = float4x4\r\n}\r\n";
    // Name and fragment go into the quoted strings as they are, so neither may hold a quote. The
    // two pass states are ones a test can set differently beforehand, which makes both the change
    // and the restoring visible.
    for (const auto& [name, fragment] : techniques)
        text += "technique = {\r\n\tname = \"" + name + "\"\r\n\tpass = {\r\n\t\tvertex = \"void main() {}\"\r\n" +
                "\t\tfragment = \"" + fragment + "\"\r\n\t\tZENABLE = no\r\n\t\tSRCBLEND = SRCALPHA\r\n\t}\r\n}\r\n";
    return text;
}

// Keeps the order of logging and leaves out the other channels. Tests compare the whole vector, so
// a repeated or additional error line fails them as well as a missing one.
std::vector<std::string> EffectErrorLines(const CLogCapture& log) {
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == 0x1000u) lines.push_back(line.text);
    return lines;
}

class EffectTest : public ::testing::Test {
protected:
    // Entered before the test body runs, so relative paths such as gfx/FX/a.fx resolve inside the
    // temporary folder.
    EffectTest() { dir.Enter(); }

    TempDir dir;
    // Handlers and effects are locals of the test bodies, so they are destroyed before this
    // device, which belongs to the fixture.
    CRecordingGraphicsDevice device;
    CLogCapture log;
};

}  // namespace

TEST_F(EffectTest, HandlesArePositionsPlusOneAndANameLoadsOnlyItsFirstPath) {
    dir.WriteFile("gfx/FX/a.fx", EffectWithTechniques({{"Red", "red"}}));
    dir.WriteFile("gfx/FX/b.fx", EffectWithTechniques({{"Blue", "blue"}}));
    CEffectHandler handler;
    EXPECT_EQ(handler.FindEffect("gfx/FX/a.fx", "first", device), 1);
    EXPECT_EQ(handler.FindEffect("gfx/FX/b.fx", "second", device), 2);
    // "second" is already known, so its handle comes back and the missing file is not opened; the
    // empty error list at the end confirms it.
    EXPECT_EQ(handler.FindEffect("gfx/FX/none.fx", "second", device), 2);  // the first path stays
    EXPECT_EQ(handler.GetPath(2), "gfx/FX/b.fx");
    EXPECT_EQ(handler.GetEffect(2)->GetTechnique(), "Blue");
    // With two effects the valid handles are 1 and 2. Both 0 and the first number past the end
    // give null instead of an element.
    EXPECT_EQ(handler.GetEffect(0), nullptr);
    EXPECT_EQ(handler.GetEffect(3), nullptr);
    EXPECT_EQ(handler.GetEffectByName("never"), nullptr);
    EXPECT_FALSE(handler.ReloadEffect("never", device));
    EXPECT_TRUE(EffectErrorLines(log).empty());
}

TEST_F(EffectTest, AFailedLoadKeepsItsHandleAndIsLoggedOnce) {
    CEffectHandler handler;
    EXPECT_EQ(handler.FindEffect("gfx/FX/none.fx", "none", device), 1);
    // The name already holds a slot although its load failed, so this call returns the same handle
    // without a second attempt. That is why a single log line is expected below.
    EXPECT_EQ(handler.FindEffect("gfx/FX/none.fx", "none", device), 1);
    EXPECT_EQ(handler.GetEffect(1), nullptr);
    EXPECT_EQ(handler.GetCount(), 1);
    EXPECT_EQ(EffectErrorLines(log), (std::vector<std::string>{
                                         "D3DXCreateEffectFromFile failed for file: gfx/FX/none.fx. Couldn't open file.\n"}));
    // The file appears: a reload brings it in under the same handle.
    dir.WriteFile("gfx/FX/none.fx", EffectWithTechniques({{"Red", "red"}}));
    // Reload is given just the name and takes the path stored by the first FindEffect.
    EXPECT_TRUE(handler.ReloadEffect("none", device));
    ASSERT_NE(handler.GetEffect(1), nullptr);
}

TEST_F(EffectTest, AFailedReloadKeepsTheOldEffect) {
    dir.WriteFile("gfx/FX/a.fx", EffectWithTechniques({{"Red", "red"}}));
    CEffectHandler handler;
    const int32_t handle = handler.FindEffect("gfx/FX/a.fx", "a", device);
    // A borrowed pointer, kept to compare identity: after the failed reload the handler must still
    // hold this very object. It is not used after the successful reload further down.
    CShaderEffect* old = handler.GetEffect(handle);
    ASSERT_NE(old, nullptr);
    // A fragment starting with #error makes program creation on the recording device fail, with
    // that source line as the error text. The effect therefore parses but has no technique that
    // links.
    dir.WriteFile("gfx/FX/a.fx", EffectWithTechniques({{"Red", "#error no red here"}}));
    EXPECT_FALSE(handler.ReloadEffect("a", device));
    EXPECT_EQ(handler.GetEffect(handle), old);
    EXPECT_EQ(EffectErrorLines(log), (std::vector<std::string>{"D3DXCreateEffectFromFile failed for file: gfx/FX/a.fx "
                                                               "with error: #error no red here\n"}));
    // The failed attempt must not block later ones: the same name reloads once the file is good,
    // under the unchanged handle.
    dir.WriteFile("gfx/FX/a.fx", EffectWithTechniques({{"Green", "green"}}));
    EXPECT_TRUE(handler.ReloadEffect("a", device));
    EXPECT_EQ(handler.GetEffect(handle)->GetTechnique(), "Green");
}

TEST_F(EffectTest, TheFirstTechniqueThatLinksIsCurrentAndInvalidOnesCannotBeChosen) {
    std::string error;
    // The broken technique comes first on purpose: loading has to pass over it, settle on Red and
    // still succeed, since one linking technique is enough.
    auto effect = CShaderEffect::LoadText(EffectWithTechniques({{"Broken", "#error nothing"}, {"Red", "red"}, {"Blue", "blue"}}),
                                    "", device, error);
    ASSERT_NE(effect, nullptr) << error;
    EXPECT_EQ(effect->GetTechnique(), "Red");
    // Techniques that failed to link are left out here, so a caller can pass each listed name to
    // SetTechnique.
    EXPECT_EQ(effect->GetTechniqueNames(), (std::vector<std::string>{"Red", "Blue"}));
    // "Broken" is in the text but did not link, "Green" is not in the text at all. Both are
    // refused alike, and the current technique stays as it was.
    EXPECT_FALSE(effect->SetTechnique("Broken"));
    EXPECT_FALSE(effect->SetTechnique("Green"));
    EXPECT_EQ(effect->GetTechnique(), "Red");
    EXPECT_TRUE(effect->SetTechnique("Blue"));
    EXPECT_EQ(effect->GetTechnique(), "Blue");
}

TEST_F(EffectTest, APassSetsItsStatesAndProgramAndHandsOverOnlyChangedValues) {
    std::string error;
    auto effect = CShaderEffect::LoadText(EffectWithTechniques({{"Red", "red"}}), "", device, error);
    ASSERT_NE(effect, nullptr) << error;
    // Both states start with values the pass does not use (1 against "no", ONE against SRCALPHA),
    // so the checks can tell the pass's setting from the restoring after End.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    SMatrix view;
    // Row 3, column 1 is element 3 * 4 + 1 = 13 of the flat array, the one read back from the
    // recorded draw below.
    view.m[3][1] = 2.0f;
    effect->SetMatrix(device, "ViewMatrix", view);
    effect->SetMatrix(device, "Missing", view);            // not declared: nothing
    effect->SetFloat(device, "ViewMatrix", 1.0f);           // another type: nothing
    effect->SetVector(device, "Colour", {1.0f, 0.5f, 0.25f, 1.0f});
    // Values set before Begin are held by the effect. Clearing here means that the uploads counted
    // below come from Begin and BeginPass.
    device.ClearCalls();
    // Begin returns the number of passes of the current technique, which is one for the generated
    // text.
    ASSERT_EQ(effect->Begin(device), 1);
    effect->BeginPass(device, 0);
    EXPECT_EQ(device.GetRenderState(RS_ZENABLE), 0u);
    EXPECT_EQ(device.GetRenderState(RS_SRCBLEND), uint32_t(BLEND_SRCALPHA));
    EXPECT_NE(device.GetProgram(), nullptr);
    // One upload for the one declared matrix; the undeclared name and the float given to a matrix
    // parameter have left no trace.
    EXPECT_EQ(device.GetCalls("SetProgramMatrix").size(), 1u);
    EXPECT_EQ(device.GetCalls("SetProgramFloats"), (std::vector<std::string>{"SetProgramFloats Colour 1 0.5 0.25 1"}));
    device.DrawPrimitive(PRIM_TRIANGLELIST, 0, 1);
    ASSERT_EQ(device.GetDraws().size(), 1u);
    const auto& parameters = device.GetDraws()[0].programParameters;
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].name, "Colour");  // in the file's order
    EXPECT_EQ(parameters[1].name, "ViewMatrix");
    EXPECT_EQ(parameters[1].values[13], 2.0f);

    // Inside an open pass a new value reaches the program through CommitChanges. The filter
    // "SetProgram" also matches the longer call names, so the single expected line shows that the
    // unchanged matrix is not sent again and that the second commit sends nothing.
    device.ClearCalls();
    effect->SetVector(device, "Colour", {0.0f, 0.0f, 0.0f, 1.0f});
    effect->CommitChanges(device);
    effect->CommitChanges(device);  // nothing changed since
    EXPECT_EQ(device.GetCalls("SetProgram"), (std::vector<std::string>{"SetProgramFloats Colour 0 0 0 1"}));
    // The pass is closed before the effect. After both calls the device has its earlier render
    // states back and no program bound.
    effect->EndPass(device);
    effect->End(device);
    EXPECT_EQ(device.GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(device.GetRenderState(RS_SRCBLEND), uint32_t(BLEND_ONE));
    EXPECT_EQ(device.GetProgram(), nullptr);
}

TEST_F(EffectTest, FilesThatCannotBuildGiveTheirErrorText) {
    // Each row is a complete effect text and the exact error it must give. The line number in a
    // message counts from 1. When several techniques fail, the first one's error is reported:
    // "#error one", not "#error two".
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"a block where a type belongs", "parameters = { Colour = { float4 } }\r\n" +
                                             EffectWithTechniques({{"Red", "red"}}),
         "Malformed token: {, near line: 1"},
        {"a value where a technique block belongs", "technique = Red\r\n", "Malformed token: Red, near line: 1"},
        {"an unknown pass state", "technique = { name = \"A\" pass = { vertex = \"v\" fragment = \"f\" FOG = yes } }\r\n",
         "Unexpected token: FOG, near line: 1"},
        {"a state value of another state", "technique = { name = \"A\" pass = { vertex = \"v\" fragment = \"f\" "
                                           "CULLMODE = SRCALPHA } }\r\n",
         "Malformed token: SRCALPHA, near line: 1"},
        {"no technique links", EffectWithTechniques({{"Red", "#error one"}, {"Blue", "#error two"}}), "#error one"},
        {"no technique", "parameters = { Colour = float4 }\r\n", "no technique"},
        {"a pass without a fragment", "technique = { name = \"A\" pass = { vertex = \"v\" } }\r\n",
         "technique A: a pass without a vertex or a fragment source"},
        {"a source file that is not there", "technique = { name = \"A\" pass = { vertex_file = \"gone.vert\" "
                                            "fragment = \"f\" } }\r\n",
         "Couldn't open file: gone.vert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared anew for each case, so a message left by an earlier row cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_EQ(CShaderEffect::LoadText(c.text, "", device, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(EffectTest, TheViewAndProjectionReachEveryEffectDeclaringThem) {
    dir.WriteFile("gfx/FX/a.fx", EffectWithTechniques({{"Red", "red"}}));
    // This effect declares the projection alone, while the generated one declares the view alone.
    // Each must therefore receive exactly one of the two matrices.
    dir.WriteFile("gfx/FX/b.fx", "parameters = { ProjectionMatrix = float4x4 }\r\n"
                                 "technique = { name = \"B\" pass = { vertex = \"v\" fragment = \"f\" } }\r\n");
    CEffectHandler handler;
    handler.FindEffect("gfx/FX/a.fx", "a", device);
    handler.FindEffect("gfx/FX/b.fx", "b", device);
    // The failed load occupies handle 3 with a null effect, which SetViewAndProjection has to step
    // over.
    handler.FindEffect("gfx/FX/none.fx", "none", device);
    SMatrix view, projection;
    // The values 3 and 5 mark the matrices, so the text of a recorded call tells which one was
    // handed over.
    view.m[0][0] = 3.0f;
    projection.m[1][1] = 5.0f;
    handler.SetViewAndProjection(device, view, projection);
    for (int32_t handle : {1, 2}) {
        CShaderEffect& effect = *handler.GetEffect(handle);
        effect.Begin(device);
        // Cleared between Begin and BeginPass, so the single call expected below must be made by
        // BeginPass.
        device.ClearCalls();
        effect.BeginPass(device, 0);
        effect.EndPass(device);
        effect.End(device);
        const std::vector<std::string> calls = device.GetCalls("SetProgramMatrix");
        ASSERT_EQ(calls.size(), 1u);
        // rfind with position 0 tests for a prefix. The view shows its 3 as the first element; the
        // projection starts with the untouched row 1 0 0 0 and has its 5 as the second element of
        // the next row.
        EXPECT_EQ(calls[0].rfind(handle == 1 ? "SetProgramMatrix ViewMatrix 3 " : "SetProgramMatrix ProjectionMatrix 1 0 0 0 | 0 5 ", 0), 0u)
            << calls[0];
    }
}

TEST_F(EffectTest, TheSampleEffectReadsItsSourceBesideItAndHasTwoColours) {
    CEffectHandler handler;
    // The path starts from the source folder because the fixture's working folder is a temporary
    // one without the data files.
    const std::string path = std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/test.fx";
    const int32_t handle = handler.FindEffect(path, "test", device);
    CShaderEffect* effect = handler.GetEffect(handle);
    ASSERT_NE(effect, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(effect->GetTechniqueNames(), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_TRUE(effect->HasParameter("ViewMatrix"));
    EXPECT_TRUE(effect->HasParameter("ProjectionMatrix"));
    // One program for each of the two techniques, made while loading and before any Begin.
    ASSERT_EQ(device.GetCalls("CreateProgram").size(), 2u);
    effect->Begin(device);
    effect->BeginPass(device, 0);
    // The device hands out its program as a base type; the cast reaches the recorded sources, and
    // gives null if the program is of another kind.
    const auto* program = dynamic_cast<const CRecordedProgram*>(device.GetProgram());
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->GetVertexSource().find("ProjectionMatrix * ViewMatrix"), std::string::npos);
    // Red is the first technique and so the current one, hence the pure red constant in its
    // fragment source.
    EXPECT_NE(program->GetFragmentSource().find("vec4(1.0, 0.0, 0.0, 1.0)"), std::string::npos);
    effect->EndPass(device);
}
