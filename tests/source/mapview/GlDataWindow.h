// An offscreen GL window over the sample world's data folder for one test:
// the disc system, SDL's video, the window and its device, undone in
// reverse once the graphics that own the device are gone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/GlGraphicsDevice.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

class CGlDataWindow {
public:
    CGlDataWindow() = default;
    CGlDataWindow(const CGlDataWindow&) = delete;
    CGlDataWindow& operator=(const CGlDataWindow&) = delete;
    ~CGlDataWindow() { Close(); }

    // The device of a hidden window of the size; null with the reason.
    std::unique_ptr<CGlGraphicsDevice> Open(const char* title, int32_t width, int32_t height, std::string& error) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Pictures are named from the data folder, through the system's file check.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KT7_SOURCE_DIR) + "/data");
        SetSystem(std::make_unique<CDiscOnlySystem>());
        m_systemUp = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        m_videoUp = true;
        m_window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_window) {
            error = SDL_GetError();
            return nullptr;
        }
        SPresentParameters parameters;
        parameters.vsync = false;
        return CGlGraphicsDevice::Create(m_window, parameters, error);
    }

    void Close() {
        if (m_window) SDL_DestroyWindow(m_window);
        m_window = nullptr;
        if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoUp = false;
        if (m_systemUp) ShutdownSystem();
        m_systemUp = false;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_previousFolder.clear();
    }

private:
    std::filesystem::path m_previousFolder;
    SDL_Window* m_window = nullptr;
    bool m_videoUp = false;
    bool m_systemUp = false;
};
