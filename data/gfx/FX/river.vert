#version 330 core
// A river's ribbon in the camera's frame; both pairs of coordinates go on.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
layout(location = 4) in vec2 TexCoord1;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
out vec2 vSegment;
out vec2 vRiver;
void main() {
    gl_Position = ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(Position, 1.0)));
    vSegment = TexCoord0;
    vRiver = TexCoord1;
}
