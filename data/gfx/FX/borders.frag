#version 330 core
// The overlay's colour at a map pixel: the province and country edges of its
// texel drawn with the border picture's line across each marked side, a
// diagonal type 1 (north-west to south-east) or 2 (north-east to south-west)
// with the diagonal picture, the lines in a dark tone of the sea's colour;
// under them the shade: 64 leaves the ground as it is, more darkens
// undiscovered pixels (255 the most: undiscovered all round, or no province
// about), less fogged ones.
in vec2 vMapPixel;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform float MapWidth;
uniform float MapHeight;
out vec4 Colour;
int Bits(float channel) { return int(floor(channel * 255.0 / 16.0 + 0.5)); }
float Sides(int bits, vec2 f) {
    float line = 0.0;
    if ((bits & 1) != 0) line = max(line, texture(tex1, vec2(0.5 + (f.x - 1.0) * 0.5, f.y)).a);
    if ((bits & 2) != 0) line = max(line, texture(tex1, vec2(0.5 + f.x * 0.5, f.y)).a);
    if ((bits & 4) != 0) line = max(line, texture(tex1, vec2(0.5 + (f.y - 1.0) * 0.5, f.x)).a);
    if ((bits & 8) != 0) line = max(line, texture(tex1, vec2(0.5 + f.y * 0.5, f.x)).a);
    return line;
}
void main() {
    vec2 pixel = floor(vMapPixel);
    pixel.x = mod(pixel.x, max(MapWidth, 1.0));
    if (pixel.y < 0.0 || pixel.y >= MapHeight) discard;
    vec2 f = vMapPixel - floor(vMapPixel);
    vec4 code = texelFetch(tex0, ivec2(pixel), 0);
    float line = max(Sides(Bits(code.b), f), Sides(Bits(code.r), f));
    int diagonal = Bits(code.a) & 7;
    if (diagonal == 1) line = max(line, texture(tex3, f).a);
    if (diagonal == 2) line = max(line, texture(tex3, vec2(1.0 - f.x, f.y)).a);
    float shade = code.g * 255.0;
    float dark = 0.0;
    if (shade > 64.5) dark = clamp((shade - 64.0) / 128.0, 0.0, 1.0) * 0.6;
    else if (shade < 63.5) dark = (64.0 - shade) / 64.0 * 0.45;
    vec3 sea = texture(tex4, (pixel + vec2(0.5)) / vec2(max(MapWidth, 1.0), max(MapHeight, 1.0))).rgb;
    float alpha = line + dark * (1.0 - line);
    vec3 tone = alpha > 0.0 ? sea * 0.35 * line / alpha : vec3(0.0);
    Colour = vec4(tone, alpha);
}
