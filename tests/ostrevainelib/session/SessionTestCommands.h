#pragma once
// Commands for the session's tests: a day command with the same keys as the
// game's daily tick (the game's own class lives on the game side), a set-up
// command, and a probe whose validity and execution the test decides. Each
// test registers what it needs through CRegisteredCommands and the registry
// is empty again afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Command.h"
#include "session/CommandRegistry.h"

// value = 7, range = 3, as the game's day command writes them.
class CTestDayCommand : public CCommand {
public:
    CTestDayCommand(int32_t value = 0, int32_t range = 0) : CCommand(KW_DAILY_TICK), m_value(value), m_range(range) {}
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteInt(KW_VALUE, m_value);
        writer.WriteInt(KW_RANGE, m_range);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_VALUE) {
            reader.ReadInt(m_value);
        } else if (keyId == KW_RANGE) {
            reader.ReadInt(m_range);
        } else {
            CCommand::ReadToken(reader, keyId);
        }
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CTestDayCommand>(*this);
    }
    int32_t m_value;
    int32_t m_range;
};

// What the probes did, in order: "<name>:<identity>".
inline std::vector<std::string>& ProbeJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// A command with a name (key "name"), kept valid unless told otherwise; its
// execution is written to the journal and may run a hook.
class CProbeCommand : public CCommand {
public:
    explicit CProbeCommand(int32_t type = KW_NAME, std::string name = {}, bool asynchronous = false)
        : CCommand(type, asynchronous), m_name(std::move(name)) {}
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteString(KW_NAME, m_name);
        writer.WriteBool(KW_FULLSCREEN, m_valid);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_NAME) {
            reader.ReadString(m_name);
        } else if (keyId == KW_FULLSCREEN) {
            reader.ReadBool(m_valid);
        } else {
            CCommand::ReadToken(reader, keyId);
        }
    }
    void Execute() override {
        ProbeJournal().push_back(m_name + ":" + std::to_string(GetIdentity()));
        if (m_hook) m_hook();
    }
    bool IsValid() const override { return m_valid; }
    bool IsSetupCommand() const override { return m_setup; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CProbeCommand>(*this);
    }

    std::string m_name;
    bool m_valid = true;
    bool m_setup = false;
    std::function<void()> m_hook;
};

// A set-up probe of its own type (key "group").
class CSetupProbeCommand : public CProbeCommand {
public:
    explicit CSetupProbeCommand(std::string name = {}) : CProbeCommand(KW_GROUP, std::move(name)) { m_setup = true; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CSetupProbeCommand>(*this);
    }
};

// Registers the test commands for one test; the registry is cleared after.
class CRegisteredCommands {
public:
    CRegisteredCommands() {
        ClearCommandRegistry();
        ProbeJournal().clear();
        RegisterCommand(std::make_unique<CTestDayCommand>());
        RegisterCommand(std::make_unique<CProbeCommand>());
        RegisterCommand(std::make_unique<CSetupProbeCommand>());
    }
    ~CRegisteredCommands() {
        ClearCommandRegistry();
        ProbeJournal().clear();
    }
    CRegisteredCommands(const CRegisteredCommands&) = delete;
    CRegisteredCommands& operator=(const CRegisteredCommands&) = delete;
};
