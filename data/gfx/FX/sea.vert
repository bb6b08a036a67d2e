#version 330 core
// The sea over a map block: the position through the block's world, view and
// projection; the tiles' coordinates; the colour map's from the map pixel.
layout(location = 0) in vec3 Position;
layout(location = 3) in vec2 TexCoord0;
layout(location = 4) in vec2 TexCoord1;
uniform mat4 WorldViewProjectionMatrix;
uniform float MapWidth;
uniform float MapHeight;
uniform float ColorMapWidth;
uniform float ColorMapHeight;
uniform float ColorMapTextureWidth;
uniform float ColorMapTextureHeight;
out vec2 vTile;
out vec2 vMapCoord;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(Position, 1.0);
    vec2 used = vec2(ColorMapWidth / max(ColorMapTextureWidth, 1.0), ColorMapHeight / max(ColorMapTextureHeight, 1.0));
    vMapCoord = TexCoord1 / vec2(max(MapWidth, 1.0), max(MapHeight, 1.0)) * used;
    vTile = TexCoord0;
}
