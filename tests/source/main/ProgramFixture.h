#pragma once
// What the whole-program tests share: quick options (no processor-speed wait,
// a few frames, no message boxes), a real window without a display and no
// sound device, a fresh working folder, and every global the program leaves
// behind taken down afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "rules/DataFolders.h"
#include "rules/Settings.h"
#include "support/TempDir.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/Localisation.h"

inline SProgramOptions QuickOptions(const std::string& arguments, int32_t frames = 2) {
    SProgramOptions options;
    options.commandLine = "kt7game" + arguments;
    options.measureCpuSpeed = [] { return 1000; };
    // The main loop ends by itself, and no message box waits for a click.
    options.frames = frames;
    options.showMessageBoxes = false;
    return options;
}

class CProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir.Enter();
        GetSettings() = CSettings();  // as a fresh process finds them
    }
    void TearDown() override {
        // The program leaves its databases loaded at exit.
        DestroyDatabases();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GetSettings() = CSettings();
        SetLogManager(nullptr);
        SetDefaultLogSink(nullptr);
        SetCallStackWriter(nullptr);
        DestroyDirectorySettings();
        SetTextDatabase(nullptr);
        ShutdownWindowSystem();
        ShutdownSystem();
    }
    int Run(const std::string& arguments, int32_t frames = 2) {
        progress.str("");
        debug.str("");
        SProgramOptions options = QuickOptions(arguments, frames);
        options.debugLog = debugLog;
        return RunProgram(options, progress, debug);
    }
    TempDir dir;
    std::ostringstream progress;
    std::ostringstream debug;
    // "--debug-log": "-" sends the debugger output to debug too.
    std::string debugLog;
};

// A program started step by step as far as its data folders (system, data
// language, folders), for tests of the steps after them.
class CDataFoldersFixture : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        startUp = std::make_unique<CStartUp>();
        startUp->StartSystem();
        startUp->StartDataLanguage();
        startUp->CreateDataFolders();
    }
    void TearDown() override {
        startUp.reset();
        CProgramFixture::TearDown();
    }
    std::unique_ptr<CStartUp> startUp;
};
