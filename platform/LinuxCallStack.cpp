#include "platform/LinuxCallStack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elf.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Dumps run one at a time; the count is the walker's own bookkeeping.
std::mutex g_dumpLock;
uint64_t g_dumpCount = 0;

// A corrupt stack must not make the walk endless.
constexpr size_t kMaxFrames = 256;

struct SFrame {
    uintptr_t pc;
    // True when pc is the faulting instruction itself rather than a return
    // address (signal frames); a return address is looked up one byte back,
    // inside the call that made it.
    bool exact;
    // The frame's stack pointer where it made its call: the unwinder reports
    // with each frame the canonical frame address of the frame it called.
    uintptr_t stack;
};

struct SWalk {
    bool stoppedEarly = false;
    std::vector<SFrame> frames;
};

// One frame beyond the dump's limit is kept, so that the last frame's own
// extent is known.
constexpr size_t kMaxCollected = kMaxFrames + 1;

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* arg) {
    auto* walk = static_cast<SWalk*>(arg);
    int exact = 0;
    uintptr_t pc = _Unwind_GetIPInfo(context, &exact);
    walk->frames.push_back({pc, exact != 0, static_cast<uintptr_t>(_Unwind_GetCFA(context))});
    if (pc == 0 || walk->frames.size() >= kMaxCollected) {
        walk->stoppedEarly = true;
        return _URC_END_OF_STACK;
    }
    return _URC_NO_REASON;
}

// The index of the frame that holds the address: frame i spans from its own
// stack pointer up to that of the frame above it. Frames below it are the
// walker's own.
size_t FindFrameHolding(const std::vector<SFrame>& frames, uintptr_t address) {
    if (address == 0) return 0;
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        if (frames[i + 1].stack > address) return i;
    return 0;
}

// The function symbols of one module file, by address in the file. Read once
// per module, under the dump lock, from the full symbol table where the file
// has one (the program's own functions are not exported), else the exported
// one. Every offset and size read from the file is checked against the file.
class CModuleSymbols {
public:
    explicit CModuleSymbols(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        Load(fd);
        close(fd);
        std::sort(m_symbols.begin(), m_symbols.end(),
                  [](const SSymbol& a, const SSymbol& b) { return a.start < b.start; });
    }

    // False when the file could not be read or has no function symbols.
    bool HasSymbols() const { return !m_symbols.empty(); }

    // The name of the function holding the address and the address's
    // distance from its start; null when no function holds it.
    const char* Find(uintptr_t address, uintptr_t& displacement) const {
        auto after = std::upper_bound(m_symbols.begin(), m_symbols.end(), address,
                                      [](uintptr_t a, const SSymbol& s) { return a < s.start; });
        if (after == m_symbols.begin()) return nullptr;
        const SSymbol& symbol = *(after - 1);
        if (address - symbol.start >= symbol.size) return nullptr;
        displacement = address - symbol.start;
        return m_names.data() + symbol.name;
    }

private:
    struct SSymbol {
        uintptr_t start;
        uintptr_t size;
        size_t name;  // into m_names
    };

    bool ReadAt(int fd, uint64_t offset, void* data, uint64_t length) const {
        if (offset > m_fileSize || length > m_fileSize - offset) return false;
        auto* bytes = static_cast<char*>(data);
        while (length > 0) {
            ssize_t got = pread(fd, bytes, length, static_cast<off_t>(offset));
            if (got <= 0) return false;
            bytes += got;
            offset += static_cast<uint64_t>(got);
            length -= static_cast<uint64_t>(got);
        }
        return true;
    }

    void Load(int fd) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || info.st_size <= 0) return;
        m_fileSize = static_cast<uint64_t>(info.st_size);
        ElfW(Ehdr) header;
        if (!ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shnum == 0)
            return;
        std::vector<ElfW(Shdr)> sections(header.e_shnum);
        if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr)))) return;
        for (uint32_t type : {uint32_t(SHT_SYMTAB), uint32_t(SHT_DYNSYM)}) {
            for (const auto& section : sections)
                if (section.sh_type == type && LoadTable(fd, section, sections)) return;
        }
    }

    bool LoadTable(int fd, const ElfW(Shdr)& table, const std::vector<ElfW(Shdr)>& sections) {
        if (table.sh_link >= sections.size() || table.sh_entsize != sizeof(ElfW(Sym))) return false;
        const ElfW(Shdr)& strings = sections[table.sh_link];
        // Sizes beyond the file are refused before anything is allocated for them.
        if (table.sh_size > m_fileSize || strings.sh_size > m_fileSize) return false;
        std::vector<ElfW(Sym)> symbols(table.sh_size / sizeof(ElfW(Sym)));
        std::string names(strings.sh_size, '\0');
        if (symbols.empty() || !ReadAt(fd, table.sh_offset, symbols.data(), symbols.size() * sizeof(ElfW(Sym))) ||
            !ReadAt(fd, strings.sh_offset, names.data(), names.size()))
            return false;
        names.push_back('\0');  // every name ends inside the table
        for (const auto& symbol : symbols) {
            if ((symbol.st_info & 0xf) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_value == 0 ||
                symbol.st_name >= names.size())
                continue;
            uintptr_t size = symbol.st_size ? symbol.st_size : 1;
            m_symbols.push_back({static_cast<uintptr_t>(symbol.st_value), size, m_names.size()});
            m_names.append(names.c_str() + symbol.st_name);
            m_names.push_back('\0');
        }
        return !m_symbols.empty();
    }

    uint64_t m_fileSize = 0;
    std::vector<SSymbol> m_symbols;
    std::string m_names;
};

// The module files met so far, by path; guarded by the dump lock.
std::map<std::string, CModuleSymbols>& GetModules() {
    static auto& modules = *new std::map<std::string, CModuleSymbols>;
    return modules;
}

const CModuleSymbols& GetModuleSymbols(const std::string& path) {
    auto& modules = GetModules();
    auto found = modules.find(path);
    if (found == modules.end()) found = modules.emplace(path, CModuleSymbols(path)).first;
    return found->second;
}

std::string ProgramPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// The source line that holds an address, from the DWARF debug information
// of the module file itself (the program is built with it); modules without
// it (or addresses outside every compile unit) have no line.
struct SSourceLine {
    std::string file;
    unsigned long line = 0;
    uintptr_t start = 0;  // where the code of that line, around the address, begins
};

// Opens the module files the line tables are read from: the running program
// through /proc (its image even when the file was replaced since), others by
// their path; not inherited by child processes.
int FindModuleFile(Dwfl_Module* module, void** data, const char* name, Dwarf_Addr base, char** fileName, Elf** elf) {
    static const std::string programPath = ProgramPath();
    if (name && name[0] == '/') {
        const char* path = programPath == name ? "/proc/self/exe" : name;
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            *fileName = strdup(name);
            return fd;
        }
    }
    return dwfl_linux_proc_find_elf(module, data, name, base, fileName, elf);
}

// Debug information is taken only from the module files themselves: no
// separate debug files are searched for, and no server is ever asked.
int NoSeparateDebugInfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word, char**) {
    return -1;
}

class CLineTables {
public:
    // Called once per dump: modules loaded since the last one are looked for
    // again when an address falls in none.
    void StartDump() { m_reported = false; }

    bool Find(uintptr_t address, SSourceLine& result) {
        Dwfl_Module* module = FindModule(address);
        if (!module) return false;
        Dwarf_Addr bias = 0;
        Dwarf_Die* unit = dwfl_module_addrdie(module, address, &bias);
        if (!unit) return false;
        // The unit and the line row found may only be the nearest ones below
        // the address (code without debug information lies between units):
        // the address must lie in one of the unit's functions.
        Dwarf_Die call;
        bool inlined = false;
        if (!FindFunction(unit, address - bias, call, inlined)) return false;
        Dwfl_Line* row = dwfl_module_getsrc(module, address);
        Dwarf_Addr rowStart = 0;
        int line = 0;
        const char* file = row ? dwfl_lineinfo(row, &rowStart, &line, nullptr, nullptr, nullptr) : nullptr;
        if (!file || line <= 0) return false;
        result.file = file;
        result.line = static_cast<unsigned long>(line);
        result.start = static_cast<uintptr_t>(rowStart);
        // Code inlined into the frame's function has the inlined function's
        // lines; the frame shows the line of its own function that the
        // outermost inlined call stands on.
        if (inlined) CallSite(unit, call, address - bias, bias, result);
        // Names relative to the folder the unit was compiled in are made whole.
        std::filesystem::path path(result.file);
        Dwarf_Attribute attribute;
        const char* folder = dwarf_formstring(dwarf_attr(unit, DW_AT_comp_dir, &attribute));
        if (path.is_relative() && folder) path = std::filesystem::path(folder) / path;
        result.file = path.lexically_normal().string();
        return true;
    }

private:
    Dwfl_Module* FindModule(uintptr_t address) {
        if (!m_session) {
            static const Dwfl_Callbacks callbacks = {FindModuleFile, NoSeparateDebugInfo, nullptr, nullptr};
            m_session = dwfl_begin(&callbacks);
            if (!m_session) return nullptr;
        }
        Dwfl_Module* module = dwfl_addrmodule(m_session, address);
        if (module || m_reported) return module;
        m_reported = true;
        dwfl_report_begin(m_session);
        const int failed = dwfl_linux_proc_report(m_session, getpid());
        if (dwfl_report_end(m_session, nullptr, nullptr) != 0 || failed != 0) return nullptr;
        return dwfl_addrmodule(m_session, address);
    }

    // Whether a function of the unit holds the address; when the address is
    // in code inlined into it, call is the outermost inlined call there.
    static bool FindFunction(Dwarf_Die* unit, Dwarf_Addr address, Dwarf_Die& call, bool& inlined) {
        Dwarf_Die* scopes = nullptr;
        const int count = dwarf_getscopes(unit, address, &scopes);
        // Innermost first. Past the first inlined call the list goes on with
        // the places that call's function was declared in, so the calls
        // around it are taken from where it stands in the tree instead.
        bool found = false;
        inlined = false;
        for (int i = 0; i < count && !found; ++i) {
            const int tag = dwarf_tag(&scopes[i]);
            if (tag == DW_TAG_subprogram) found = true;
            if (tag != DW_TAG_inlined_subroutine) continue;
            found = true;
            Dwarf_Die* around = nullptr;
            const int length = dwarf_getscopes_die(&scopes[i], &around);
            for (int j = 0; j < length && dwarf_tag(&around[j]) != DW_TAG_subprogram; ++j)
                if (dwarf_tag(&around[j]) == DW_TAG_inlined_subroutine) call = around[j], inlined = true;
            std::free(around);
        }
        std::free(scopes);
        return found;
    }

    // The file and line the inlined call stands on, and where the call's code
    // around the address begins.
    static void CallSite(Dwarf_Die* unit, Dwarf_Die& call, Dwarf_Addr address, Dwarf_Addr bias, SSourceLine& result) {
        Dwarf_Attribute attribute;
        Dwarf_Word fileIndex = 0, line = 0;
        Dwarf_Files* files = nullptr;
        size_t fileCount = 0;
        if (dwarf_formudata(dwarf_attr(&call, DW_AT_call_file, &attribute), &fileIndex) != 0 ||
            dwarf_formudata(dwarf_attr(&call, DW_AT_call_line, &attribute), &line) != 0 || line == 0 ||
            dwarf_getsrcfiles(unit, &files, &fileCount) != 0 || fileIndex >= fileCount)
            return;
        const char* file = dwarf_filesrc(files, fileIndex, nullptr, nullptr);
        if (!file) return;
        result.file = file;
        result.line = static_cast<unsigned long>(line);
        Dwarf_Addr base = 0, start = 0, end = 0;
        for (ptrdiff_t offset = 0; (offset = dwarf_ranges(&call, offset, &base, &start, &end)) > 0;)
            if (start <= address && address < end) result.start = static_cast<uintptr_t>(start + bias);
    }

    Dwfl* m_session = nullptr;
    bool m_reported = false;
};

// Guarded by the dump lock; kept for the life of the process.
CLineTables& GetLineTables() {
    static auto& tables = *new CLineTables;
    return tables;
}

std::string Format(const char* format, auto... values) {
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return length < 0 ? std::string() : std::string(buffer, std::min<size_t>(size_t(length), sizeof buffer - 1));
}

std::string FunctionName(const char* symbol) {
    if (!symbol) return std::string();
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || !demangled) {
        std::free(demangled);
        return symbol;
    }
    std::string name = BareFunctionName(demangled);
    std::free(demangled);
    return name;
}

void WriteFrame(const SFrame& frame, std::string& out) {
    if (frame.pc == 0) {
        out += "(-nosymbols- PC == 0)\n";
        return;
    }
    uintptr_t lookup = frame.exact ? frame.pc : frame.pc - 1;
    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(reinterpret_cast<void*>(lookup), &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
        !module) {
        out += Format("(-nomodule- PC == 0x%lx)\n", static_cast<unsigned long>(frame.pc));
        return;
    }
    // The main program's map has no name; its symbols are read through /proc,
    // which is the running image even when the file was replaced since.
    static const std::string programPath = ProgramPath();
    bool isProgram = !module->l_name || !module->l_name[0];
    std::string path = isProgram ? programPath : module->l_name;
    if (path.empty() && info.dli_fname) path = info.dli_fname;

    // Addresses as the module file has them (what addr2line takes).
    uintptr_t fileAddress = frame.pc - module->l_addr;
    uintptr_t displacement = 0;
    const CModuleSymbols& symbols = GetModuleSymbols(isProgram ? "/proc/self/exe" : path);
    const char* symbol = symbols.Find(lookup - module->l_addr, displacement);
    if (symbol) {
        displacement = fileAddress - (lookup - module->l_addr - displacement);
    } else if (!symbols.HasSymbols() && info.dli_sname && info.dli_saddr) {
        // Only a module whose file could not be read is named from the
        // exported symbols alone: where the file's tables cover no function,
        // the nearest exported one would be a wrong name.
        symbol = info.dli_sname;
        displacement = frame.pc - reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    // With debug information the frame shows its source file and line, and the
    // distance from that line's first instruction; without, its place in the
    // module file and the distance from the function's start.
    SSourceLine line;
    if (GetLineTables().Find(lookup, line)) {
        out += line.file;
        out += Format("(%lu) %+ld bytes (", line.line, static_cast<long>(frame.pc - line.start));
    } else {
        out += path;
        out += Format("(0x%lx) %+ld bytes (", static_cast<unsigned long>(fileAddress), static_cast<long>(displacement));
    }
    out += FunctionName(symbol);
    out += ")\n";
}

void WriteLocalTime(std::string& out) {
    // Shown to whoever reads the log; decides nothing.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32];
    if (localtime_r(&now, &local) && std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &local) > 0)
        out += text;
    out += "\n";
}

}  // namespace

std::string BareFunctionName(const std::string& demangled) {
    size_t close = demangled.rfind(')');
    if (close == std::string::npos) return demangled;
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (demangled[i] == ')') ++depth;
        else if (demangled[i] == '(' && --depth == 0)
            return i == 0 ? demangled : demangled.substr(0, i);
    }
    return demangled;
}

void WriteLinuxCallStack(const SStackContext& context, std::string& out) {
    std::lock_guard<std::mutex> guard(g_dumpLock);
    ++g_dumpCount;
    WriteLocalTime(out);
    GetLineTables().StartDump();

    SWalk walk;
    _Unwind_Reason_Code reason = _Unwind_Backtrace(CollectFrame, &walk);

    size_t first = FindFrameHolding(walk.frames, context.framePointer);
    size_t end = std::min(walk.frames.size(), first + kMaxFrames);
    for (size_t i = first; i < end; ++i) {
        SFrame frame = walk.frames[i];
        // The capturing frame is shown at the place it was captured.
        if (i == first && context.framePointer != 0 && context.instructionPointer != 0)
            frame.pc = context.instructionPointer, frame.exact = false;
        WriteFrame(frame, out);
    }
    if (!walk.stoppedEarly && reason != _URC_END_OF_STACK && reason != _URC_NO_REASON)
        out += Format("\nStackWalk(): unwind reason = %d\n", static_cast<int>(reason));
    out += "\n\n";
}

uint64_t GetLinuxCallStackDumpCount() {
    std::lock_guard<std::mutex> guard(g_dumpLock);
    return g_dumpCount;
}

void InstallLinuxCallStack() { SetCallStackWriter(&WriteLinuxCallStack); }
