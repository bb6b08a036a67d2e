#version 330 core
// The ribbon through its one matrix; the colour (stripe counter and fade)
// and the picture coordinates go on to the fragments.
layout(location = 0) in vec3 Position;
layout(location = 2) in vec4 Diffuse;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
out vec4 vDiffuse;
out vec2 vCoord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vDiffuse = Diffuse;
    vCoord = TexCoord0;
}
