#version 330 core
// The borders over the land. The border texture holds a texel per map pixel
// (BorderWidth x BorderHeight texels, row 0 the map's top): which sides of
// the pixel carry a province edge (blue) or a country edge (red) as bits x 16
// (1 east, 2 west, 4 south, 8 north), and the diagonal through the pixel
// (alpha x 16: low three bits the type, 1 running north-west to south-east,
// 2 north-east to south-west; bit 8 a country border). A border picture
// holds its line down the middle of the tile: laid across a side, the tile
// spans the pixels on both sides of it.
in vec2 vMapPixel;
uniform sampler2D tex1;
uniform sampler2D tex4;
uniform sampler2D tex5;
uniform sampler2D tex6;
uniform float MapWidth;
uniform float BorderWidth;
uniform float BorderHeight;
out vec4 Colour;
int Bits(float channel) { return int(floor(channel * 255.0 / 16.0 + 0.5)); }
vec4 Sides(sampler2D picture, int bits, vec2 f) {
    vec4 line = vec4(0.0);
    if ((bits & 1) != 0) { vec4 t = texture(picture, vec2(0.5 + (f.x - 1.0) * 0.5, f.y)); if (t.a > line.a) line = t; }
    if ((bits & 2) != 0) { vec4 t = texture(picture, vec2(0.5 + f.x * 0.5, f.y)); if (t.a > line.a) line = t; }
    if ((bits & 4) != 0) { vec4 t = texture(picture, vec2(0.5 + (f.y - 1.0) * 0.5, f.x)); if (t.a > line.a) line = t; }
    if ((bits & 8) != 0) { vec4 t = texture(picture, vec2(0.5 + f.y * 0.5, f.x)); if (t.a > line.a) line = t; }
    return line;
}
void main() {
    vec2 pixel = floor(vMapPixel);
    pixel.x = mod(pixel.x, max(MapWidth, 1.0));
    vec2 f = vMapPixel - floor(vMapPixel);
    vec4 code = texture(tex4, (pixel + vec2(0.5)) / vec2(max(BorderWidth, 1.0), max(BorderHeight, 1.0)));
    vec4 line = Sides(tex5, Bits(code.b), f);
    vec4 country = Sides(tex6, Bits(code.r), f);
    if (country.a >= line.a) line = country;
    // A diagonal takes the tone of the sides it continues: the country
    // line's over a country border, the province line's otherwise.
    int diagonal = Bits(code.a);
    float tone = (diagonal & 8) != 0 ? texture(tex6, vec2(0.5, 0.5)).a : texture(tex5, vec2(0.5, 0.5)).a;
    if ((diagonal & 7) == 1) { vec4 t = texture(tex1, f); t.a *= tone; if (t.a > line.a) line = t; }
    if ((diagonal & 7) == 2) { vec4 t = texture(tex1, vec2(1.0 - f.x, f.y)); t.a *= tone; if (t.a > line.a) line = t; }
    Colour = line;
}
