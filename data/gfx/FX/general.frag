#version 330 core
// A map mode's colours: the province's first colour, unlit, and its second
// one in the stripes of the stripe picture (repeated every 64 map pixels)
// where that picture is opaque.
in vec2 vProvince;
in vec2 vMapPixel;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
out vec4 Colour;
void main() {
    vec3 first = texture(tex2, vProvince).rgb;
    vec3 second = texture(tex3, vProvince).rgb;
    float stripe = step(0.5, texture(tex1, vMapPixel / 64.0).a);
    Colour = vec4(mix(first, second, stripe), 1.0);
}
