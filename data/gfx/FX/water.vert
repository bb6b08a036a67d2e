#version 330 core
// The water piece's vertex stage: the texture's coordinates and the bump's.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
layout(location = 4) in vec2 TexCoord1;
uniform mat4 WorldViewProjectionMatrix;
out vec2 vCoord;
out vec2 vBumpCoord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vCoord = TexCoord0;
    vBumpCoord = TexCoord1;
}
