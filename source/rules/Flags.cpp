/*
 * Keeps named flags in three places at once: m_records owns them, the tree gives the order for
 * saving, and m_index answers look-ups. Add and Clear are overridden so that the tree and the
 * index change together. Only set flags are written, so a cleared flag reads back as a missing
 * one, which HasFlag treats alike.
 */
#include "rules/Flags.h"

#include "core/Conversions.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "system/Log.h"

bool IsStorableScriptName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(CToken::MAX_TEXT)) return false;
    for (char c : name) {
        // Where char is signed, bytes above 0x7F would be negative and fail the test against the
        // blank; the cast lets accented letters through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F) return false;
        switch (c) {
            case '"': case '{': case '}': case '=': case '#': case '!': case ';':
                return false;
            default:
                break;
        }
    }
    return true;
}

CFlags::~CFlags() = default;

CFlag* CFlags::AddFlag(const std::string& name, bool set) {
    if (!IsStorableScriptName(name)) {
        KT7_LOG(LOG_ERROR) << "Refused flag name '" << name << "': it would not read back from a save.\n";
        return nullptr;
    }
    // The record needs its owner before the tree and the index get the bare pointer. Adding a held
    // name again points both at the new record, while the old one stays in m_records.
    m_records.push_back(std::make_unique<CFlag>(CFlag{name, set}));
    CFlag* flag = m_records.back().get();
    Add(name, flag);
    return flag;
}

void CFlags::SetFlag(const std::string& name) {
    if (CFlag* flag = Find(name)) {
        flag->m_set = true;
        return;
    }
    AddFlag(name, true);
}

void CFlags::ClearFlag(const std::string& name) {
    if (CFlag* flag = Find(name)) {
        flag->m_set = false;
        return;
    }
    AddFlag(name, false);
}

// A hash of the name with its letters lowered as EqualsIgnoringCase lowers
// them.
uint32_t CFlags::FoldedHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // Lowering must match EqualsIgnoringCase, or names that differ only in case would get
        // different hashes and never be compared.
        hash ^= static_cast<unsigned char>(LowerAscii(c));
        hash *= 16777619u;
    }
    return hash;
}

CFlag* CFlags::Find(std::string_view name) const {
    if (name.empty() || m_index.empty()) return nullptr;
    return FindHashed(name, FoldedHash(name));
}

CFlag* CFlags::FindHashed(std::string_view name, uint32_t hash) const {
    if (name.empty()) return nullptr;
    for (const SIndexEntry& entry : m_index)
        if (entry.hash == hash && EqualsIgnoringCase(entry.name, name)) return entry.flag;
    return nullptr;
}

void CFlags::Add(std::string_view name, CFlag* value) {
    // The qualified call reaches the tree's own Add; unqualified, it would call this override
    // again without end.
    CTernary<CFlag>::Add(name, value);
    if (name.empty()) return;
    const uint32_t hash = FoldedHash(name);
    for (SIndexEntry& entry : m_index)
        if (entry.hash == hash && EqualsIgnoringCase(entry.name, name)) {
            entry.flag = value;
            return;
        }
    m_index.push_back({std::string(name), hash, value});
}

void CFlags::Clear() {
    CTernary<CFlag>::Clear();
    m_index.clear();
}

bool CFlags::HasFlag(const std::string& name) const {
    const CFlag* flag = Find(name);
    return flag && flag->m_set;
}

bool CFlags::HasFlag(std::string_view name, uint32_t foldedHash) const {
    const CFlag* flag = FindHashed(name, foldedHash);
    return flag && flag->m_set;
}

void CFlags::WriteMembers(CWriter& writer) const {
    Walk([&writer](const std::string&, const CFlag* flag) {
        if (flag->m_set) writer.WriteNamedKeyword(flag->m_name, KW_YES);
    });
}

void CFlags::ReadToken(CReader& reader, int32_t) {
    const bool set = reader.GetValueToken().GetType() == KW_YES;
    // A block where yes or no belongs is passed over whole; the flag stays cleared.
    reader.SkipBlock();
    // AddFlag replaces an earlier record, so the last of several equal keys decides.
    AddFlag(reader.GetKeyToken().GetString(), set);
}
