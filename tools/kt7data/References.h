#pragma once
// The check across files: the events, decisions and missions that the data
// names must be defined somewhere in it.
//
// Definitions: an events folder's top-level country_event and province_event
// blocks (their id), a decisions folder's blocks inside its top-level
// *_decisions blocks (their names), a missions folder's top-level blocks
// (their names); a folder counts by its name in any case, at any depth.
// References: country_event and province_event with a value (an effect), the
// events of each hook of an on_actions.txt and of each slider's on_left and
// on_right in a policies.txt (weight = event id), decision with a value (the
// histories), last_mission and active_mission (conditions). A kind is judged
// only when the files read include a folder that defines it, so that a check
// of a few files does not take every name for dangling.
#include <cstdint>
#include <string>
#include <vector>

#include "kt7data/DataTree.h"

struct SDanglingReference {
    std::string file;
    int32_t line = 0;
    std::string message;  // e.g. "event referenced but defined nowhere"
    std::string token;    // the id or name as written
};

class CReferenceCheck {
public:
    // Takes the definitions and references of one file (path with "/").
    void AddFile(const std::string& path, const CDataTree& tree);
    // Every reference of a judged kind that no file defines, by file and line.
    std::vector<SDanglingReference> FindDangling() const;

    enum EKind { KIND_EVENT, KIND_DECISION, KIND_MISSION, KIND_COUNT };

private:
    struct SReference {
        EKind kind;
        std::string name;  // the id or name as compared
        std::string token;
        std::string file;
        int32_t line;
    };
    void AddReference(EKind kind, const SDataWord& word, const std::string& file, int32_t line);
    void CollectReferences(const std::vector<SDataNode>& entries, const std::string& file);

    std::vector<std::string> m_defined[KIND_COUNT];
    bool m_judged[KIND_COUNT] = {};
    std::vector<SReference> m_references;
};
