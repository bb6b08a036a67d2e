#version 330 core
// The map widget's vertex stage: the quad through its one matrix (row
// vectors as uploaded); the texture coordinate magnified about the middle.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
uniform float Zoom;
out vec2 Coord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    Coord = vec2(0.5) + (TexCoord0 - vec2(0.5)) / max(Zoom, 0.001);
}
