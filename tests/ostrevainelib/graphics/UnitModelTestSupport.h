#pragma once
// Unit model tests: animation text made to measure, a disc system with a
// clock the test turns, and a graphics object on the recording device in a
// fresh working folder.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

// The disc, a clock the test sets, and writable files.
class CUnitTestSystem : public CDiscOnlySystem {
public:
    double GetTime() override { return now; }
    bool MakeWritable(const std::string&) override { return true; }
    double now = 0.0;
};

struct SQmraLocator {
    std::string name;
    std::vector<float> values;  // the matrix's values as written (16 for a whole one)
};

// One frame of a text animation: the vertices' nine floats each, the
// indices, the triangles and the locators in the order written.
struct SQmraFrame {
    std::vector<float> vertices;
    std::vector<int> indices;
    int triangles = 0;
    std::vector<SQmraLocator> locators;
    bool wrapped = false;  // inside "qmra = { }"
};

inline std::string FloatText(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", double(value));
    return text;
}

inline std::string QmraText(const std::vector<SQmraFrame>& frames, float speed, int effectStart,
                            const std::string& texture) {
    std::string text = "speed = " + FloatText(speed) + "\r\nEffectStartFrame = " + std::to_string(effectStart) +
                       "\r\ntextureFile = \"" + texture + "\"\r\nframes = " + std::to_string(frames.size()) + "\r\n";
    for (const SQmraFrame& frame : frames) {
        std::string body = "noOfTriangles = " + std::to_string(frame.triangles) +
                           "\r\nnoOfVertices = " + std::to_string(frame.vertices.size() / 9) + "\r\nindices = { ";
        for (int index : frame.indices) body += std::to_string(index) + " ";
        body += "}\r\nvertices = { ";
        for (float value : frame.vertices) body += FloatText(value) + " ";
        body += "}\r\n";
        for (const SQmraLocator& locator : frame.locators) {
            body += "locatorname = \"" + locator.name + "\"\r\nlocatormatrix = { ";
            for (float value : locator.values) body += FloatText(value) + " ";
            body += "}\r\n";
        }
        text += frame.wrapped ? "frame = { qmra = {\r\n" + body + "} }\r\n" : "frame = {\r\n" + body + "}\r\n";
    }
    return text;
}

// A translation matrix's 16 values, rows in order.
inline std::vector<float> TranslationValues(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A quad of four vertices, two triangles, moved along x by `shift`, with a
// "muzzle" locator at (shift, 1, 0).
inline SQmraFrame QuadFrame(float shift) {
    SQmraFrame frame;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        const float vertex[9] = {corner[0] + shift, corner[1], 0.5f, 1.0f, 0.0f, 0.0f, -1.0f, corner[0], corner[1]};
        frame.vertices.insert(frame.vertices.end(), vertex, vertex + 9);
    }
    frame.indices = {0, 1, 2, 0, 2, 3};
    frame.triangles = 2;
    frame.locators = {{"muzzle", TranslationValues(shift, 1, 0)}};
    return frame;
}

// Frames 0 .. count - 1, frame i shifted by i.
inline std::vector<SQmraFrame> QuadFrames(int count) {
    std::vector<SQmraFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(QuadFrame(float(i)));
    return frames;
}

class CUnitGraphics : public CGraphics {
public:
    explicit CUnitGraphics(double* now)
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(256, 256), 256, 256, std::make_unique<CManualClock>(now)) {}
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }
};
