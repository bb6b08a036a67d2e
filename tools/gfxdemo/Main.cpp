// gfxdemo --scene NAME --size WxH --frames N --shot FILE [--simulate-lost]
//         [--shadows on|off] [--frame-time S] [--bench SCENE] [--record FILE]
//         [--data DIR]
// gfxdemo --gui TYPE --script FILE [--size WxH] [--frame-time S] [--data DIR]
#include <iostream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"
#include "system/Log.h"

namespace {

// The error channel's lines (effects that do not build, missing types) on stderr.
class CDemoErrorLog : public CLogManager {
public:
    void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override {
        if (channel == LOG_OSTREVAINE_ERROR) std::cerr << text;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    SDemoOptions options;
    std::string error;
    if (!ParseDemoOptions(arguments, options, error)) {
        std::cerr << "gfxdemo: " << error << "\n"
                  << "usage: gfxdemo --scene NAME --size WxH --frames N --shot FILE [--simulate-lost]\n"
                     "               [--shadows on|off] [--frame-time S] [--bench SCENE] [--record FILE] [--data DIR]\n"
                     "       gfxdemo --gui TYPE --script FILE [--size WxH] [--frame-time S] [--data DIR]\n"
                     "scenes:";
        for (const std::string& name : GetDemoSceneNames()) std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    SetLogManager(new CDemoErrorLog);
    const int exitCode = options.gui.empty() ? RunDemo(options, std::cout) : RunGuiDemo(options, std::cout);
    SetLogManager(nullptr);
    return exitCode;
}
