#version 330 core
// The map's ground and the things on it: the position through world, view
// and projection; the map pixel under the vertex (a map pixel is a world
// unit; pixel p spans p - 0.5 .. p + 0.5 about its centre, so p .. p + 1
// here) from the block's fixed place; the colour map's coordinates from it;
// the province id's texel of the views textures; the normal into the world's
// space.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
layout(location = 3) in vec2 TexCoord0;
layout(location = 4) in vec2 TexCoord1;
uniform mat4 WorldMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform mat4 WorldViewProjectionMatrix;
uniform float MapWidth;
uniform float MapHeight;
uniform float ColorMapWidth;
uniform float ColorMapHeight;
uniform float ColorMapTextureWidth;
uniform float ColorMapTextureHeight;
out vec2 vCoord;
out vec2 vProvince;
out vec2 vMapPixel;
out vec2 vMapCoord;
out vec3 vNormal;
void main() {
    vec4 absolute = AbsoluteWorldMatrix * vec4(Position, 1.0);
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vec2 used = vec2(ColorMapWidth / max(ColorMapTextureWidth, 1.0), ColorMapHeight / max(ColorMapTextureHeight, 1.0));
    vMapPixel = absolute.xz + vec2(0.5);
    vMapCoord = vMapPixel / vec2(max(MapWidth, 1.0), max(MapHeight, 1.0)) * used;
    vCoord = TexCoord0;
    vProvince = TexCoord1;
    vNormal = mat3(WorldMatrix) * Normal;
}
