/*
 * Collects the definitions and references of events, decisions and missions file by file, then
 * reports the references that met no definition. AddFile has to run for the whole set before
 * FindDangling, because a definition may come from a later file than the reference to it. Event
 * ids pass through EventIdName on both sides and so meet in one spelling; decision and mission
 * names are compared exactly as written, case included.
 */
#include "kt7data/References.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/Conversions.h"

namespace {

std::string LowerText(std::string text) {
    ToLower(text);
    return text;
}

bool IsKey(const SDataNode& node, const char* key) { return node.hasKey && LowerText(node.key.text) == key; }

// An event id as the game takes it: a whole number, compared by value ("007"
// is 7); any other text stays as written (and no event is defined by it).
std::string EventIdName(const std::string& text) {
    // Eighteen characters always fit a signed 64-bit number, so strtoll below cannot saturate and
    // make two different long ids equal.
    if (text.empty() || text.size() > 18) return text;
    size_t start = text[0] == '-' ? 1 : 0;
    // The first half catches a lone "-", which has no digit after its sign. "-007" passes and
    // becomes "-7".
    if (start == text.size() || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                             [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    return std::to_string(std::strtoll(text.c_str(), nullptr, 10));
}

// The kind a folder of this name defines; KIND_COUNT for none.
CReferenceCheck::EKind DefiningFolderKind(const std::string& name) {
    const std::string lower = LowerText(name);
    if (lower == "events") return CReferenceCheck::KIND_EVENT;
    if (lower == "decisions") return CReferenceCheck::KIND_DECISION;
    if (lower == "missions") return CReferenceCheck::KIND_MISSION;
    return CReferenceCheck::KIND_COUNT;
}

// Indexed by EKind, so the order must follow the enumeration.
const char* const kDanglingMessages[CReferenceCheck::KIND_COUNT] = {
    "event referenced but defined nowhere",
    "decision referenced but defined nowhere",
    "mission referenced but defined nowhere",
};

}  // namespace

// Keeps the text twice: the normalised name for the comparison and the token as written for the
// report, so "007" is looked up as "7" but shown as "007".
void CReferenceCheck::AddReference(EKind kind, const SDataWord& word, const std::string& file, int32_t line) {
    const std::string name = kind == KIND_EVENT ? EventIdName(word.text) : word.text;
    m_references.push_back(SReference{kind, name, word.text, file, line});
}

void CReferenceCheck::AddFile(const std::string& path, const CDataTree& tree) {
    const std::filesystem::path file(path);
    const std::vector<SDataNode>& entries = tree.GetEntries();

    // The folder the file lies in says what it defines.
    const EKind defines = DefiningFolderKind(file.parent_path().filename().string());
    // The folder alone makes the kind judged, even when this file turns out to define nothing.
    if (defines != KIND_COUNT) m_judged[defines] = true;
    for (const SDataNode& entry : entries) {
        if (!entry.isBlock || !entry.hasKey) continue;
        if (defines == KIND_EVENT && (IsKey(entry, "country_event") || IsKey(entry, "province_event"))) {
            for (const SDataNode& field : entry.children)
                if (IsKey(field, "id") && !field.isBlock) m_defined[KIND_EVENT].push_back(EventIdName(field.value.text));
        } else if (defines == KIND_DECISION) {
            const std::string key = LowerText(entry.key.text);
            // The suffix has 10 characters and something must stand before it: "trade_decisions"
            // counts, a bare "_decisions" does not.
            if (key.size() > 10 && key.compare(key.size() - 10, 10, "_decisions") == 0)
                for (const SDataNode& decision : entry.children)
                    if (decision.hasKey && decision.isBlock) m_defined[KIND_DECISION].push_back(decision.key.text);
        } else if (defines == KIND_MISSION) {
            m_defined[KIND_MISSION].push_back(entry.key.text);
        }
    }

    // The hooks' and the sliders' weighted event lists.
    const std::string name = LowerText(file.filename().string());
    // In these two files the event id is the value and the key is only its weight, as in 100 =
    // 5001, so CollectReferences cannot recognise them by key and they are gathered here.
    for (const SDataNode& entry : entries) {
        if (!entry.isBlock) continue;
        if (name == "on_actions.txt") {
            for (const SDataNode& choice : entry.children)
                if (choice.hasKey && !choice.isBlock) AddReference(KIND_EVENT, choice.value, path, choice.line);
        } else if (name == "policies.txt") {
            for (const SDataNode& side : entry.children) {
                if (!side.isBlock || !(IsKey(side, "on_left") || IsKey(side, "on_right"))) continue;
                for (const SDataNode& choice : side.children)
                    if (choice.hasKey && !choice.isBlock) AddReference(KIND_EVENT, choice.value, path, choice.line);
            }
        }
    }
    CollectReferences(entries, path);
}

void CReferenceCheck::CollectReferences(const std::vector<SDataNode>& entries, const std::string& file) {
    for (const SDataNode& node : entries) {
        // A block is only searched, never taken as a reference itself: country_event = { ... } in
        // an events folder is a definition, country_event = 5001 a reference.
        if (node.isBlock) {
            CollectReferences(node.children, file);
            continue;
        }
        if (!node.hasKey) continue;
        if (IsKey(node, "country_event") || IsKey(node, "province_event"))
            AddReference(KIND_EVENT, node.value, file, node.line);
        else if (IsKey(node, "decision"))
            AddReference(KIND_DECISION, node.value, file, node.line);
        else if (IsKey(node, "last_mission") || IsKey(node, "active_mission"))
            AddReference(KIND_MISSION, node.value, file, node.line);
    }
}

std::vector<SDanglingReference> CReferenceCheck::FindDangling() const {
    std::vector<std::string> defined[KIND_COUNT];
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        // Sorts copies, since the method is const. The sorting is what allows the binary search
        // below; duplicate definitions do not disturb it.
        defined[kind] = m_defined[kind];
        std::sort(defined[kind].begin(), defined[kind].end());
    }
    std::vector<SDanglingReference> dangling;
    for (const SReference& reference : m_references) {
        if (!m_judged[reference.kind]) continue;
        const std::vector<std::string>& names = defined[reference.kind];
        if (std::binary_search(names.begin(), names.end(), reference.name)) continue;
        dangling.push_back(SDanglingReference{reference.file, reference.line, kDanglingMessages[reference.kind],
                                              reference.token});
    }
    // The stable sort leaves references on the same line of the same file in the order they were
    // collected.
    std::stable_sort(dangling.begin(), dangling.end(), [](const SDanglingReference& a, const SDanglingReference& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return dangling;
}
