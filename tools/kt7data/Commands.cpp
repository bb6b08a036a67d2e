/*
 * Runs one of four jobs on game data files: checking many of them, or reformatting or converting a
 * single one. RunKt7Data picks the job. The single-file jobs read a tree and stop with code 1,
 * leaving out untouched, if the read failed or recorded errors. RunCheck instead expands folders
 * into a file list, reads and reports file by file, and feeds each opened tree to one shared
 * CReferenceCheck, whose findings make sense only after the last file.
 */
#include "kt7data/Commands.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/Conversions.h"
#include "kt7data/DataIo.h"
#include "kt7data/MapLists.h"
#include "kt7data/TutorialCheck.h"
#include "kt7data/References.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: kt7data check PATH...\n"
    "       kt7data fmt FILE\n"
    "       kt7data to-binary FILE\n"
    "       kt7data from-binary FILE\n";

// One error per line: control characters of a token are shown escaped.
std::string Printable(const std::string& text) {
    std::string out;
    // As unsigned char, bytes from 0x80 up stay positive: they miss the control-character test and
    // pass through unchanged.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High half first: 0x1B gives 1 and 11, printed as \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// In line order; errors of one line in the order recorded (an inner block that
// the end of the file cuts off is recorded before its outer block).
void PrintErrors(const std::string& path, std::vector<SReaderError> errors, std::ostream& to) {
    // Sorts the by-value copy, so the caller's list keeps its order. It must be stable, as a plain
    // sort may swap errors of one line.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const SReaderError& a, const SReaderError& b) { return a.line < b.line; });
    for (const SReaderError& error : errors)
        to << path << ':' << error.line << ": " << error.message << " token: " << Printable(error.token) << '\n';
}

// A read that went wrong: the complaint is printed; true when there was one.
bool ReportFailedRead(const std::string& path, const SDataRead& read, std::ostream& err) {
    // Has to come first: an unopened file has an empty error list and would otherwise pass for a
    // good read of an empty tree.
    if (!read.opened) {
        err << "kt7data: " << read.failure << '\n';
        return true;
    }
    PrintErrors(path, read.errors, err);
    return !read.errors.empty();
}

const char* Plural(size_t count, const char* one, const char* many) { return count == 1 ? one : many; }

}  // namespace

// Judges by the text from the last dot, lower-cased: "old.map.TXT" gives ".txt" and passes, a name
// without a dot does not. Expects a bare file name, or the credits test cannot match.
bool IsDataFileName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    ToLower(extension);
    // The credits are plain lines of text, not the data-file language.
    std::string lower = name;
    ToLower(lower);
    if (lower == "credits.txt") return false;
    return extension == ".txt" || extension == ".gui" || extension == ".gfx" || extension == ".sfx" ||
           extension == ".map";
}

// Compares the whole name, so the caller must strip the folder first.
bool IsNameListFileName(const std::string& name) {
    std::string lower = name;
    ToLower(lower);
    // The flag atlas's list, which the game writes beside the flags, is one too.
    return lower == "graphicalculturetype.txt" || lower == "flagfiles.txt";
}

// Works in three stages: expand the paths, read and check file by file, then resolve names across
// files. A file named twice is read and counted twice, though badFiles holds its path once.
int RunCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    if (paths.empty()) {
        err << kUsage;
        return 2;
    }
    // Set for paths that are missing or folders that cannot be walked. These are not in
    // errorCount, so the exit code can be 1 under a summary of 0 errors.
    bool failed = false;
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            err << "kt7data: no such file or folder: " << path << '\n';
            failed = true;
            continue;
        }
        if (!fs::is_directory(status)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
        // Uses increment(ec) because ++ would throw. A failure ends the walk, but the files found
        // up to then are still checked.
        for (; !ec && it != end; it.increment(ec)) {
            // Kept apart from ec, so that an entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code typeError;
            if (it->is_regular_file(typeError) && IsDataFileName(it->path().filename().string()))
                found.push_back(it->path().generic_string());
        }
        if (ec) {
            err << "kt7data: cannot read folder " << path << ": " << ec.message() << '\n';
            failed = true;
        }
        // Folder iteration has no fixed order; sorting makes the output repeatable. Each folder is
        // sorted by itself, and the arguments keep their command-line order.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }

    size_t errorCount = 0;
    std::set<std::string> badFiles;
    CReferenceCheck references;
    for (const std::string& file : files) {
        // The reader is chosen by bare name. A name list read as ordinary data would report a
        // missing "=" for its words.
        const SDataRead read = IsNameListFileName(fs::path(file).filename().string()) ? ReadNameListFile(file)
                                                                                       : ReadTextFile(file);
        // Counts as one error and goes to out with the other findings; there is no tree to check
        // further.
        if (!read.opened) {
            out << file << ": " << read.failure << '\n';
            ++errorCount;
            badFiles.insert(file);
            continue;
        }
        PrintErrors(file, read.errors, out);
        errorCount += read.errors.size();
        if (!read.errors.empty()) badFiles.insert(file);
        // Files with errors are added as well, so what was readable in them still takes part in
        // the cross-file check.
        references.AddFile(file, read.tree);
        if (IsTutorialChapterPath(file))
            for (const SDanglingReference& wrong : CheckTutorialChapter(file, read.tree)) {
                out << wrong.file << ':' << wrong.line << ": " << wrong.message << " token: " << Printable(wrong.token)
                    << '\n';
                ++errorCount;
                badFiles.insert(file);
            }
        // Takes the bare file name, whereas the tutorial test above takes the whole path.
        if (IsMapProvinceListFileName(fs::path(file).filename().string()))
            for (const SDanglingReference& wrong : CheckMapProvinceList(file, read.tree)) {
                out << wrong.file << ':' << wrong.line << ": " << wrong.message << " token: " << Printable(wrong.token)
                    << '\n';
                ++errorCount;
                badFiles.insert(file);
            }
    }
    // Names one file gives and another defines: known once every file is read.
    for (const SDanglingReference& dangling : references.FindDangling()) {
        out << dangling.file << ':' << dangling.line << ": " << dangling.message << " token: "
            << Printable(dangling.token) << '\n';
        ++errorCount;
        // badFiles goes by path text, so a file already marked bad is counted once only if
        // dangling.file is spelled as in files.
        badFiles.insert(dangling.file);
    }
    // Two errors in one of five files print "2 errors in 1 of 5 files"; the last noun follows the
    // total.
    out << errorCount << ' ' << Plural(errorCount, "error", "errors") << " in " << badFiles.size() << " of " << files.size()
        << ' ' << Plural(files.size(), "file", "files") << '\n';
    return (failed || errorCount > 0) ? 1 : 0;
}

int RunFormat(const std::string& path, std::ostream& out, std::ostream& err) {
    const SDataRead read = ReadTextFile(path);
    // Needed because the parser drops broken entries: "x=" before a "}" leaves no node, so
    // formatting that tree would lose data.
    if (ReportFailedRead(path, read, err)) return 1;
    out << FormatDataTree(read.tree);
    return 0;
}

int RunToBinary(const std::string& path, std::ostream& out, std::ostream& err) {
    const SDataRead read = ReadTextFile(path);
    if (ReportFailedRead(path, read, err)) return 1;
    // Must precede WriteBinary, which converts whole numbers with std::stoll and relies on this
    // check of their text.
    const std::vector<SReaderError> refusals = FindBinaryRefusals(read.tree);
    if (!refusals.empty()) {
        PrintErrors(path, refusals, err);
        return 1;
    }
    const std::string bytes = WriteBinary(read.tree);
    // The bytes may include zeros, so the length is given. The caller must supply a binary-mode
    // stream, since text mode on Windows would alter 0x0A bytes.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return 0;
}

int RunFromBinary(const std::string& path, std::ostream& out, std::ostream& err) {
    const SDataRead read = ReadBinaryFile(path);
    if (ReportFailedRead(path, read, err)) return 1;
    out << FormatDataTree(read.tree);
    return 0;
}

int RunKt7Data(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    // args starts at the command, without the program name.
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "check") return RunCheck(rest, out, err);
    // These commands take exactly one path: "fmt a b" falls through to the usage text and code 2,
    // like an unknown command.
    if (rest.size() == 1) {
        if (command == "fmt") return RunFormat(rest[0], out, err);
        if (command == "to-binary") return RunToBinary(rest[0], out, err);
        if (command == "from-binary") return RunFromBinary(rest[0], out, err);
    }
    err << kUsage;
    return 2;
}
