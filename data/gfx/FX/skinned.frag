#version 330 core
// The skinned effect's fragment stage: the texture or the material's colour,
// lit on both sides.
in vec2 Coord;
in vec3 WorldNormal;
uniform sampler2D tex0;
uniform float Textured;
uniform vec4 MaterialDiffuse;
uniform vec4 LightDirection;
out vec4 Colour;
void main() {
    vec4 base = Textured > 0.5 ? texture(tex0, Coord) : MaterialDiffuse;
    vec3 n = length(WorldNormal) > 0.0 ? normalize(WorldNormal) : vec3(0.0, 0.0, 1.0);
    float light = 0.5 + 0.5 * abs(dot(n, normalize(LightDirection.xyz)));
    Colour = vec4(base.rgb * light, base.a);
}
