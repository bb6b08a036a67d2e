#version 330 core
// The overlay's quad in the camera's frame. Its texture coordinates give the
// map pixel under it (texel centres at halves, as the terrain's map pixel):
// the columns as they are; the rows are centred on the camera's row while
// the quad stands centred 30 pixels ahead of the camera, so they move on by
// those 30 rows.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform float BorderTextureWidth;
uniform float BorderTextureHeight;
out vec2 vMapPixel;
void main() {
    gl_Position = ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(Position, 1.0)));
    vMapPixel = vec2(TexCoord0.x * BorderTextureWidth, TexCoord0.y * BorderTextureHeight + 30.0);
}
