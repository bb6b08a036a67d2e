/*
 * Turns the text of an effect file into linked shader programs with named parameters and runs them
 * pass by pass on a device; a handler keeps the loaded effects by name. A reader fills the
 * parameter and technique lists first, and only then are the programs built, since each pass keeps
 * one counter per declared parameter. The setters only store values and raise a generation number;
 * the values reach a program in BeginPass and CommitChanges. A pass changes render states on the
 * shared device, so each BeginPass needs its EndPass to put them back.
 */
#include "graphics/Effect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "system/Log.h"

namespace {

constexpr const char* kEffectSource = "effecthandler";

// Folds only the ASCII letters A to Z, so the result does not depend on the locale. The lengths
// are compared first, which keeps the loop inside both strings and stops a prefix from matching.
bool EffectSameWord(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A file's bytes as text; false when it cannot be read.
bool ReadEffectFileText(const std::string& path, std::string& text) {
    // An exception from the file classes ends here and becomes false, so callers have one kind of
    // failure to handle. The text is assigned only after the whole read succeeds and keeps its old
    // content otherwise.
    try {
        CDiscFile file(path, CFile::KIND_BINARY, false);
        CBlob bytes;
        if (!file.ReadAll(bytes)) return false;
        text.assign(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
        return true;
    } catch (const CException&) {
        return false;
    }
}

struct SEffectTypeName {
    const char* name;
    EEffectParameterType type;
};
// The type words a parameter may be declared with, matched without regard to case. A type added
// here also needs its count in EffectFloatCount, unless it carries no floats, and a setter that
// accepts it.
constexpr SEffectTypeName kEffectTypeNames[] = {
    {"float", EFFECT_FLOAT},   {"float2", EFFECT_FLOAT2},     {"float3", EFFECT_FLOAT3},
    {"float4", EFFECT_FLOAT4}, {"float4x4", EFFECT_FLOAT4X4}, {"texture", EFFECT_TEXTURE},
};

// How many of a parameter's 16 stored floats go to the program. PushParameters handles matrices
// and textures by themselves, so it asks only for the counts 1 to 4.
int32_t EffectFloatCount(EEffectParameterType type) {
    switch (type) {
        case EFFECT_FLOAT: return 1;
        case EFFECT_FLOAT2: return 2;
        case EFFECT_FLOAT3: return 3;
        case EFFECT_FLOAT4: return 4;
        case EFFECT_FLOAT4X4: return 16;
        default: return 0;
    }
}

struct SEffectStateSymbol {
    int32_t state;
    const char* name;
    uint32_t value;
};
// A symbol counts only for the state in its own row, so the same word can belong to several
// states. The blend factors are listed once, under RS_SRCBLEND, and ParseEffectStateValue looks
// there for RS_DESTBLEND too.
constexpr SEffectStateSymbol kEffectStateSymbols[] = {
    {RS_ALPHAFUNC, "NEVER", CMP_NEVER},         {RS_ALPHAFUNC, "LESS", CMP_LESS},
    {RS_ALPHAFUNC, "EQUAL", CMP_EQUAL},         {RS_ALPHAFUNC, "LESSEQUAL", CMP_LESSEQUAL},
    {RS_ALPHAFUNC, "GREATER", CMP_GREATER},     {RS_ALPHAFUNC, "NOTEQUAL", CMP_NOTEQUAL},
    {RS_ALPHAFUNC, "GREATEREQUAL", CMP_GREATEREQUAL}, {RS_ALPHAFUNC, "ALWAYS", CMP_ALWAYS},
    {RS_SRCBLEND, "ZERO", BLEND_ZERO},          {RS_SRCBLEND, "ONE", BLEND_ONE},
    {RS_SRCBLEND, "SRCCOLOR", BLEND_SRCCOLOR},  {RS_SRCBLEND, "INVSRCCOLOR", BLEND_INVSRCCOLOR},
    {RS_SRCBLEND, "SRCALPHA", BLEND_SRCALPHA},  {RS_SRCBLEND, "INVSRCALPHA", BLEND_INVSRCALPHA},
    {RS_SRCBLEND, "DESTALPHA", BLEND_DESTALPHA}, {RS_SRCBLEND, "INVDESTALPHA", BLEND_INVDESTALPHA},
    {RS_SRCBLEND, "DESTCOLOR", BLEND_DESTCOLOR}, {RS_SRCBLEND, "INVDESTCOLOR", BLEND_INVDESTCOLOR},
    {RS_CULLMODE, "NONE", CULL_NONE},           {RS_CULLMODE, "CW", CULL_CW},
    {RS_CULLMODE, "CCW", CULL_CCW},             {RS_FILLMODE, "POINT", FILL_POINT},
    {RS_FILLMODE, "WIREFRAME", FILL_WIREFRAME}, {RS_FILLMODE, "SOLID", FILL_SOLID},
};

// A pass state's value: a number, yes or no, or the state's own symbol.
bool ParseEffectStateValue(int32_t state, const std::string& text, uint32_t& value) {
    // The words for yes and no are tried before the symbols and numbers and hold for every state,
    // even one whose values are normally symbols.
    if (EffectSameWord(text, "yes") || EffectSameWord(text, "true")) {
        value = 1;
        return true;
    }
    if (EffectSameWord(text, "no") || EffectSameWord(text, "false")) {
        value = 0;
        return true;
    }
    // The destination blend borrows the source blend's rows: "INVSRCALPHA" for RS_DESTBLEND is
    // found in the row for RS_SRCBLEND. Without this, a destination factor could be given only as
    // a number.
    const int32_t family = state == RS_DESTBLEND ? int32_t(RS_SRCBLEND) : state;
    for (const SEffectStateSymbol& symbol : kEffectStateSymbols)
        if (symbol.state == family && EffectSameWord(text, symbol.name)) {
            value = symbol.value;
            return true;
        }
    // An empty text has to be refused here, because strtoul would convert nothing, leave end on
    // the terminator and pass the test below as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" is octal
    // and gives 8. Anything left after the digits, as in "16px", makes the value malformed.
    const unsigned long number = std::strtoul(text.c_str(), &end, 0);
    if (end == nullptr || *end != '\0' || text[0] == '-') return false;
    value = uint32_t(number);
    return true;
}

// Reads the entries of the block the reader stands at the start of; a value
// where the block belongs is recorded and nothing is read.
template <class FEntry>
void ReadEffectBlock(CReader& reader, FEntry entry) {
    // The callback gets each entry's key while the reader stands at its value, and has to read
    // that value or report it. The closing brace is consumed here, so nested blocks, such as a
    // pass inside a technique, return with the reader just behind their own brace.
    if (!reader.IsAtBlockStart()) {
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetValueToken().GetString());
        return;
    }
    while (!reader.AtBlockEnd())
        if (reader.NextToken()) entry(reader.GetKeyToken().GetString());
    // The loop also ends when the text runs out before the brace, and this is where the two cases
    // are told apart.
    if (reader.AtEndOfFile()) reader.ReportUnterminatedBlock();
    reader.Advance();
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading an effect file

class CShaderEffect::CEffectFileReader {
public:
    // Holds the effect by reference and writes straight into its lists, so the effect must outlive
    // the reader. A failure leaves the effect half filled; LoadText then throws it away.
    CEffectFileReader(CShaderEffect& effect, std::string folder) : m_effect(effect), m_folder(std::move(folder)) {}

    // Errors are recorded in the reader and reading goes on, so one load can report several
    // mistakes. Whether the effect is usable is decided afterwards in LoadText.
    void ReadTop(CReader& reader) {
        while (!reader.AtEndOfFile()) {
            if (reader.AtBlockEnd()) {
                // A closing brace with no block open.
                reader.RecordError(CReader::kMalformed, reader.GetLine(), "}");
                // The brace must be stepped over by hand, or the loop would meet the same one
                // again and never end.
                reader.Advance();
                continue;
            }
            if (!reader.NextToken()) continue;
            const std::string key = reader.GetKeyToken().GetString();
            if (EffectSameWord(key, "parameters"))
                ReadEffectBlock(reader, [&](const std::string& name) { ReadParameter(reader, name); });
            else if (EffectSameWord(key, "technique"))
                ReadTechnique(reader);
            else
                reader.ReportUnexpected();
        }
    }

    // The first source file that could not be read, with its folder; empty when none failed. It is
    // kept apart from the reader's errors because the effect text itself may be well formed.
    std::string m_missingFile;

private:
    void ReadParameter(CReader& reader, const std::string& name) {
        std::string typeName;
        if (!reader.ReadString(typeName)) return;
        for (const SEffectTypeName& type : kEffectTypeNames)
            if (EffectSameWord(typeName, type.name)) {
                // A second declaration of a name is an error, since FindParameter would find only
                // the first. Parameter names are compared exactly, unlike the type words, because
                // they have to match the names in the shader sources.
                if (m_effect.FindParameter(name) >= 0) {
                    reader.RecordError(CReader::kMalformed, reader.GetLine(), name);
                    return;
                }
                SParameter parameter;
                parameter.name = name;
                parameter.type = type.type;
                m_effect.m_parameters.push_back(parameter);
                return;
            }
        reader.RecordError(CReader::kMalformed, reader.GetLine(), typeName);
    }

    // The technique is stored even when its block was faulty or held no pass. One without passes
    // is marked invalid in LoadText, and a faulty one has left an error that stops the load.
    void ReadTechnique(CReader& reader) {
        STechnique technique;
        ReadEffectBlock(reader, [&](const std::string& key) {
            if (EffectSameWord(key, "name"))
                reader.ReadString(technique.name);
            else if (EffectSameWord(key, "pass"))
                technique.passes.push_back(ReadPass(reader));
            else
                reader.ReportUnexpected();
        });
        m_effect.m_techniques.push_back(std::move(technique));
    }

    SPass ReadPass(CReader& reader) {
        SPass pass;
        ReadEffectBlock(reader, [&](const std::string& key) {
            if (EffectSameWord(key, "vertex")) {
                reader.ReadString(pass.vertexSource, true);
            } else if (EffectSameWord(key, "fragment")) {
                reader.ReadString(pass.fragmentSource, true);
            } else if (EffectSameWord(key, "vertex_file") || EffectSameWord(key, "fragment_file")) {
                std::string name;
                if (!reader.ReadString(name)) return;
                // The inline and the file form write to the same string, so when a pass gives both
                // for one stage, the later entry that can be read wins.
                std::string& source = EffectSameWord(key, "vertex_file") ? pass.vertexSource : pass.fragmentSource;
                // The name is appended to the folder as it is, so the folder must end in its
                // separator or be empty. Reading goes on after a failure, and only the first
                // missing file is remembered for the error text.
                if (!ReadEffectFileText(m_folder + name, source) && m_missingFile.empty()) m_missingFile = m_folder + name;
            } else {
                ReadState(reader, key, pass);
            }
        });
        return pass;
    }

    void ReadState(CReader& reader, const std::string& key, SPass& pass) {
        // Any key that is not a shader source is looked up among the device's own render state
        // names, so a pass can set each state that GetRenderStateName knows without a list kept
        // here.
        for (int32_t state = 0; state < RS_COUNT; ++state) {
            if (!EffectSameWord(key, GetRenderStateName(ERenderState(state)))) continue;
            std::string text;
            if (!reader.ReadString(text)) return;
            uint32_t value = 0;
            if (!ParseEffectStateValue(state, text, value)) {
                reader.RecordError(CReader::kMalformed, reader.GetLine(), text);
                return;
            }
            // States keep the file's order, and one named twice is stored twice. BeginPass applies
            // them in this order, so the last value holds during the pass.
            pass.states.emplace_back(state, value);
            return;
        }
        reader.ReportUnexpected();
    }

    CShaderEffect& m_effect;
    std::string m_folder;
};

// ---------------------------------------------------------------------------
// Effect

CShaderEffect::CShaderEffect() = default;
CShaderEffect::~CShaderEffect() = default;

// The two kinds of failure are told apart by opened: an unreadable file gives false and an empty
// error, while a file that was read but could not be built gives true and the reason.
std::unique_ptr<CShaderEffect> CShaderEffect::Load(const std::string& path, CGraphicsDevice& device, std::string& error,
                                       bool& opened) {
    std::string text;
    opened = ReadEffectFileText(path, text);
    if (!opened) {
        error.clear();
        return nullptr;
    }
    return LoadText(text, GetFolder(path), device, error);
}

std::unique_ptr<CShaderEffect> CShaderEffect::LoadText(const std::string& text, const std::string& folder,
                                           CGraphicsDevice& device, std::string& error) {
    // The checks run from the text outwards: syntax errors first, then missing source files, then
    // linking. The device is not asked for programs until the whole text has been accepted.
    error.clear();
    std::unique_ptr<CShaderEffect> effect(new CShaderEffect());
    CBlob bytes;
    bytes.Append(text.data(), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false)), "effect");
    CEffectFileReader fileReader(*effect, folder);
    fileReader.ReadTop(reader);
    if (!reader.HasNoErrors()) {
        error = reader.GetErrorText();
        // The reader's last newline is dropped because callers put the error into a line of their
        // own.
        if (!error.empty() && error.back() == '\n') error.pop_back();
        return nullptr;
    }
    if (!fileReader.m_missingFile.empty()) {
        error = "Couldn't open file: " + fileReader.m_missingFile;
        return nullptr;
    }
    std::string firstLog;
    // One broken technique does not fail the load. Each is built on its own, and a file with one
    // that fails and one that links loads with the second as current; the failure's log is
    // returned only when no technique is valid.
    for (STechnique& technique : effect->m_techniques) {
        technique.valid = !technique.passes.empty();
        for (SPass& pass : technique.passes) {
            std::string log;
            if (pass.vertexSource.empty() || pass.fragmentSource.empty())
                log = "technique " + technique.name + ": a pass without a vertex or a fragment source";
            else
                pass.program = device.CreateProgram(pass.vertexSource, pass.fragmentSource, log);
            if (!pass.program) {
                technique.valid = false;
                // A link failure may come without a log, and then a text of our own stands in, so
                // that an empty firstLog still means that nothing has failed.
                if (firstLog.empty()) firstLog = log.empty() ? "technique " + technique.name + " does not link" : log;
                break;
            }
            // Counters start at 0 and the first setter call raises a parameter's generation to 1,
            // so every value set counts as new to this pass. The list of parameters is complete by
            // now, so the sizes stay matched.
            pass.pushed.assign(effect->m_parameters.size(), 0);
        }
        // The passes that linked before the failing one give up their programs too, as an invalid
        // technique can never become current.
        if (!technique.valid)
            for (SPass& pass : technique.passes) pass.program.reset();
        // The position comes from the element's address, which works because the vector does not
        // grow during this loop.
        if (technique.valid && effect->m_technique < 0)
            effect->m_technique = int32_t(&technique - effect->m_techniques.data());
    }
    if (effect->m_technique < 0) {
        error = firstLog.empty() ? "no technique" : firstLog;
        return nullptr;
    }
    return effect;
}

int32_t CShaderEffect::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return int32_t(i);
    return -1;
}

// An undeclared name also gives EFFECT_FLOAT; HasParameter tells the two cases apart.
EEffectParameterType CShaderEffect::GetParameterType(const std::string& name) const {
    const int32_t index = FindParameter(name);
    return index >= 0 ? m_parameters[size_t(index)].type : EFFECT_FLOAT;
}

bool CShaderEffect::HasTechnique(const std::string& name) const {
    return std::any_of(m_techniques.begin(), m_techniques.end(),
                       [&](const STechnique& technique) { return technique.valid && technique.name == name; });
}

// Names are compared exactly, and the first valid technique wins when several share a name.
// Parameter values belong to the effect and not to a technique, so they stay as they were.
bool CShaderEffect::SetTechnique(const std::string& name) {
    for (size_t i = 0; i < m_techniques.size(); ++i)
        if (m_techniques[i].valid && m_techniques[i].name == name) {
            m_technique = int32_t(i);
            return true;
        }
    return false;
}

const std::string& CShaderEffect::GetTechnique() const {
    // A static empty string, so that the returned reference stays valid when there is no current
    // technique.
    static const std::string none;
    return m_technique >= 0 ? m_techniques[size_t(m_technique)].name : none;
}

std::vector<std::string> CShaderEffect::GetTechniqueNames() const {
    std::vector<std::string> names;
    for (const STechnique& technique : m_techniques)
        if (technique.valid) names.push_back(technique.name);
    return names;
}

void CShaderEffect::SetMatrix(CGraphicsDevice&, const std::string& name, const SMatrix& matrix) {
    const int32_t index = FindParameter(name);
    if (index < 0 || m_parameters[size_t(index)].type != EFFECT_FLOAT4X4) return;
    SParameter& parameter = m_parameters[size_t(index)];
    // Stored row by row, so m[3][0] lands in values[12]. PushParameters unpacks with the same
    // formula, and the two have to change together.
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column) parameter.values[size_t(row * 4 + column)] = matrix.m[row][column];
    parameter.set = true;
    // Raised on each call, even for an equal value, since nothing compares old and new. It is this
    // number, not the value, that makes PushParameters send the parameter again.
    ++parameter.generation;
}

void CShaderEffect::SetFloat(CGraphicsDevice&, const std::string& name, float value) {
    const int32_t index = FindParameter(name);
    if (index < 0 || m_parameters[size_t(index)].type != EFFECT_FLOAT) return;
    SParameter& parameter = m_parameters[size_t(index)];
    parameter.values[0] = value;
    parameter.set = true;
    ++parameter.generation;
}

// All four components are stored whatever the type; PushParameters later sends only as many as the
// type has, so a float2 keeps z and w without using them.
void CShaderEffect::SetVector(CGraphicsDevice&, const std::string& name, const SVector4& value) {
    const int32_t index = FindParameter(name);
    if (index < 0) return;
    SParameter& parameter = m_parameters[size_t(index)];
    if (parameter.type != EFFECT_FLOAT2 && parameter.type != EFFECT_FLOAT3 && parameter.type != EFFECT_FLOAT4) return;
    parameter.values[0] = value.x;
    parameter.values[1] = value.y;
    parameter.values[2] = value.z;
    parameter.values[3] = value.w;
    parameter.set = true;
    ++parameter.generation;
}

// Only the pointer is kept, so the texture must live as long as it may still be pushed. Null is
// stored like any other value and is handed on to the device.
void CShaderEffect::SetTexture(CGraphicsDevice&, const std::string& name, const CDeviceTexture* texture) {
    const int32_t index = FindParameter(name);
    if (index < 0 || m_parameters[size_t(index)].type != EFFECT_TEXTURE) return;
    SParameter& parameter = m_parameters[size_t(index)];
    parameter.texture = texture;
    parameter.set = true;
    ++parameter.generation;
}

// Only reports how many passes to run; no device state changes before BeginPass.
int32_t CShaderEffect::Begin(CGraphicsDevice&) {
    return m_technique >= 0 ? int32_t(m_techniques[size_t(m_technique)].passes.size()) : 0;
}

void CShaderEffect::PushParameters(CGraphicsDevice& device, SPass& pass) {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        const SParameter& parameter = m_parameters[i];
        // Each pass has its own program and so its own record of what was sent. With a generation
        // of 2, a pass that last pushed 2 skips the parameter, while another still at 0 sends it.
        // Parameters that were never set are left out.
        if (!parameter.set || pass.pushed[i] == parameter.generation) continue;
        pass.pushed[i] = parameter.generation;
        if (parameter.type == EFFECT_TEXTURE) {
            // These device calls name no program, so the pass's own program has to be the current
            // one before this method runs.
            device.SetProgramTexture(parameter.name, parameter.texture);
        } else if (parameter.type == EFFECT_FLOAT4X4) {
            SMatrix matrix;
            for (int32_t row = 0; row < 4; ++row)
                for (int32_t column = 0; column < 4; ++column)
                    matrix.m[row][column] = parameter.values[size_t(row * 4 + column)];
            device.SetProgramMatrix(parameter.name, matrix);
        } else {
            device.SetProgramFloats(parameter.name, parameter.values.data(), EffectFloatCount(parameter.type));
        }
    }
}

void CShaderEffect::BeginPass(CGraphicsDevice& device, int32_t pass) {
    if (m_technique < 0) return;
    STechnique& technique = m_techniques[size_t(m_technique)];
    if (pass < 0 || pass >= int32_t(technique.passes.size())) return;
    // An open pass is ended first, because its saved states would be lost in the clear below and
    // could then not be put back.
    if (m_activePass >= 0) EndPass(device);
    SPass& chosen = technique.passes[size_t(pass)];
    m_savedStates.clear();
    for (const auto& [state, value] : chosen.states) {
        // The old value is read before the new one is set. If a state at 1 is set to 5 and then to
        // 7, the list holds 1 and then 5, and undoing it backwards ends at 1.
        m_savedStates.emplace_back(state, device.GetRenderState(ERenderState(state)));
        device.SetRenderState(ERenderState(state), value);
    }
    // The program comes before the parameters, which go to whichever program is current.
    device.SetProgram(chosen.program.get());
    PushParameters(device, chosen);
    m_activePass = pass;
}

// Needed after a setter call inside a pass, and before the draw that should see the new value;
// without it the program keeps the old one. Outside a pass it does nothing, and BeginPass sends
// the values later.
void CShaderEffect::CommitChanges(CGraphicsDevice& device) {
    if (m_activePass < 0 || m_technique < 0) return;
    PushParameters(device, m_techniques[size_t(m_technique)].passes[size_t(m_activePass)]);
}

void CShaderEffect::EndPass(CGraphicsDevice& device) {
    // Ending without an open pass does nothing, so BeginPass, End and the caller may all call this
    // without keeping count.
    if (m_activePass < 0) return;
    // Put back in reverse, so a state set twice ends as it was before the pass.
    for (auto it = m_savedStates.rbegin(); it != m_savedStates.rend(); ++it)
        device.SetRenderState(ERenderState(it->first), it->second);
    m_savedStates.clear();
    device.SetProgram(nullptr);
    m_activePass = -1;
}

// Also closes a pass the caller left open, so the saved states are put back either way.
void CShaderEffect::End(CGraphicsDevice& device) { EndPass(device); }

// ---------------------------------------------------------------------------
// Effect handler

CEffectHandler::CEffectHandler() = default;
CEffectHandler::~CEffectHandler() = default;

std::unique_ptr<CShaderEffect> CEffectHandler::LoadEffect(const std::string& path, CGraphicsDevice& device) {
    std::string error;
    bool opened = false;
    std::unique_ptr<CShaderEffect> effect = CShaderEffect::Load(path, device, error, opened);
    if (effect) return effect;
    // The error text is empty when the file was not opened, so that case has a message of its own.
    if (opened)
        LogLine(LOG_OSTREVAINE_ERROR, kEffectSource, 40)
            << "D3DXCreateEffectFromFile failed for file: " << path << " with error: " << error << "\n";
    else
        LogLine(LOG_OSTREVAINE_ERROR, kEffectSource, 44)
            << "D3DXCreateEffectFromFile failed for file: " << path << ". Couldn't open file.\n";
    return nullptr;
}

int32_t CEffectHandler::FindEffect(const std::string& path, const std::string& name, CGraphicsDevice& device) {
    auto found = m_handles.find(name);
    // Once a name is registered its path is no longer looked at: asking for it with another path
    // gives the first effect. A failed load is registered too, so a missing file is tried and
    // logged once and not at every call.
    if (found != m_handles.end() && found->second != 0) return found->second;
    m_effects.push_back(LoadEffect(path, device));
    m_names.push_back(name);
    m_paths.push_back(path);
    // Taken after the push, so the third effect gets handle 3 and lies at index 2. The effects,
    // names and paths grow together and share that index, and 0 stays free to mean no effect.
    const int32_t handle = int32_t(m_effects.size());
    m_handles[name] = handle;
    return handle;
}

// The handler keeps ownership. The pointer is good until ReloadEffect replaces the effect, so the
// handle is the thing to keep for longer.
CShaderEffect* CEffectHandler::GetEffect(int32_t handle) const {
    if (handle < 1 || handle > int32_t(m_effects.size())) return nullptr;
    return m_effects[size_t(handle - 1)].get();
}

CShaderEffect* CEffectHandler::GetEffectByName(const std::string& name) const {
    auto found = m_handles.find(name);
    return found == m_handles.end() ? nullptr : GetEffect(found->second);
}

const std::string& CEffectHandler::GetPath(int32_t handle) const {
    static const std::string none;
    if (handle < 1 || handle > int32_t(m_paths.size())) return none;
    return m_paths[size_t(handle - 1)];
}

bool CEffectHandler::ReloadEffect(const std::string& name, CGraphicsDevice& device) {
    auto found = m_handles.find(name);
    if (found == m_handles.end() || found->second == 0) return false;
    const size_t index = size_t(found->second - 1);
    // The new effect is built in full before the old one is let go. It starts fresh, without the
    // parameter values and the technique chosen on the old one, and the handle stays the same.
    std::unique_ptr<CShaderEffect> effect = LoadEffect(m_paths[index], device);
    if (!effect) return false;
    m_effects[index] = std::move(effect);
    return true;
}

void CEffectHandler::OnLostDevice() {
    for (auto& effect : m_effects)
        if (effect) effect->OnLostDevice();
}

void CEffectHandler::OnResetDevice() {
    for (auto& effect : m_effects)
        if (effect) effect->OnResetDevice();
}

void CEffectHandler::SetViewAndProjection(CGraphicsDevice& device, const SMatrix& view, const SMatrix& projection) {
    for (auto& effect : m_effects) {
        if (!effect) continue;
        // This only stores the matrices in each effect; a pass that is already open sees them
        // after its next CommitChanges.
        if (effect->HasParameter("ViewMatrix")) effect->SetMatrix(device, "ViewMatrix", view);
        if (effect->HasParameter("ProjectionMatrix")) effect->SetMatrix(device, "ProjectionMatrix", projection);
    }
}
