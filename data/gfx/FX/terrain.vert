#version 330 core
// The map's ground and the things on it: the position through world, view
// and projection, the colour map's coordinates from the world's x and z (a
// map pixel is a world unit), the normal into the world's space.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProjectionMatrix;
uniform float MapWidth;
uniform float MapHeight;
uniform float ColorMapWidth;
uniform float ColorMapHeight;
uniform float ColorMapTextureWidth;
uniform float ColorMapTextureHeight;
out vec2 vCoord;
out vec2 vMapCoord;
out vec3 vNormal;
void main() {
    vec4 world = WorldMatrix * vec4(Position, 1.0);
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vec2 used = vec2(ColorMapWidth / max(ColorMapTextureWidth, 1.0), ColorMapHeight / max(ColorMapTextureHeight, 1.0));
    vMapCoord = world.xz / vec2(max(MapWidth, 1.0), max(MapHeight, 1.0)) * used;
    vCoord = TexCoord0;
    vNormal = mat3(WorldMatrix) * Normal;
}
