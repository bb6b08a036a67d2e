#version 330 core
// The unit models in their owner's colours: the texture, and where the mask
// says the three colours in its red, green and blue shares, lit (see
// specular.fx).
in vec3 vNormal;
in vec3 vWorld;
in vec2 vCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform vec4 Color1;
uniform vec4 Color2;
uniform vec4 Color3;
uniform float Masked;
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
    vec3 mask = Masked > 0.5 ? texture(tex1, vCoord).rgb : vec3(0.0);
    float share = min(mask.r + mask.g + mask.b, 1.0);
    vec3 tint = Color1.rgb * mask.r + Color2.rgb * mask.g + Color3.rgb * mask.b;
    vec3 base = share > 0.0 ? mix(texel.rgb, tint / share, share) : texel.rgb;
    Colour = vec4(Lit(base, vNormal, vWorld), 1.0);
}
