#version 330 core
// The static meshes' lit colour (see mesh.fx).
in vec3 vNormal;
in vec2 vCoord;
uniform vec4 LightDirection;
uniform vec4 LightColor;
uniform vec4 LightAmbient;
uniform vec4 HighAmbient;
uniform vec4 Diffuse;
uniform vec4 BlendColor;
uniform sampler2D tex0;
out vec4 Colour;
void main() {
    vec3 normal = normalize(vNormal);
    float facing = max(dot(normal, -normalize(LightDirection.xyz)), 0.0);
    vec3 light = min(LightAmbient.rgb + LightColor.rgb * facing + HighAmbient.rgb, vec3(1.0));
    vec4 texel = texture(tex0, vCoord);
    Colour = vec4(texel.rgb * Diffuse.rgb * light, texel.a * Diffuse.a) * BlendColor;
}
