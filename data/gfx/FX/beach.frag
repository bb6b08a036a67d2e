#version 330 core
// The sand of a beach, fading into the water by the shore alpha picture; a
// slow swell moves its wet edge.
in vec2 vCoord;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform float vTime;
out vec4 Colour;
void main() {
    vec3 sand = texture(tex0, vCoord).rgb;
    float swell = 0.05 * sin(vTime * 0.8);
    float alpha = texture(tex1, vec2(vCoord.x, clamp(vCoord.y + swell, 0.0, 1.0))).a;
    Colour = vec4(sand, alpha);
}
