#version 330 core
// Terrain objects and trees: their picture, lit, with the clear parts cut
// away rather than blended, so they need no sorting.
in vec2 vCoord;
in vec3 vNormal;
uniform sampler2D tex0;
uniform vec4 LightDirection;
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, vCoord);
    if (texel.a < 0.5) discard;
    vec3 normal = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    float light = 0.5 + 0.5 * max(dot(normal, -normalize(LightDirection.xyz + vec3(0.0, -1e-6, 0.0))), 0.0);
    Colour = vec4(texel.rgb * light, 1.0);
}
