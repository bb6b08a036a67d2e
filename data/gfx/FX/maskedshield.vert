#version 330 core
// The quad through its one matrix; the first coordinate spans the flag's
// unit square, the second the mask picture.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
layout(location = 4) in vec2 TexCoord1;
uniform mat4 WorldViewProjectionMatrix;
out vec2 FlagCoord;
out vec2 MaskCoord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    FlagCoord = TexCoord0;
    MaskCoord = TexCoord1;
}
