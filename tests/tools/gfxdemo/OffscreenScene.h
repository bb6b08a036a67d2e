#pragma once
// A gfxdemo scene started square on the offscreen GL device with the sample
// world's data and no shadows; null (the caller skips) where no GL context
// can be made, a test failure for any other refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "DemoRun.h"
#include "DemoScene.h"

inline std::unique_ptr<CDemoSession> StartOffscreenScene(const std::string& scene, int32_t size) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDemoOptions options;
    options.scene = scene;
    options.width = size;
    options.height = size;
    options.shadows = false;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    auto session = std::make_unique<CDemoSession>(options);
    std::ostringstream out;
    if (!session->Start(out)) {
        if (out.str().find("no GL device") == std::string::npos && out.str().find("no window") == std::string::npos &&
            out.str().find("no video") == std::string::npos)
            ADD_FAILURE() << out.str();
        return nullptr;
    }
    return session;
}
