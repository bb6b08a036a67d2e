#version 330 core
// The city view's glowing colour (see highlight.fx).
in vec3 vNormal;
in float vDepth;
uniform vec4 LightDirection;
uniform vec4 LightColor;
uniform vec4 LightAmbient;
uniform vec4 Diffuse;
uniform float FogStart;
uniform float FogEnd;
out vec4 Colour;
vec3 Fogged(vec3 colour) {
    float range = max(FogEnd - FogStart, 1.0);
    float fog = clamp((vDepth - FogStart) / range, 0.0, 1.0);
    return mix(colour, vec3(221.0, 238.0, 255.0) / 255.0, fog);
}
vec3 Lit() {
    vec3 normal = normalize(vNormal);
    float facing = max(dot(normal, -normalize(LightDirection.xyz)), 0.0);
    return Diffuse.rgb * min(LightAmbient.rgb + LightColor.rgb * facing, vec3(1.0));
}
void main() { Colour = vec4(Fogged(min(Lit() * 1.3 + vec3(0.25), vec3(1.0))), Diffuse.a); }
