#version 330 core
// The unit models' plain colour: the texture, lit (see specular.fx).
in vec3 vNormal;
in vec3 vWorld;
in vec2 vCoord;
uniform sampler2D tex0;
uniform vec4 LightDirection;
uniform vec4 LightColor;
uniform vec4 LightAmbient;
uniform vec4 CameraPosition;
// The light on a surface: ambient, diffuse from both sides (the models are
// open boxes) and a small highlight towards the camera.
vec3 Lit(vec3 base, vec3 normal, vec3 world) {
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
    vec3 toLight = -normalize(LightDirection.xyz);
    float facing = abs(dot(n, toLight));
    vec3 toEye = normalize(CameraPosition.xyz - world);
    float shine = pow(max(dot(reflect(-toLight, n), toEye), 0.0), 16.0) * 0.25;
    return min(base * (LightAmbient.rgb + LightColor.rgb * facing) + LightColor.rgb * shine, vec3(1.0));
}
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, vCoord);
    Colour = vec4(Lit(texel.rgb, vNormal, vWorld), 1.0);
}
